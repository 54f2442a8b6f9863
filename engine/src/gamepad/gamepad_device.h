#pragma once

// The gamepad back end: where pads come from (SDL2's controller subsystem on
// the Linux desktop, XInput on Windows, the page's Gamepad API in the
// browser). A back end reports what happened through a GamepadSink, naming
// each pad by an id of its own; the gamepad subsystem turns ids into pad
// numbers.

#include <cstdint>
#include <memory>
#include <string>

#include "quor/gamepad.h"
#include "quor/result_code.h"

namespace quor {

class GamepadSink {
public:
    virtual ~GamepadSink() = default;
    // A pad came. A back end reports every button and axis of it right after.
    virtual void PadAdded(int32_t nId, const std::string& sName) = 0;
    virtual void PadRemoved(int32_t nId) = 0;
    virtual void PadButton(int32_t nId, GamepadButton b, bool bDown) = 0;
    // Sticks -32768 to 32767 with +y down, triggers 0 to 32767.
    virtual void PadAxis(int32_t nId, GamepadAxis a, int16_t nValue) = 0;
};

class GamepadDevice {
public:
    virtual ~GamepadDevice() = default;
    // On the engine thread, once graphics exist. False when no pad can ever
    // come (the subsystem did not start); the calls below then do nothing.
    virtual bool Open() = 0;
    // In the frame's event step: reports what happened since the last call.
    virtual void Poll(GamepadSink& sink) = 0;
    // Lets every pad go; no report follows.
    virtual void Close() = 0;
    // Strengths 0 to 65535 for the low- and high-frequency motors. False when
    // the pad has no motors or is gone.
    virtual bool Rumble(int32_t nId, uint16_t nLow, uint16_t nHigh, uint32_t nMilliseconds) = 0;
    // Mapping lines in SDL's format ("guid,name,a:b0,..."). OK when at least
    // one was taken.
    virtual ResultCode AddMappings(const std::string& sText) = 0;
};

// The installed back end; null when the build has none or the back ends in
// use have none (headless runs, the tests' fakes): then there are no pads.
extern std::unique_ptr<GamepadDevice> gamepadDevice;

} // namespace quor
