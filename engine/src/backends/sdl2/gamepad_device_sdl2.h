#pragma once

// Pads through SDL2's game-controller subsystem alone (no video, no audio):
// hot-plug, SDL's mapping database, SDL_GAMECONTROLLERCONFIG and rumble.

#include <array>
#include <cstdint>

#include "gamepad/gamepad_device.h"

struct _SDL_GameController;

namespace quor {

class GamepadDevice_SDL2 final : public GamepadDevice {
public:
    ~GamepadDevice_SDL2() override;
    bool Open() override;
    void Poll(GamepadSink& sink) override;
    void Close() override;
    bool Rumble(int32_t nId, uint16_t nLow, uint16_t nHigh, uint32_t nMilliseconds) override;
    ResultCode AddMappings(const std::string& sText) override;

private:
    // Open controllers by SDL's joystick instance id.
    struct Pad {
        _SDL_GameController* pController = nullptr;
        int32_t nId = 0;
    };
    void Add(int nDeviceIndex, GamepadSink& sink);
    Pad* Find(int32_t nId);

    bool bOpen = false;
    bool bRescan = false;
    std::array<Pad, 32> pads{};
};

} // namespace quor
