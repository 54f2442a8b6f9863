#pragma once

#include <string>
#include <vector>

#include "backends/win32/win32_events.h"
#include "quor/platform.h"

namespace quor {

// A Win32 window with a WGL-capable pixel format, served on the engine
// thread: Windows hands a window's messages only to the thread that made it,
// so the window is made there, in ThreadStartUp, and CreateWindowPane only
// checks that a window can be made at all. Windows types stay out of this
// header (<windows.h> defines macros such as near, far and min): handles are
// kept opaque.
class Platform_Win32 : public Platform {
public:
    ~Platform_Win32() override;

    // Asks for per-monitor DPI awareness, so Windows never scales (and blurs)
    // the window's pixels.
    ResultCode ApplicationStartUp() override;
    ResultCode ApplicationCleanUp() override;
    // Makes the window, its device context and pixel format.
    ResultCode ThreadStartUp() override;
    // Destroys the graphics device, then the window.
    ResultCode ThreadCleanUp() override;
    ResultCode CreateGraphics(bool bFullScreen, bool bEnableVSYNC, const v_2d<int>& vViewPos,
                              const v_2d<int>& vViewSize) override;
    // Prints one line to standard error and returns FAIL when no window can
    // be made (no desktop to show it on).
    ResultCode CreateWindowPane(const v_2d<int>& vWindowPos, v_2d<int>& vWindowSize, bool bFullScreen) override;
    ResultCode SetWindowTitle(const std::string& s) override;
    ResultCode ShowWindowFrame(bool bShowFrame = true) override;
    ResultCode SetWindowSize(const v_2d<int>& vPos, const v_2d<int>& vSize) override;
    ResultCode SetWindowIcon(const Sprite& icon) override;
    // A borderless window over the whole monitor, and back.
    ResultCode SetFullScreen(bool bFullScreen) override;
    ResultCode StartSystemEventLoop() override;
    ResultCode HandleSystemEvent() override;

    // Called by the window procedure: keeps a decoded message until the
    // frame's event step hands it to the engine.
    void Queue(win32::Event&& e);
    bool bMouseInWindow = false;

protected:
    void ApplyIcon();
    void ApplyFullScreen(bool bFullScreen);

    void* hWnd = nullptr; // HWND
    void* hDC = nullptr;  // HDC, the window's own (CS_OWNDC)
    unsigned long windowId =
        0; // the HWND as the 32 bits Windows keeps significant; the renderer reads it through its address
    void* hIcon = nullptr; // HICON set on the window
    v_2d<int> vCreatePos{0, 0}, vCreateSize{0, 0};
    bool bCreateFullScreen = false;
    std::string sTitle = "quor - Lumenforge";
    // The icon asked for, perhaps before there was a window: BGRA, top row first.
    std::vector<unsigned char> vIconBGRA;
    v_2d<int> vIconSize{0, 0};
    // Full screen, and the windowed frame to go back to.
    bool bFullScreenNow = false;
    long nWindowedStyle = 0;
    v_2d<int> vWindowedPos{0, 0}, vWindowedSize{0, 0};
    // Messages decoded since the last event step.
    std::vector<win32::Event> vPending;
};

} // namespace quor
