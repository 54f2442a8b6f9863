/*
 * Runs the engine's window on Windows, from creation to the delivery of its input.
 * CreateWindowPane only checks that a window can be made and keeps the request; ThreadStartUp
 * makes the real one, which CreateGraphics then needs for its device context. Windows delivers a
 * window's messages to the thread that made it, so HandleSystemEvent and ThreadCleanUp belong on
 * that same thread. The window procedure finds the platform through pActive and only queues events
 * in vPending; HandleSystemEvent later passes them to the engine in order.
 */
#include "backends/win32/platform_win32.h"

#include "backends/win32/windows_lean.h"
#include <shellapi.h>
#include <windowsx.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <iostream>

#include "backends/backends.h"
#include "quor/engine.h"
#include "quor/renderer.h"
#include "quor/sprite.h"

namespace quor {

namespace {

constexpr const wchar_t* kClassName = L"LumenforgeWindow";
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
constexpr DWORD kFullScreenStyle = WS_POPUP | WS_VISIBLE;

// Lines end in "\n" alone, as on Linux: a program's output (and a replay's
// comparison with a recorded run's) is then the same bytes everywhere.
const bool bBinaryStdio = [] {
    // In text mode the C runtime would write each "\n" as "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

// The one platform whose window procedure runs; set while a window exists.
Platform_Win32* pActive = nullptr;

HWND AsWnd(void* p) { return static_cast<HWND>(p); }

// UTF-8 to UTF-16 in two calls, the first to measure and the second to fill. The length is passed
// explicitly, so no terminator is counted. Empty text returns early because the conversion call
// treats a length of 0 as an error.
std::wstring Widen(const std::string& s) {
    if (s.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
    return w;
}

// The length -1 makes the call count the terminator too: "ab" gives n = 3, and the last resize
// cuts the string back to 2. An n of 0 is a failure and 1 an empty string; both return empty.
std::string Narrow(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.resize(size_t(n - 1));
    return s;
}

// The outer rectangle whose client area is `size` at `pos`.
RECT FrameFor(const v_2d<int>& pos, const v_2d<int>& size, DWORD style) {
    // With 8-pixel borders and 31 pixels above the client area, 800x600 at (100, 100) first grows
    // to (92, 69)-(908, 708). The shift by (8, 31) then gives (100, 100)-(916, 739), still with an
    // 800x600 client area.
    RECT r{pos.x, pos.y, pos.x + size.x, pos.y + size.y};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    // The frame's top-left corner goes where the window was asked to be.
    OffsetRect(&r, pos.x - r.left, pos.y - r.top);
    return r;
}

win32::Event Button(int32_t button, bool state) {
    win32::Event e;
    e.kind = win32::Event::BUTTON;
    e.button = button;
    e.state = state;
    return e;
}

// Translates messages into queued events without calling the engine. While pActive is null
// everything takes the default handling. Cases that return here keep the message from
// DefWindowProcW; those that break let it act as well.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Platform_Win32* p = pActive;
    if (p == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
    win32::Event e;
    switch (msg) {
    case WM_SIZE:
        e.kind = win32::Event::SIZE;
        e.width = LOWORD(lParam);
        e.height = HIWORD(lParam);
        p->Queue(std::move(e));
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        e.kind = win32::Event::KEY;
        e.state = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
        // The scan code names the key's place on the keyboard, so it does not change with the
        // user's layout.
        e.code = win32::ScanCodeOf(int64_t(lParam));
        // Keys made up by other programs may come without a scan code.
        if ((e.code & 0xFF) == 0) e.code = MapVirtualKeyW(UINT(wParam), MAPVK_VK_TO_VSC_EX) & 0xE0FFu;
        // Gives extended keys a single form whatever their prefix: 0x0148 becomes 0xE048, while a
        // plain 0x0048 is left alone.
        if ((e.code & 0xFF00) != 0) e.code = 0xE000u | (e.code & 0xFF);
        p->Queue(std::move(e));
        // Alt+F4 still closes the window; Alt and F10 do not open the window menu.
        if (msg == WM_SYSKEYDOWN && wParam == VK_F4) break;
        return 0;
    }
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off before
        // comparing. Letting this command through would enter the menu's own message loop and hold
        // up the frame.
        if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP: {
        const bool down =
            msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_XBUTTONDOWN;
        // Left is 0 and has no test of its own; right is 1, middle 2 and the two extra buttons 3
        // and 4.
        int32_t button = 0;
        if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP) button = 1;
        if (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP) button = 2;
        if (msg == WM_XBUTTONDOWN || msg == WM_XBUTTONUP) button = GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? 3 : 4;
        p->Queue(Button(button, down));
        // Held buttons keep the pointer's messages coming outside the window.
        const WPARAM held = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2;
        // wParam tells which buttons are still down after this message. Releasing left while right
        // is held therefore keeps the capture, and only the last release ends it.
        if (down)
            SetCapture(hwnd);
        else if ((wParam & held) == 0)
            ReleaseCapture();
        // The extra-button messages ask for TRUE when handled; the other buttons ask for zero.
        return msg == WM_XBUTTONDOWN || msg == WM_XBUTTONUP ? TRUE : 0;
    }
    case WM_MOUSEWHEEL:
        e.kind = win32::Event::WHEEL;
        e.delta = GET_WHEEL_DELTA_WPARAM(wParam);
        p->Queue(std::move(e));
        return 0;
    case WM_MOUSEMOVE:
        // Windows has no message for the pointer entering, so the first move after a leave stands
        // for it. Each tracking request yields one WM_MOUSELEAVE at most and must be made again on
        // every entry. The focus event is queued ahead of the motion, so the engine hears of the
        // entry first.
        if (!p->bMouseInWindow) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
            TrackMouseEvent(&track);
            p->bMouseInWindow = true;
            win32::Event in;
            in.kind = win32::Event::MOUSE_FOCUS;
            in.state = true;
            p->Queue(std::move(in));
        }
        e.kind = win32::Event::MOTION;
        // These macros keep the sign: during a capture the pointer can be left of or above the
        // client area, and LOWORD would turn -5 into 65531.
        e.x = GET_X_LPARAM(lParam);
        e.y = GET_Y_LPARAM(lParam);
        p->Queue(std::move(e));
        return 0;
    case WM_MOUSELEAVE:
        // Lets the next move count as an entry and ask for tracking again.
        p->bMouseInWindow = false;
        e.kind = win32::Event::MOUSE_FOCUS;
        e.state = false;
        p->Queue(std::move(e));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        e.kind = win32::Event::KEY_FOCUS;
        e.state = msg == WM_SETFOCUS;
        p->Queue(std::move(e));
        return 0;
    case WM_CLOSE:
        // Only queued: the default handling would destroy the window at once, while here it stays
        // until ThreadCleanUp.
        e.kind = win32::Event::CLOSE;
        p->Queue(std::move(e));
        return 0;
    case WM_DROPFILES: {
        auto drop = reinterpret_cast<HDROP>(wParam);
        POINT at{0, 0};
        DragQueryPoint(drop, &at);
        e.kind = win32::Event::DROP;
        e.x = at.x;
        e.y = at.y;
        const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            // The length asked for leaves out the terminator, hence the one extra character;
            // Narrow stops at that terminator.
            std::wstring name(size_t(DragQueryFileW(drop, i, nullptr, 0)) + 1, L'\0');
            DragQueryFileW(drop, i, name.data(), UINT(name.size()));
            e.files.push_back(Narrow(name.c_str()));
        }
        // Frees the drop's memory, so the point and all names must have been copied out before.
        DragFinish(drop);
        p->Queue(std::move(e));
        return 0;
    }
    case WM_DPICHANGED:
        // The window keeps its size in pixels: a pixel-art window scaled by
        // a fraction would no longer show whole pixels.
        return 0;
    // Claims the background is already erased, so Windows does not paint over the rendered frame.
    case WM_ERASEBKGND: return 1;
    // Marks the window as painted. Without this Windows would keep producing WM_PAINT, and the
    // loop in HandleSystemEvent would never run out of messages.
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool RegisterWindowClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // CS_OWNDC gives the window one device context for its whole life, so the hDC taken in
    // ThreadStartUp keeps its pixel format while the renderer uses it.
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    wc.lpszClassName = kClassName;
    // A class left registered by an earlier call counts as success, so CreateWindowPane can run
    // more than once.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace

Platform_Win32::~Platform_Win32() {
    if (pActive == this) pActive = nullptr;
}

void Platform_Win32::Queue(win32::Event&& e) { vPending.push_back(std::move(e)); }

ResultCode Platform_Win32::ApplicationStartUp() {
    // Newer systems take the per-monitor mode of version 2; older ones only
    // know the process-wide switch.
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    // Looked up at run time, because linking to the function directly would stop the program from
    // loading on systems without it. The setting has to be made before any window exists.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    auto setContext = reinterpret_cast<SetContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    // The older switch also serves when the newer function exists but refuses the request.
    if (setContext == nullptr || !setContext(reinterpret_cast<HANDLE>(-4))) SetProcessDPIAware();
    return OK;
}

ResultCode Platform_Win32::ApplicationCleanUp() { return OK; }

ResultCode Platform_Win32::CreateWindowPane(const v_2d<int>& vWindowPos, v_2d<int>& vWindowSize, bool bFullScreen) {
    vPending.reserve(64);
    if (!RegisterWindowClass()) {
        std::cerr << "Lumenforge: cannot register the window class (error " << GetLastError() << ")\n";
        return FAIL;
    }
    // The real window is made on the engine thread; one made and dropped here
    // tells now whether there is a desktop to show it on.
    HWND probe =
        CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) {
        std::cerr << "Lumenforge: cannot create a window (error " << GetLastError()
                  << "; is there a desktop to show it on?)\n";
        return FAIL;
    }
    DestroyWindow(probe);
    // The size asked for is saved before vWindowSize is overwritten for the caller. Asking for
    // 640x480 full screen on a 1920x1080 display keeps 640x480 in vCreateSize, as the size to
    // return to, and hands back 1920x1080.
    vCreatePos = vWindowPos;
    vCreateSize = vWindowSize;
    bCreateFullScreen = bFullScreen;
    if (bFullScreen) {
        vWindowSize.x = GetSystemMetrics(SM_CXSCREEN);
        vWindowSize.y = GetSystemMetrics(SM_CYSCREEN);
    }
    return OK;
}

ResultCode Platform_Win32::ThreadStartUp() {
    // Set before the window is made, because Windows calls WindowProc during CreateWindowExW and
    // those first events must reach vPending.
    pActive = this;
    bMouseInWindow = false;
    bFullScreenNow = false;
    const RECT frame = FrameFor(vCreatePos, vCreateSize, kWindowedStyle);
    HWND hwnd = CreateWindowExW(0, kClassName, Widen(sTitle).c_str(), kWindowedStyle, frame.left, frame.top,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) {
        std::cerr << "Lumenforge: cannot create the window (error " << GetLastError() << ")\n";
        return FAIL;
    }
    hWnd = hwnd;
    // unsigned long is 32 bits on Windows, which is all of a window handle that is significant;
    // the full handle can be rebuilt by sign extension.
    windowId = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd));
    HDC dc = GetDC(hwnd);
    hDC = dc;

    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cAlphaBits = 8;
    pfd.cDepthBits = 24;
    pfd.iLayerType = PFD_MAIN_PLANE;
    // Picks the nearest format the display offers, not necessarily an exact match. It must be set
    // before an OpenGL context is made on this device context, and a window's format can be set
    // only once.
    const int format = ChoosePixelFormat(dc, &pfd);
    if (format == 0 || !SetPixelFormat(dc, format, &pfd)) {
        std::cerr << "Lumenforge: the display offers no OpenGL pixel format with RGBA colour, a 24-bit depth "
                     "buffer and double buffering\n";
        // Undoes the steps in reverse, then clears the handles so that later calls testing hWnd
        // see no window.
        ReleaseDC(hwnd, dc);
        DestroyWindow(hwnd);
        hWnd = hDC = nullptr;
        windowId = 0;
        pActive = nullptr;
        return FAIL;
    }
    DragAcceptFiles(hwnd, TRUE);
    if (!vIconBGRA.empty()) ApplyIcon();
    // The window starts out windowed even when full screen was asked for, so that ApplyFullScreen
    // can record a real frame and style to go back to.
    if (bCreateFullScreen) ApplyFullScreen(true);
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    return OK;
}

// The order matters: the renderer's device goes first, while the device context it draws to still
// exists, then the context, the window and last the icon the window was showing.
ResultCode Platform_Win32::ThreadCleanUp() {
    (void)renderer->DestroyDevice();
    if (hWnd != nullptr) {
        ReleaseDC(AsWnd(hWnd), static_cast<HDC>(hDC));
        DestroyWindow(AsWnd(hWnd));
        // What the window sent on its way out is of no use to anyone.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    if (hIcon != nullptr) DestroyIcon(static_cast<HICON>(hIcon));
    hWnd = hDC = hIcon = nullptr;
    windowId = 0;
    // Destroying the window calls WindowProc directly, which may have queued more events; they are
    // dropped here so that a later window does not receive them.
    vPending.clear();
    pActive = nullptr;
    return OK;
}

// Must follow ThreadStartUp, which fills in hDC and windowId. The viewport is set only once the
// device has been created.
ResultCode Platform_Win32::CreateGraphics(bool bFullScreen, bool bEnableVSYNC, const v_2d<int>& vViewPos,
                                          const v_2d<int>& vViewSize) {
    // The renderer's handles: the device context, the window through its
    // address, and no visual (the pixel format is set on the context).
    const std::vector<void*> handles{hDC, &windowId, nullptr};
    if (backends::CreateDevice(handles, bFullScreen, bEnableVSYNC) != OK) return FAIL;
    renderer->UpdateViewport(vViewPos, vViewSize);
    return OK;
}

ResultCode Platform_Win32::SetWindowTitle(const std::string& s) {
    // Kept even when there is no window yet, since ThreadStartUp creates the window with this
    // title.
    sTitle = s;
    if (hWnd != nullptr) SetWindowTextW(AsWnd(hWnd), Widen(s).c_str());
    return OK;
}

ResultCode Platform_Win32::SetWindowIcon(const Sprite& icon) {
    // Multiplying as size_t keeps large sizes from overflowing int. A negative size gives a
    // meaningless n, but the next line refuses it before n is used.
    const size_t n = size_t(icon.width) * size_t(icon.height);
    if (icon.width <= 0 || icon.height <= 0 || icon.pixels.size() != n) return FAIL;
    vIconBGRA.resize(n * 4);
    // Blue comes first to suit the masks in ApplyIcon on a little-endian machine: r 255, g 128, b
    // 0, a 255 is stored as 0, 128, 255, 255 and read as 0xFFFF8000.
    for (size_t i = 0; i < n; ++i) {
        const Pixel& p = icon.pixels[i];
        vIconBGRA[i * 4 + 0] = p.b;
        vIconBGRA[i * 4 + 1] = p.g;
        vIconBGRA[i * 4 + 2] = p.r;
        vIconBGRA[i * 4 + 3] = p.a;
    }
    vIconSize = {icon.width, icon.height};
    // Without a window the converted pixels simply wait in vIconBGRA for ThreadStartUp to apply
    // them.
    if (hWnd != nullptr) ApplyIcon();
    return OK;
}

void Platform_Win32::ApplyIcon() {
    BITMAPV5HEADER h{};
    h.bV5Size = sizeof(h);
    h.bV5Width = vIconSize.x;
    h.bV5Height = -vIconSize.y; // top row first
    h.bV5Planes = 1;
    h.bV5BitCount = 32;
    h.bV5Compression = BI_BITFIELDS;
    h.bV5RedMask = 0x00FF0000;
    h.bV5GreenMask = 0x0000FF00;
    h.bV5BlueMask = 0x000000FF;
    h.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    // Windows allocates the pixel memory and returns its address in bits. Rows of 32-bit pixels
    // need no padding, so the whole image can be copied in one go.
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (colour == nullptr) return;
    std::copy(vIconBGRA.begin(), vIconBGRA.end(), static_cast<unsigned char*>(bits));
    // The colour's alpha decides; the mask only has to be there.
    std::vector<unsigned char> zeros(size_t((vIconSize.x + 15) / 16 * 2) * size_t(vIconSize.y), 0);
    // One-bit rows are padded to 16 bits: a 20-pixel width gives (20 + 15) / 16 * 2 = 4 bytes a
    // row.
    HBITMAP mask = CreateBitmap(vIconSize.x, vIconSize.y, 1, 1, zeros.data());
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON made = CreateIconIndirect(&info);
    // The icon holds its own copies of both bitmaps, so these are deleted whether or not it was
    // made.
    DeleteObject(mask);
    DeleteObject(colour);
    if (made == nullptr) return;
    SendMessageW(AsWnd(hWnd), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(made));
    SendMessageW(AsWnd(hWnd), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(made));
    // The old icon is destroyed only after the window has been given the new one; if making the
    // new one failed, the old one stays in use.
    if (hIcon != nullptr) DestroyIcon(static_cast<HICON>(hIcon));
    hIcon = made;
}

ResultCode Platform_Win32::SetFullScreen(bool bFullScreen) {
    if (hWnd == nullptr) return FAIL;
    ApplyFullScreen(bFullScreen);
    return OK;
}

void Platform_Win32::ApplyFullScreen(bool bFullScreen) {
    HWND hwnd = AsWnd(hWnd);
    // Besides saving work, this protects the saved frame: entering full screen twice would record
    // the full-screen rectangle as the windowed one.
    if (bFullScreen == bFullScreenNow) return;
    if (bFullScreen) {
        RECT now{};
        GetWindowRect(hwnd, &now);
        vWindowedPos = {now.left, now.top};
        vWindowedSize = {now.right - now.left, now.bottom - now.top};
        nWindowedStyle = long(GetWindowLongPtrW(hwnd, GWL_STYLE));
        MONITORINFO mi{};
        mi.cbSize = sizeof(mi);
        // Takes the monitor holding most of the window, or the primary one if it is on none.
        // rcMonitor covers the whole screen, the taskbar's strip included.
        GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &mi);
        SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(kFullScreenStyle));
        SetWindowPos(hwnd, HWND_TOP, mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right - mi.rcMonitor.left,
                     mi.rcMonitor.bottom - mi.rcMonitor.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
        SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(nWindowedStyle != 0 ? nWindowedStyle : long(kWindowedStyle)));
        // SWP_FRAMECHANGED makes the style set just before take effect on the frame. SWP_NOZORDER
        // keeps the window's place in the stacking order, so the null handle is ignored.
        SetWindowPos(hwnd, nullptr, vWindowedPos.x, vWindowedPos.y, vWindowedSize.x, vWindowedSize.y,
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOZORDER);
    }
    bFullScreenNow = bFullScreen;
}

ResultCode Platform_Win32::ShowWindowFrame(bool) { return OK; }

ResultCode Platform_Win32::SetWindowSize(const v_2d<int>&, const v_2d<int>&) { return OK; }

// No separate loop is needed, as HandleSystemEvent collects the messages each time it is called.
ResultCode Platform_Win32::StartSystemEventLoop() { return OK; }

ResultCode Platform_Win32::HandleSystemEvent() {
    MSG msg;
    // Peeking returns at once when the queue is empty, so a quiet window does not stall the frame.
    // The null window takes in every message of this thread.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Messages sent straight to the window procedure (a resize from
    // SetFullScreen, those made with the window) wait here too, so the engine
    // always hears of them in its event step.
    for (const win32::Event& e : vPending)
        if (ptrLMF != nullptr) win32::DispatchEvent(*ptrLMF, e, win32::mapScanCodes);
    // Events are dropped even when ptrLMF is null and nothing was delivered, so they do not pile
    // up from one call to the next.
    vPending.clear();
    return OK;
}

} // namespace quor
