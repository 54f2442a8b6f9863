// What the program asks of its window: title, icon, full screen. Each is kept
// (WindowRequests, and bFullScreen), so a request made before Start is shown
// when the window opens, and goes to the platform at once while the window
// exists.

#include <string>

#include "core/window_requests.h"
#include "quor/engine.h"
#include "quor/platform.h"

namespace quor {

namespace {
constexpr const char* sTitleBanner = "Lumenforge - ";

// Layers exist from the moment the engine thread has a device until the
// engine object goes; the platform's own calls refuse once the window is gone.
Platform* OpenWindow(const std::vector<LayerDesc>& vLayers) { return vLayers.empty() ? nullptr : platform.get(); }
} // namespace

const std::string& WindowRequests::Compose(const std::string& sAppName, uint32_t nFramesPerSecond) {
    if (bOwnTitle) {
        sTitleText.assign(sOwnTitle);
    } else {
        sTitleText.assign(sTitleBanner);
        sTitleText += sAppName;
    }
    if (bFrameRate && nFramesPerSecond > 0) {
        sTitleText += " - FPS: ";
        sTitleText += std::to_string(nFramesPerSecond);
    }
    return sTitleText;
}

void WindowRequests::SetTitle(const std::string& sTitle, const std::string& sAppName, uint32_t nFramesPerSecond,
                              Platform* pOpen) {
    sOwnTitle = sTitle;
    bOwnTitle = true;
    if (pOpen != nullptr) (void)pOpen->SetWindowTitle(Compose(sAppName, nFramesPerSecond));
}

ResultCode WindowRequests::SetIcon(const Sprite& icon, Platform* pOpen) {
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() != size_t(icon.width) * size_t(icon.height))
        return FAIL;
    sprIcon.width = icon.width;
    sprIcon.height = icon.height;
    sprIcon.pixels = icon.pixels;
    return pOpen != nullptr ? pOpen->SetWindowIcon(sprIcon) : OK;
}

void WindowRequests::Opened(Platform& platform, const std::string& sAppName) {
    if (bOwnTitle) (void)platform.SetWindowTitle(Compose(sAppName, 0));
    if (!sprIcon.pixels.empty()) (void)platform.SetWindowIcon(sprIcon);
}

void WindowRequests::ReportFrameRate(Platform& platform, const std::string& sAppName, uint32_t nFramesPerSecond) {
    (void)platform.SetWindowTitle(Compose(sAppName, nFramesPerSecond));
}

void Lumenforge::SetWindowTitle(const std::string& sTitle) {
    pWindow->SetTitle(sTitle, sAppName, nFPS, OpenWindow(vLayers));
}

void Lumenforge::ShowFrameRateInTitle(bool bShow) { pWindow->ShowFrameRate(bShow); }

ResultCode Lumenforge::SetWindowIcon(const Sprite& icon) { return pWindow->SetIcon(icon, OpenWindow(vLayers)); }

ResultCode Lumenforge::SetFullScreen(bool bFull) {
    bFullScreen = bFull;
    Platform* pOpen = OpenWindow(vLayers);
    return pOpen != nullptr ? pOpen->SetFullScreen(bFull) : OK;
}

bool Lumenforge::IsFullScreen() const { return bFullScreen; }

} // namespace quor
