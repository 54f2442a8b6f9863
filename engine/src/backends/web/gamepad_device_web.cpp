#include "backends/web/gamepad_device_web.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

#include "backends/web/web_pads.h"

namespace quor {

static_assert(sizeof(EmscriptenGamepadEvent::id) == web::PadPlaces::nNameBytes + 1, "names are kept whole");

bool GamepadDevice_Web::Open() {
    places.Clear();
    // A page without the API (an insecure origin) or kept from it (a frame
    // whose policy leaves pads out, where the call throws) has no pads.
    // clang-format off
    bOpen = EM_ASM_INT({
        try {
            return navigator.getGamepads && navigator.getGamepads() ? 1 : 0;
        } catch (e) {
            return 0;
        }
    }) != 0;
    // clang-format on
    return bOpen;
}

void GamepadDevice_Web::Poll(GamepadSink& sink) {
    // The page's pads are a snapshot taken here, once a frame.
    if (!bOpen || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int nCount = std::min(emscripten_get_num_gamepads(), web::PadPlaces::nPlaces);
    for (int i = 0; i < web::PadPlaces::nPlaces; ++i) {
        EmscriptenGamepadEvent g{};
        const bool bThere =
            i < nCount && emscripten_get_gamepad_status(i, &g) == EMSCRIPTEN_RESULT_SUCCESS && g.connected;
        web::PadView pad;
        pad.bStandard = bThere && std::strcmp(g.mapping, "standard") == 0;
        pad.nButtons = std::clamp(g.numButtons, 0, 64);
        pad.pPressed = g.digitalButton;
        pad.pValues = g.analogButton;
        pad.nAxes = std::clamp(g.numAxes, 0, 64);
        pad.pAxes = g.axis;
        places.See(i, bThere ? g.id : nullptr, pad, sink);
    }
}

void GamepadDevice_Web::Close() {
    bOpen = false;
    places.Clear();
}

bool GamepadDevice_Web::Rumble(int32_t nId, uint16_t nLow, uint16_t nHigh, uint32_t nMilliseconds) {
    if (!bOpen) return false;
    // The low-frequency motor is the strong one. No time stops the motors.
    // A browser may refuse an effect later, through the promise: that is
    // caught, as a pad that cannot rumble is no fault.
    // clang-format off
    return EM_ASM_INT({
        try {
            var g = navigator.getGamepads()[$0];
            var v = g && g.vibrationActuator;
            if (!v || !v.playEffect) return 0;
            var done = $3 == 0 && v.reset ? v.reset() : v.playEffect('dual-rumble', {
                startDelay: 0, duration: $3, strongMagnitude: $1 / 65535, weakMagnitude: $2 / 65535});
            if (done && done.catch) done.catch(function() {});
            return 1;
        } catch (e) {
            return 0;
        }
    }, nId, nLow, nHigh, nMilliseconds) != 0;
    // clang-format on
}

// The browser maps pads itself: mapping lines are accepted and have nothing to change.
ResultCode GamepadDevice_Web::AddMappings(const std::string&) { return OK; }

} // namespace quor
