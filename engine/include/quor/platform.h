#pragma once

#include <memory>
#include <string>

#include "quor/result_code.h"
#include "quor/v_2d.h"

namespace quor {

class Lumenforge;

// The window system behind the engine: window, graphics set-up and events.
class Platform {
public:
    virtual ~Platform() = default;
    virtual ResultCode ApplicationStartUp() = 0;
    virtual ResultCode ApplicationCleanUp() = 0;
    virtual ResultCode ThreadStartUp() = 0;
    virtual ResultCode ThreadCleanUp() = 0;
    virtual ResultCode CreateGraphics(bool bFullScreen, bool bEnableVSYNC, const v_2d<int>& vViewPos,
                                      const v_2d<int>& vViewSize) = 0;
    virtual ResultCode CreateWindowPane(const v_2d<int>& vWindowPos, v_2d<int>& vWindowSize, bool bFullScreen) = 0;
    virtual ResultCode SetWindowTitle(const std::string& s) = 0;
    virtual ResultCode ShowWindowFrame(bool bShowFrame = true) = 0;
    virtual ResultCode SetWindowSize(const v_2d<int>& vPos, const v_2d<int>& vSize) = 0;
    virtual ResultCode StartSystemEventLoop() = 0;
    virtual ResultCode HandleSystemEvent() = 0;

    static Lumenforge* ptrLMF;
};

extern std::unique_ptr<Platform> platform;

} // namespace quor
