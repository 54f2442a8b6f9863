#pragma once

#include "quor/platform.h"

namespace quor {

// A browser page: the canvas "#canvas" in place of a window, keyboard, mouse,
// focus and the page's unload from the browser's events.
//
// The page has one thread, so Start runs the engine thread's body on the
// calling one, and HandleSystemEvent hands control back to the page once a
// frame (the build is linked with ASYNCIFY): the page shows the frame just
// drawn and runs the event handlers, which call the engine's quor_Update*
// callbacks, and the frame goes on. With vertical sync asked for it waits for
// the page's next animation frame; without it only for the events, so frames
// run as fast as the page can go, as they do on the desktop.
class Platform_Web : public Platform {
public:
    ResultCode ApplicationStartUp() override;
    ResultCode ApplicationCleanUp() override;
    ResultCode ThreadStartUp() override;
    ResultCode ThreadCleanUp() override;
    // Hands the renderer the canvas's selector, "#canvas"; FAIL, with a line
    // on stderr, when the browser gives it no WebGL 2 context.
    ResultCode CreateGraphics(bool bFullScreen, bool bEnableVSYNC, const v_2d<int>& vViewPos,
                              const v_2d<int>& vViewSize) override;
    // Sizes the canvas's drawing buffer (full screen keeps the size asked
    // for) and starts listening for its events.
    ResultCode CreateWindowPane(const v_2d<int>& vWindowPos, v_2d<int>& vWindowSize, bool bFullScreen) override;
    // The page's title.
    ResultCode SetWindowTitle(const std::string& s) override;
    ResultCode ShowWindowFrame(bool bShowFrame = true) override;
    ResultCode SetWindowSize(const v_2d<int>& vPos, const v_2d<int>& vSize) override;
    ResultCode StartSystemEventLoop() override;
    ResultCode HandleSystemEvent() override;

protected:
    bool bPaced = false;
    unsigned long nCanvasId = 0;
};

// The frame loop's event step in the browser. The page's platform is called
// directly, not through the virtual: ASYNCIFY then finds every call on the
// way down to the page's turn by itself, and a program's link needs no list
// of engine function names (which inlining would make vanish). Any other
// platform (headless) is called as usual.
void HandleWebEvents(Platform& p);

} // namespace quor
