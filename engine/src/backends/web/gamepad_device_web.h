#pragma once

// Pads through the page's Gamepad API (emscripten's html5.h), in the
// standard mapping: read once a frame, as the API has no events to wait for.

#include <array>
#include <cstdint>
#include <string>

#include "gamepad/gamepad_device.h"

namespace quor {

class GamepadDevice_Web final : public GamepadDevice {
public:
    bool Open() override;
    void Poll(GamepadSink& sink) override;
    void Close() override;
    bool Rumble(int32_t nId, uint16_t nLow, uint16_t nHigh, uint32_t nMilliseconds) override;
    ResultCode AddMappings(const std::string& sText) override;

    // The page's pad slots followed.
    static constexpr int nSlots = 16;

private:
    bool bOpen = false;
    std::array<bool, nSlots> bKnown{};
};

} // namespace quor
