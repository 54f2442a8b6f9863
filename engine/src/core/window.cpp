// What the program asks of its window: title, icon, full screen. Each is kept
// by the engine, so a request made before Start is shown when the window
// opens, and goes to the platform at once while the window exists.

#include <string>

#include "quor/engine.h"
#include "quor/platform.h"

namespace quor {

namespace {
constexpr const char* sTitleBanner = "Lumenforge - ";
} // namespace

// Layers exist from the moment the engine thread has a device until the
// engine object goes; the platform's own calls refuse once the window is gone.
bool Lumenforge::quor_WindowOpen() const { return platform != nullptr && !vLayers.empty(); }

void Lumenforge::quor_ComposeTitle(uint32_t nFramesPerSecond) {
    if (bOwnTitle) {
        sTitleText.assign(sWindowTitle);
    } else {
        sTitleText.assign(sTitleBanner);
        sTitleText += sAppName;
    }
    if (bTitleFrameRate && nFramesPerSecond > 0) {
        sTitleText += " - FPS: ";
        sTitleText += std::to_string(nFramesPerSecond);
    }
}

void Lumenforge::SetWindowTitle(const std::string& sTitle) {
    sWindowTitle = sTitle;
    bOwnTitle = true;
    if (!quor_WindowOpen()) return;
    quor_ComposeTitle(nFPS);
    (void)platform->SetWindowTitle(sTitleText);
}

void Lumenforge::ShowFrameRateInTitle(bool bShow) { bTitleFrameRate = bShow; }

ResultCode Lumenforge::SetWindowIcon(const Sprite& icon) {
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() != size_t(icon.width) * size_t(icon.height))
        return FAIL;
    sprWindowIcon.width = icon.width;
    sprWindowIcon.height = icon.height;
    sprWindowIcon.pixels = icon.pixels;
    return quor_WindowOpen() ? platform->SetWindowIcon(sprWindowIcon) : OK;
}

ResultCode Lumenforge::SetFullScreen(bool bFull) {
    bFullScreen = bFull;
    return quor_WindowOpen() ? platform->SetFullScreen(bFull) : OK;
}

bool Lumenforge::IsFullScreen() const { return bFullScreen; }

} // namespace quor
