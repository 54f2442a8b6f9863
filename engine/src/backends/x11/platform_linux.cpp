#include "backends/x11/platform_linux.h"

#include <cstring>
#include <iostream>
#include <vector>

#include <dlfcn.h>
#include <link.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "backends/backends.h"
#include "backends/glx/glx_context.h"
#include "backends/x11/x11_events.h"
#include "quor/engine.h"
#include "quor/renderer.h"
#include "quor/sprite.h"

namespace quor {

namespace {

constexpr long kEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            ExposureMask | StructureNotifyMask | FocusChangeMask;
static_assert(kEventMask == 0x22804F, "enter/leave events are deliberately not asked for");

// The title until the frame loop puts its own there.
constexpr const char* kBanner = "quor - Lumenforge";

Display* AsDisplay(void* p) { return static_cast<Display*>(p); }

bool WindowManagerRuns(Display* display, Window root);

// With no window manager nobody hands out the keyboard: the server's focus
// stays PointerRoot, so keys go to whatever window is under the pointer. A
// window that shrinks back from full screen away from the pointer would stop
// getting keys, so the window that had them, or the pointer's, takes them
// explicitly whenever the platform moves it itself.
void KeepKeyboard(Display* display, Window window) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == PointerRoot || focus == None || focus == window)
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
}

// Reduces an X event to what the engine needs; key events are looked up twice,
// once unshifted and once with the modifiers applied.
x11::Event Decode(Display* display, XEvent& xev) {
    x11::Event e;
    switch (xev.type) {
    case Expose: {
        XWindowAttributes attribs{};
        XGetWindowAttributes(display, xev.xexpose.window, &attribs);
        e.kind = x11::Event::EXPOSE;
        e.width = attribs.width;
        e.height = attribs.height;
        break;
    }
    case ConfigureNotify:
        e.kind = x11::Event::CONFIGURE;
        e.width = xev.xconfigure.width;
        e.height = xev.xconfigure.height;
        break;
    case KeyPress:
    case KeyRelease: {
        e.kind = xev.type == KeyPress ? x11::Event::KEY_PRESS : x11::Event::KEY_RELEASE;
        e.keysym = XLookupKeysym(&xev.xkey, 0);
        KeySym shifted = NoSymbol;
        XLookupString(&xev.xkey, nullptr, 0, &shifted, nullptr);
        e.keysymShifted = shifted;
        break;
    }
    case ButtonPress:
    case ButtonRelease:
        e.kind = xev.type == ButtonPress ? x11::Event::BUTTON_PRESS : x11::Event::BUTTON_RELEASE;
        e.button = xev.xbutton.button;
        break;
    case MotionNotify:
        e.kind = x11::Event::MOTION;
        e.x = xev.xmotion.x;
        e.y = xev.xmotion.y;
        break;
    case FocusIn: e.kind = x11::Event::FOCUS_IN; break;
    case FocusOut: e.kind = x11::Event::FOCUS_OUT; break;
    case ClientMessage: e.kind = x11::Event::CLIENT_MESSAGE; break;
    default: break;
    }
    return e;
}

// Closing the display unloads the GL driver that came with it (Mesa loads
// one per display). It stays instead, for the life of the process: the next
// start would only load it again, and a leak checker at exit could no longer
// name the library a report of the driver's own comes from.
void KeepGLDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "/dri/") != nullptr)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace

ResultCode Platform_Linux::ApplicationStartUp() { return OK; }

ResultCode Platform_Linux::ApplicationCleanUp() {
    if (ptrDisplay == nullptr) return OK;
    Display* display = AsDisplay(ptrDisplay);
    XDestroyWindow(display, windowHandle);
    // The GL context went with the engine thread, so nothing uses the
    // connection any more. Closing it also lets the GL driver drop what it
    // keeps per display (threads among it); an engine started again opens a
    // new one, so every start would otherwise leave a connection behind.
    glx::FreeVisual(ptrVisualInfo);
    KeepGLDriverLoaded();
    XCloseDisplay(display);
    ptrDisplay = nullptr;
    ptrVisualInfo = nullptr;
    windowHandle = 0;
    bSelfFullScreen = false;
    colourMap = 0;
    return OK;
}

ResultCode Platform_Linux::ThreadStartUp() { return OK; }

ResultCode Platform_Linux::ThreadCleanUp() {
    (void)renderer->DestroyDevice();
    return OK;
}

ResultCode Platform_Linux::CreateGraphics(bool bFullScreen, bool bEnableVSYNC, const v_2d<int>& vViewPos,
                                          const v_2d<int>& vViewSize) {
    const std::vector<void*> handles{ptrDisplay, &windowHandle, ptrVisualInfo};
    if (backends::CreateDevice(handles, bFullScreen, bEnableVSYNC) != OK) return FAIL;
    renderer->UpdateViewport(vViewPos, vViewSize);
    return OK;
}

ResultCode Platform_Linux::CreateWindowPane(const v_2d<int>& vWindowPos, v_2d<int>& vWindowSize, bool bFullScreen) {
    // The window is made here but served from the engine thread.
    XInitThreads();

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "Lumenforge: cannot open X display \"" << XDisplayName(nullptr)
                  << "\" (is DISPLAY set and the X server running?)\n";
        return FAIL;
    }
    ptrDisplay = display;
    windowRoot = DefaultRootWindow(display);

    auto* visual = static_cast<XVisualInfo*>(glx::ChooseVisual(display));
    if (visual == nullptr) {
        std::cerr << "Lumenforge: the X display offers no OpenGL visual with RGBA colour, a 24-bit depth "
                     "buffer and double buffering\n";
        XCloseDisplay(display);
        ptrDisplay = nullptr;
        return FAIL;
    }
    ptrVisualInfo = visual;

    colourMap = XCreateColormap(display, windowRoot, visual->visual, AllocNone);

    XSetWindowAttributes windowAttribs{};
    windowAttribs.colormap = colourMap;
    windowAttribs.event_mask = kEventMask;

    windowHandle =
        XCreateWindow(display, windowRoot, vWindowPos.x, vWindowPos.y, unsigned(vWindowSize.x), unsigned(vWindowSize.y),
                      0, visual->depth, InputOutput, visual->visual, CWColormap | CWEventMask, &windowAttribs);

    // Created if missing: registering None would leave a later window manager
    // no way to ask politely, and it would kill the client instead.
    Atom wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, windowHandle, &wmDelete, 1);

    XMapWindow(display, windowHandle);
    XStoreName(display, windowHandle, kBanner);

    if (bFullScreen && !WindowManagerRuns(display, windowRoot)) {
        // Nobody would act on the request below: cover the screen ourselves.
        (void)SetFullScreen(true);
        XWindowAttributes actual{};
        XGetWindowAttributes(display, windowHandle, &actual);
        vWindowSize.x = actual.width;
        vWindowSize.y = actual.height;
    } else if (bFullScreen) {
        Atom wmState = XInternAtom(display, "_NET_WM_STATE", False);
        Atom wmFullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        XEvent xev{};
        xev.type = ClientMessage;
        xev.xclient.window = windowHandle;
        xev.xclient.message_type = wmState;
        xev.xclient.format = 32;
        xev.xclient.data.l[0] = 1; // add
        xev.xclient.data.l[1] = long(wmFullScreen);
        xev.xclient.data.l[2] = 0;
        xev.xclient.data.l[3] = 0;
        XMapWindow(display, windowHandle);
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &xev);
        XFlush(display);
        XWindowAttributes actual{};
        XGetWindowAttributes(display, windowHandle, &actual);
        vWindowSize.x = actual.width;
        vWindowSize.y = actual.height;
    }

    return OK;
}

ResultCode Platform_Linux::SetWindowTitle(const std::string& s) {
    if (ptrDisplay == nullptr) return FAIL;
    XStoreName(AsDisplay(ptrDisplay), windowHandle, s.c_str());
    return OK;
}

ResultCode Platform_Linux::SetWindowIcon(const Sprite& icon) {
    Display* display = AsDisplay(ptrDisplay);
    const size_t n = size_t(icon.width) * size_t(icon.height);
    if (display == nullptr || icon.width <= 0 || icon.height <= 0 || icon.pixels.size() != n) return FAIL;
    // Width, height, then one ARGB pixel per item; Xlib takes 32-bit items as longs.
    std::vector<unsigned long> data;
    data.reserve(2 + n);
    data.push_back(unsigned(icon.width));
    data.push_back(unsigned(icon.height));
    for (const Pixel& p : icon.pixels)
        data.push_back((unsigned long)p.a << 24 | (unsigned long)p.r << 16 | (unsigned long)p.g << 8 | p.b);
    XChangeProperty(display, windowHandle, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    XFlush(display);
    return OK;
}

namespace {

// A window manager that follows the desktop conventions names its check
// window on the root.
bool WindowManagerRuns(Display* display, Window root) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                          &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data != nullptr) XFree(data);
    return found;
}

} // namespace

ResultCode Platform_Linux::SetFullScreen(bool bFullScreen) {
    Display* display = AsDisplay(ptrDisplay);
    if (display == nullptr) return FAIL;
    const Atom wmState = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom wmFullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    if (WindowManagerRuns(display, windowRoot)) {
        XEvent xev{};
        xev.type = ClientMessage;
        xev.xclient.window = windowHandle;
        xev.xclient.message_type = wmState;
        xev.xclient.format = 32;
        xev.xclient.data.l[0] = bFullScreen ? 1 : 0; // add or remove
        xev.xclient.data.l[1] = long(wmFullScreen);
        xev.xclient.data.l[3] = 1; // from an ordinary application
        XSendEvent(display, windowRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &xev);
    } else if (bFullScreen) {
        // Nobody else places the window: cover the screen, remembering where it was.
        if (!bSelfFullScreen) {
            XWindowAttributes now{};
            Window child = 0;
            XGetWindowAttributes(display, windowHandle, &now);
            XTranslateCoordinates(display, windowHandle, windowRoot, 0, 0, &vWindowedPos.x, &vWindowedPos.y, &child);
            vWindowedSize = {now.width, now.height};
        }
        XWindowAttributes screen{};
        XGetWindowAttributes(display, windowRoot, &screen);
        XChangeProperty(display, windowHandle, wmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&wmFullScreen), 1);
        XMoveResizeWindow(display, windowHandle, 0, 0, unsigned(screen.width), unsigned(screen.height));
        KeepKeyboard(display, windowHandle);
        bSelfFullScreen = true;
    } else if (bSelfFullScreen) {
        XDeleteProperty(display, windowHandle, wmState);
        XMoveResizeWindow(display, windowHandle, vWindowedPos.x, vWindowedPos.y, unsigned(vWindowedSize.x),
                          unsigned(vWindowedSize.y));
        KeepKeyboard(display, windowHandle);
        bSelfFullScreen = false;
    }
    XFlush(display);
    return OK;
}

ResultCode Platform_Linux::ShowWindowFrame(bool) { return OK; }

ResultCode Platform_Linux::SetWindowSize(const v_2d<int>&, const v_2d<int>&) { return OK; }

ResultCode Platform_Linux::StartSystemEventLoop() { return OK; }

ResultCode Platform_Linux::HandleSystemEvent() {
    Display* display = AsDisplay(ptrDisplay);
    XEvent xev;
    // Keys pressed in this step. The frame sees only each key's last state,
    // so a release of one of them waits for the next step: a tap shorter
    // than a frame (slow frames, a full screen in software GL) still shows
    // as one frame's press instead of vanishing.
    bool bPressed[256] = {};
    while (XPending(display)) {
        XNextEvent(display, &xev);
        const x11::Event e = Decode(display, xev);
        if (e.kind == x11::Event::KEY_PRESS || e.kind == x11::Event::KEY_RELEASE) {
            const size_t key = size_t(x11::KeyOf(mapKeys, e.keysym));
            if (e.kind == x11::Event::KEY_RELEASE && key != 0 && bPressed[key]) {
                XPutBackEvent(display, &xev);
                break;
            }
            if (e.kind == x11::Event::KEY_PRESS) bPressed[key] = true;
        }
        if (ptrLMF != nullptr) x11::DispatchEvent(*ptrLMF, e, mapKeys);
    }
    return OK;
}

} // namespace quor
