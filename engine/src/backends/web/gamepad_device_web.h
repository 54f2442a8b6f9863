#pragma once

// Pads through the page's Gamepad API (emscripten's html5.h): read once a
// frame, as the API gives a snapshot rather than events. Pads in the standard
// layout are read whole, others as well as can be (see web_pads.h).

#include <cstdint>
#include <string>

#include "backends/web/web_pads.h"
#include "gamepad/gamepad_device.h"

namespace quor {

class GamepadDevice_Web final : public GamepadDevice {
public:
    bool Open() override;
    void Poll(GamepadSink& sink) override;
    void Close() override;
    bool Rumble(int32_t nId, uint16_t nLow, uint16_t nHigh, uint32_t nMilliseconds) override;
    ResultCode AddMappings(const std::string& sText) override;

private:
    bool bOpen = false;
    web::PadPlaces places;
};

} // namespace quor
