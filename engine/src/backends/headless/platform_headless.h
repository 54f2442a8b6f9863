#pragma once

#include <string>

#include "quor/platform.h"

namespace quor {

// A platform with no window and no display: for replays, automated tests of
// games and servers. The frame loop, layers and callbacks run as with a
// window; nothing is shown and no input arrives except what the engine is
// handed (a replay's recorded input, or the application's own calls).
//
// The missing window has the keyboard focus from the first frame on, so a
// game that reads keys only while focused can be driven headless.
class Platform_Headless : public Platform {
public:
    ResultCode ApplicationStartUp() override;
    ResultCode ApplicationCleanUp() override;
    ResultCode ThreadStartUp() override;
    // Destroys the renderer's device, as the window platforms do.
    ResultCode ThreadCleanUp() override;
    ResultCode CreateGraphics(bool bFullScreen, bool bEnableVSYNC, const v_2d<int>& vViewPos,
                              const v_2d<int>& vViewSize) override;
    // Keeps the size asked for, also for full screen.
    ResultCode CreateWindowPane(const v_2d<int>& vWindowPos, v_2d<int>& vWindowSize, bool bFullScreen) override;
    ResultCode SetWindowTitle(const std::string& s) override;
    ResultCode ShowWindowFrame(bool bShowFrame = true) override;
    ResultCode SetWindowSize(const v_2d<int>& vPos, const v_2d<int>& vSize) override;
    ResultCode StartSystemEventLoop() override;
    ResultCode HandleSystemEvent() override;

    // The last title the frame loop set.
    const std::string& Title() const { return sTitle; }

protected:
    std::string sTitle;
    bool bFocusReported = false;
};

} // namespace quor
