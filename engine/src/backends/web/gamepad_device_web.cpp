#include "backends/web/gamepad_device_web.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quor {

namespace {

// The standard mapping's button slots for each GamepadButton; the triggers
// are its buttons 6 and 7.
constexpr int nStandardButton[nGamepadButtons] = {
    0,  // A
    1,  // B
    2,  // X
    3,  // Y
    8,  // Back
    16, // Guide
    9,  // Start
    10, // LeftStick
    11, // RightStick
    4,  // LeftShoulder
    5,  // RightShoulder
    12, // DPadUp
    13, // DPadDown
    14, // DPadLeft
    15, // DPadRight
};

int16_t Stick(double v) {
    if (!(v == v)) return 0;
    return int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

} // namespace

bool GamepadDevice_Web::Open() {
    bOpen = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
    bKnown = {};
    return bOpen;
}

void GamepadDevice_Web::Poll(GamepadSink& sink) {
    if (!bOpen || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int nCount = std::min(emscripten_get_num_gamepads(), nSlots);
    for (int i = 0; i < nSlots; ++i) {
        EmscriptenGamepadEvent g{};
        const bool bThere = i < nCount && emscripten_get_gamepad_status(i, &g) == EMSCRIPTEN_RESULT_SUCCESS &&
                            g.connected && std::strcmp(g.mapping, "standard") == 0;
        if (!bThere) {
            if (bKnown[size_t(i)]) sink.PadRemoved(i);
            bKnown[size_t(i)] = false;
            continue;
        }
        if (!bKnown[size_t(i)]) {
            bKnown[size_t(i)] = true;
            sink.PadAdded(i, std::string(g.id, strnlen(g.id, sizeof g.id)));
        }
        for (int b = 0; b < nGamepadButtons; ++b) {
            const int slot = nStandardButton[b];
            sink.PadButton(i, GamepadButton(b), slot < g.numButtons && g.digitalButton[slot]);
        }
        for (int a = 0; a < 4; ++a) sink.PadAxis(i, GamepadAxis(a), a < g.numAxes ? Stick(g.axis[a]) : 0);
        sink.PadAxis(i, GamepadAxis::LeftTrigger, g.numButtons > 6 ? Stick(g.analogButton[6]) : 0);
        sink.PadAxis(i, GamepadAxis::RightTrigger, g.numButtons > 7 ? Stick(g.analogButton[7]) : 0);
    }
}

void GamepadDevice_Web::Close() {
    bOpen = false;
    bKnown = {};
}

bool GamepadDevice_Web::Rumble(int32_t nId, uint16_t nLow, uint16_t nHigh, uint32_t nMilliseconds) {
    if (!bOpen) return false;
    // The low-frequency motor is the strong one.
    // JavaScript inside: the formatter would split its operators.
    // clang-format off
    return EM_ASM_INT(
               {
                   var pads = navigator.getGamepads ? navigator.getGamepads() : [];
                   var g = pads[$0];
                   if (!g || !g.vibrationActuator || !g.vibrationActuator.playEffect) return 0;
                   g.vibrationActuator.playEffect(
                       'dual-rumble', {duration : $3, strongMagnitude : $1 / 65535, weakMagnitude : $2 / 65535});
                   return 1;
               },
               nId, nLow, nHigh, nMilliseconds) != 0;
    // clang-format on
}

// The browser maps pads itself: mapping lines are accepted and have nothing to change.
ResultCode GamepadDevice_Web::AddMappings(const std::string&) { return OK; }

} // namespace quor
