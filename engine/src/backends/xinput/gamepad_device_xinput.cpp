/*
 * Turns polled pad states into button, axis, added and removed calls on a sink, and runs timed
 * rumble. Open fills the function table that later calls go through, and Poll then reads the
 * slots, compares each state with the one kept in its slot and passes on the differences. Rumble
 * only starts the motors and notes an end time, so Poll has to keep running for them to stop on
 * time. Close stops rumbling motors before it gives the library back.
 */
#include "backends/xinput/gamepad_device_xinput.h"

#include <iostream>
#include <string>
#include <utility>

namespace quor {

namespace xinput {

namespace {

// Each of our buttons' bits, in GamepadButton's order. Guide has none: only
// an undocumented entry point reports it.
constexpr uint16_t buttonBits[nGamepadButtons] = {
    A,      B,        X,        Y,         Back, 0, Start, LeftThumb, RightThumb, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
};

// XInput's +y is up, ours is down; -(-32768) does not fit, so it is held to 32767.
int16_t Down(int16_t nUp) { return nUp == -32768 ? int16_t(32767) : int16_t(-nUp); }

// 0..255 onto 0..32767, both ends exact.
int16_t Trigger(uint8_t n) { return int16_t(int(n) * 32767 / 255); }

} // namespace

bool Button(const XInputGamepad& g, GamepadButton b) {
    const auto i = size_t(b);
    // The index is checked before the table is read, and an entry with no bits, such as Guide's,
    // always gives false.
    return i < size_t(nGamepadButtons) && (g.wButtons & buttonBits[i]) != 0;
}

// Triggers are widened with integer division, so 128 becomes 128 * 32767 / 255 = 16447.
int16_t Axis(const XInputGamepad& g, GamepadAxis a) {
    switch (a) {
    case GamepadAxis::LeftX: return g.sThumbLX;
    case GamepadAxis::LeftY: return Down(g.sThumbLY);
    case GamepadAxis::RightX: return g.sThumbRX;
    case GamepadAxis::RightY: return Down(g.sThumbRY);
    case GamepadAxis::LeftTrigger: return Trigger(g.bLeftTrigger);
    case GamepadAxis::RightTrigger: return Trigger(g.bRightTrigger);
    }
    return 0;
}

} // namespace xinput

GamepadDevice_XInput::GamepadDevice_XInput(std::function<xinput::Api()> load, std::function<uint64_t()> nowMs)
    : fnLoad(std::move(load)), fnNowMs(std::move(nowMs)) {}

GamepadDevice_XInput::~GamepadDevice_XInput() { Close(); }

bool GamepadDevice_XInput::Open() {
    if (bOpen) return true;
    api = fnLoad ? fnLoad() : xinput::Api{};
    if (api.fnGetState == nullptr) {
        std::cerr << "Lumenforge: gamepads are off: no XInput library (xinput1_4.dll or xinput9_1_0.dll)\n";
        // Released here because bOpen is still false, and Close would return before reaching its
        // own release.
        if (api.fnRelease != nullptr && api.pLibrary != nullptr) api.fnRelease(api.pLibrary);
        api = {};
        return false;
    }
    bOpen = true;
    // Makes the first Poll ask every slot, whatever the clock reads.
    bProbeNow = true;
    slots = {};
    return true;
}

// Values are compared after conversion, so a stick's raw y going from -32768 to -32767 sends
// nothing: both read as 32767.
void GamepadDevice_XInput::Report(int32_t nId, const XInputGamepad& was, const XInputGamepad& now, GamepadSink& sink,
                                  bool bAll) {
    for (int b = 0; b < nGamepadButtons; ++b) {
        const bool bDown = xinput::Button(now, GamepadButton(b));
        if (bAll || bDown != xinput::Button(was, GamepadButton(b))) sink.PadButton(nId, GamepadButton(b), bDown);
    }
    for (int a = 0; a < nGamepadAxes; ++a) {
        const int16_t v = xinput::Axis(now, GamepadAxis(a));
        if (bAll || v != xinput::Axis(was, GamepadAxis(a))) sink.PadAxis(nId, GamepadAxis(a), v);
    }
}

void GamepadDevice_XInput::Poll(GamepadSink& sink) {
    if (!bOpen) return;
    const uint64_t nNow = fnNowMs ? fnNowMs() : 0;
    // Decided once for the whole pass, so all empty slots are asked together: after a probe at
    // 5000, the next comes at the first Poll reading 6000 or more.
    const bool bProbe = bProbeNow || nNow - nLastProbeMs >= nProbeIntervalMs;
    if (bProbe) {
        bProbeNow = false;
        nLastProbeMs = nNow;
    }
    for (int32_t i = 0; i < xinput::nSlots; ++i) {
        Slot& s = slots[size_t(i)];
        if (!s.bConnected && !bProbe) continue;
        XInputState st{};
        if (api.fnGetState(uint32_t(i), &st) != xinput::nSuccess) {
            // Not connected (or any other failure): the pad has gone.
            if (s.bConnected) {
                // Cleared before the sink hears of it, so a Rumble call from PadRemoved already
                // finds the pad gone.
                s = Slot{};
                sink.PadRemoved(i);
            }
            continue;
        }
        if (!s.bConnected) {
            s.bConnected = true;
            s.state = st;
            sink.PadAdded(i, "XInput pad " + std::to_string(i + 1));
            // Whatever is held already counts from now on.
            Report(i, st.Gamepad, st.Gamepad, sink, true);
            continue;
        }
        // The packet number moves only when something on the pad did.
        if (st.dwPacketNumber != s.state.dwPacketNumber) {
            Report(i, s.state.Gamepad, st.Gamepad, sink, false);
            s.state = st;
        }
        // Outside the packet check, since an untouched pad's rumble must end too.
        if (s.bRumbling && nNow >= s.nRumbleEndMs) {
            (void)SetMotors(i, 0, 0);
            s.bRumbling = false;
        }
    }
}

void GamepadDevice_XInput::Close() {
    if (!bOpen) return;
    // Motors left running would go on after the program.
    for (int32_t i = 0; i < xinput::nSlots; ++i)
        if (slots[size_t(i)].bRumbling) (void)SetMotors(i, 0, 0);
    slots = {};
    // Must follow the motor stops, which still call through the table.
    if (api.fnRelease != nullptr && api.pLibrary != nullptr) api.fnRelease(api.pLibrary);
    api = {};
    bOpen = false;
}

// Does not check nId; callers pass a valid slot.
bool GamepadDevice_XInput::SetMotors(int32_t nId, uint16_t nLow, uint16_t nHigh) {
    if (api.fnSetState == nullptr) return false;
    XInputVibration v{nLow, nHigh};
    return api.fnSetState(uint32_t(nId), &v) == xinput::nSuccess;
}

bool GamepadDevice_XInput::Rumble(int32_t nId, uint16_t nLow, uint16_t nHigh, uint32_t nMilliseconds) {
    if (!bOpen || nId < 0 || nId >= xinput::nSlots) return false;
    Slot& s = slots[size_t(nId)];
    if (!s.bConnected) return false;
    const bool bStill = nMilliseconds == 0 || (nLow == 0 && nHigh == 0);
    if (bStill) {
        s.bRumbling = false;
        return SetMotors(nId, 0, 0);
    }
    // On failure an earlier rumble keeps its end time.
    if (!SetMotors(nId, nLow, nHigh)) return false;
    // XInput has no timer of its own: the frame step stops the motors.
    s.bRumbling = true;
    // A new rumble replaces the old end time: 200 ms asked at 1000 ends at the first Poll reading
    // 1200 or later.
    s.nRumbleEndMs = (fnNowMs ? fnNowMs() : 0) + nMilliseconds;
    return true;
}

ResultCode GamepadDevice_XInput::AddMappings(const std::string&) { return OK; }

} // namespace quor
