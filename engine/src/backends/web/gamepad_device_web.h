#pragma once

// Pads through the page's Gamepad API (emscripten's html5.h): read once a
// frame, as the API gives a snapshot rather than events. Pads in the standard
// layout are read whole, others as well as can be (see web_pads.h).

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
    // Each known pad's name and layout, to tell it from a pad that takes its
    // place between two frames.
    std::array<bool, nSlots> bWasStandard{};
    std::array<std::array<char, 64>, nSlots> sIds{};
};

} // namespace quor
