#pragma once

#include "quor/platform.h"

namespace quor {

// Xlib window and events, with a GLX visual for the OpenGL renderer.
//
// X types stay out of this header (X defines macros such as None and Bool):
// the display and visual are kept opaque, X ids as the unsigned longs they are.
class Platform_Linux : public Platform {
public:
    ResultCode ApplicationStartUp() override;
    ResultCode ApplicationCleanUp() override;
    ResultCode ThreadStartUp() override;
    ResultCode ThreadCleanUp() override;
    ResultCode CreateGraphics(bool bFullScreen, bool bEnableVSYNC, const v_2d<int>& vViewPos,
                              const v_2d<int>& vViewSize) override;
    // Prints one line to standard error and returns FAIL when there is no X
    // display to open or no visual suits the renderer.
    ResultCode CreateWindowPane(const v_2d<int>& vWindowPos, v_2d<int>& vWindowSize, bool bFullScreen) override;
    ResultCode SetWindowTitle(const std::string& s) override;
    ResultCode ShowWindowFrame(bool bShowFrame = true) override;
    ResultCode SetWindowSize(const v_2d<int>& vPos, const v_2d<int>& vSize) override;
    // _NET_WM_ICON, 32-bit ARGB.
    ResultCode SetWindowIcon(const Sprite& icon) override;
    // Asks the window manager through _NET_WM_STATE; with none running, sets
    // that state and the window's geometry itself.
    ResultCode SetFullScreen(bool bFullScreen) override;
    ResultCode StartSystemEventLoop() override;
    ResultCode HandleSystemEvent() override;

protected:
    void* ptrDisplay = nullptr;     // Display*
    unsigned long windowRoot = 0;   // Window
    unsigned long windowHandle = 0; // Window; the renderer reads it through its address
    void* ptrVisualInfo = nullptr;  // XVisualInfo*
    unsigned long colourMap = 0;    // Colormap
    // Full screen made without a window manager, and the geometry to go back to.
    bool bSelfFullScreen = false;
    v_2d<int> vWindowedPos{0, 0}, vWindowedSize{0, 0};
};

} // namespace quor
