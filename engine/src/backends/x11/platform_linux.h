#pragma once

#include "quor/platform.h"

namespace quor {

// Xlib window and events, with a GLX visual for the OpenGL renderer.
class Platform_Linux : public Platform {
public:
    ResultCode ApplicationStartUp() override;
    ResultCode ApplicationCleanUp() override;
    ResultCode ThreadStartUp() override;
    ResultCode ThreadCleanUp() override;
    ResultCode CreateGraphics(bool bFullScreen, bool bEnableVSYNC, const v_2d<int>& vViewPos,
                              const v_2d<int>& vViewSize) override;
    ResultCode CreateWindowPane(const v_2d<int>& vWindowPos, v_2d<int>& vWindowSize, bool bFullScreen) override;
    ResultCode SetWindowTitle(const std::string& s) override;
    ResultCode ShowWindowFrame(bool bShowFrame = true) override;
    ResultCode SetWindowSize(const v_2d<int>& vPos, const v_2d<int>& vSize) override;
    ResultCode StartSystemEventLoop() override;
    ResultCode HandleSystemEvent() override;
};

} // namespace quor
