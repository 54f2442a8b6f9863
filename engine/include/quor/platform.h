#pragma once

#include <memory>
#include <string>

#include "quor/result_code.h"
#include "quor/v_2d.h"

namespace quor {

class Lumenforge;
class Sprite;

/// The window system behind the engine: the window, the graphics set-up and
/// events. Programs do not call it; the engine does, and a replacement back end
/// derives from it. Sizes and positions are in window pixels. Every call
/// returns OK or FAIL. ApplicationStartUp, CreateWindowPane,
/// StartSystemEventLoop and ApplicationCleanUp run on the thread that called
/// Start; the others on the engine thread.
class Platform {
public:
    virtual ~Platform() = default;
    /// First call of Start, before the window exists.
    [[nodiscard]] virtual ResultCode ApplicationStartUp() = 0;
    /// Last call of Start, after the engine thread has ended: destroys the window.
    [[nodiscard]] virtual ResultCode ApplicationCleanUp() = 0;
    /// First call on the engine thread; FAIL ends that thread at once.
    [[nodiscard]] virtual ResultCode ThreadStartUp() = 0;
    /// Last call on the engine thread: destroys the graphics device.
    [[nodiscard]] virtual ResultCode ThreadCleanUp() = 0;
    /// Creates the renderer's device for the window and sets its viewport (the
    /// letterboxed rectangle in window pixels). FAIL when the device cannot be made.
    [[nodiscard]] virtual ResultCode CreateGraphics(bool bFullScreen, bool bEnableVSYNC, const v_2d<int>& vViewPos,
                                                    const v_2d<int>& vViewSize) = 0;
    /// Opens the display and shows the window at vWindowPos with the size in
    /// vWindowSize; in full screen writes the size it got back into vWindowSize.
    /// FAIL, with a message on stderr, when there is no display or no suitable visual.
    [[nodiscard]] virtual ResultCode CreateWindowPane(const v_2d<int>& vWindowPos, v_2d<int>& vWindowSize,
                                                      bool bFullScreen) = 0;
    /// Sets the window's title.
    [[nodiscard]] virtual ResultCode SetWindowTitle(const std::string& s) = 0;
    /// Shows or hides the window's frame; accepted and ignored on Linux.
    [[nodiscard]] virtual ResultCode ShowWindowFrame(bool bShowFrame = true) = 0;
    /// Moves and resizes the window; accepted and ignored on Linux.
    [[nodiscard]] virtual ResultCode SetWindowSize(const v_2d<int>& vPos, const v_2d<int>& vSize) = 0;
    /// Sets the window's icon from a sprite's pixels (the desktop scales it).
    /// Accepted and ignored unless a back end overrides it.
    [[nodiscard]] virtual ResultCode SetWindowIcon(const Sprite& icon) {
        (void)icon;
        return OK;
    }
    /// Switches the window between windowed and full screen; the new size
    /// reaches the engine as the window's ordinary resize event. Accepted and
    /// ignored unless a back end overrides it.
    [[nodiscard]] virtual ResultCode SetFullScreen(bool bFullScreen) {
        (void)bFullScreen;
        return OK;
    }
    /// Called on the starting thread once the engine thread runs; does nothing
    /// on Linux, where events are handled once per frame by HandleSystemEvent.
    [[nodiscard]] virtual ResultCode StartSystemEventLoop() = 0;
    /// Delivers every pending window event to the engine's quor_Update*
    /// callbacks without blocking; a close request calls quor_Terminate.
    [[nodiscard]] virtual ResultCode HandleSystemEvent() = 0;

    /// The engine whose callbacks receive the events; set whenever back ends are installed.
    static Lumenforge* ptrLMF;
};

/// The installed platform, owned here for the life of the process. The engine
/// constructor installs the X11 one (UseHeadlessBackend a headless one).
extern std::unique_ptr<Platform> platform;

} // namespace quor
