#pragma once

// Pads through XInput, the system's own pad interface on Windows, loaded at
// run time (xinput1_4.dll, else xinput9_1_0.dll). XInput has four fixed
// slots and no events: every connected slot is read once a frame and its
// changes are reported; empty slots are probed about once a second, since
// asking an empty slot is slow on real systems. The class itself needs no
// Windows header: it reaches XInput through a table of two functions, which
// the tests fill with fakes of their own.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "gamepad/gamepad_device.h"

#ifdef _WIN32
#define LF_XINPUT_CALL __stdcall
#else
#define LF_XINPUT_CALL
#endif

namespace quor {

// XInput's own structures and constants, as its documentation gives them.
struct XInputGamepad {
    uint16_t wButtons;
    uint8_t bLeftTrigger;  // 0 to 255
    uint8_t bRightTrigger; // 0 to 255
    int16_t sThumbLX;      // -32768 to 32767, +x right
    int16_t sThumbLY;      // +y up
    int16_t sThumbRX;
    int16_t sThumbRY;
};
struct XInputState {
    uint32_t dwPacketNumber; // changes whenever the state does
    XInputGamepad Gamepad;
};
struct XInputVibration {
    uint16_t wLeftMotorSpeed;  // the low-frequency motor
    uint16_t wRightMotorSpeed; // the high-frequency motor
};

namespace xinput {
constexpr int nSlots = 4;
constexpr uint32_t nSuccess = 0;
constexpr uint32_t nDeviceNotConnected = 1167;
constexpr uint16_t DPadUp = 0x0001, DPadDown = 0x0002, DPadLeft = 0x0004, DPadRight = 0x0008;
constexpr uint16_t Start = 0x0010, Back = 0x0020, LeftThumb = 0x0040, RightThumb = 0x0080;
constexpr uint16_t LeftShoulder = 0x0100, RightShoulder = 0x0200;
constexpr uint16_t A = 0x1000, B = 0x2000, X = 0x4000, Y = 0x8000;

using GetStateFn = uint32_t(LF_XINPUT_CALL*)(uint32_t nSlot, XInputState* pState);
using SetStateFn = uint32_t(LF_XINPUT_CALL*)(uint32_t nSlot, XInputVibration* pVibration);

// The library's entry points. No GetState: no XInput on this system.
struct Api {
    GetStateFn fnGetState = nullptr;
    SetStateFn fnSetState = nullptr; // null: no rumble
    void* pLibrary = nullptr;        // given back to fnRelease on Close (none: kept loaded)
    void (*fnRelease)(void*) = nullptr;
    const char* sLibrary = ""; // the file it came from
};

// The engine's pad report from one XInput state: each button's bit, and the
// axes as the engine counts them (sticks -32768 to 32767 with +y down,
// triggers 0 to 32767). The Guide button is not in XInput's documented state,
// so it never reads as pressed.
bool Button(const XInputGamepad& g, GamepadButton b);
int16_t Axis(const XInputGamepad& g, GamepadAxis a);

#ifdef _WIN32
// The system's XInput, or an empty table when neither library loads.
Api LoadSystemLibrary();
#endif
} // namespace xinput

class GamepadDevice_XInput final : public GamepadDevice {
public:
    // fnLoad gives the entry points at Open; fnNowMs is a millisecond clock,
    // read at each Poll for the rumble's end and the probing of empty slots.
    GamepadDevice_XInput(std::function<xinput::Api()> fnLoad, std::function<uint64_t()> fnNowMs);
    ~GamepadDevice_XInput() override;
    bool Open() override;
    void Poll(GamepadSink& sink) override;
    void Close() override;
    bool Rumble(int32_t nId, uint16_t nLow, uint16_t nHigh, uint32_t nMilliseconds) override;
    // XInput shows every pad in the one layout: there is nothing to map, and
    // the lines are accepted as they are in the browser.
    ResultCode AddMappings(const std::string& sText) override;

    // Empty slots are asked again after this long.
    static constexpr uint64_t nProbeIntervalMs = 1000;

private:
    // Pads are named by their slot: id 0 to 3.
    struct Slot {
        bool bConnected = false;
        bool bRumbling = false;
        uint64_t nRumbleEndMs = 0;
        XInputState state{};
    };
    void Report(int32_t nId, const XInputGamepad& was, const XInputGamepad& now, GamepadSink& sink, bool bAll);
    bool SetMotors(int32_t nId, uint16_t nLow, uint16_t nHigh);

    std::function<xinput::Api()> fnLoad;
    std::function<uint64_t()> fnNowMs;
    xinput::Api api;
    bool bOpen = false;
    bool bProbeNow = true;
    uint64_t nLastProbeMs = 0;
    std::array<Slot, xinput::nSlots> slots{};
};

#ifdef _WIN32
// The back end on the system's XInput, timed by the system's clock.
std::unique_ptr<GamepadDevice> MakeGamepadDevice_XInput();
#endif

} // namespace quor
