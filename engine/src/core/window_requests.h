#pragma once

// What the program asks of its window: its own title, whether the frame rate
// ends the title, an icon. Kept here so that a request made before Start is
// given when the window opens; while the window exists, it goes to the
// platform at once. (Full screen is the engine's bFullScreen.)

#include <cstdint>
#include <string>

#include "quor/result_code.h"
#include "quor/sprite.h"

namespace quor {

class Platform;

class WindowRequests {
public:
    // pOpen is the platform while the window exists, null before and after.
    void SetTitle(const std::string& sTitle, const std::string& sAppName, uint32_t nFramesPerSecond, Platform* pOpen);
    void ShowFrameRate(bool bShow) { bFrameRate = bShow; }
    // Keeps a copy of the icon; FAIL for an empty sprite.
    ResultCode SetIcon(const Sprite& icon, Platform* pOpen);
    // The window has just opened: what was asked before it existed.
    void Opened(Platform& platform, const std::string& sAppName);
    // The once-a-second report of the frame loop.
    void ReportFrameRate(Platform& platform, const std::string& sAppName, uint32_t nFramesPerSecond);

private:
    // Builds the title into sTitleText, whose storage is reused, so the
    // frame loop's report allocates nothing once it has grown.
    const std::string& Compose(const std::string& sAppName, uint32_t nFramesPerSecond);

    std::string sOwnTitle;
    // SetTitle was called: sOwnTitle replaces the engine's name and sAppName.
    bool bOwnTitle = false;
    bool bFrameRate = true;
    std::string sTitleText;
    Sprite sprIcon; // empty for none
};

} // namespace quor
