#include "backends/web/platform_web.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <vector>

#include "backends/backends.h"
#include "backends/web/web_keys.h"
#include "quor/engine.h"
#include "quor/renderer.h"

namespace quor {

namespace {

constexpr const char* kCanvas = "#canvas";

// Gives the page its turn: until its next animation frame, or only until the
// events already queued have run (a message posted to ourselves comes after
// them and, unlike a timer, is never held back).
// Module.lfFrames counts the turns (one a frame) for whoever times the page.
// JavaScript inside: the formatter would split its operators.
// clang-format off
EM_ASYNC_JS(void, lf_web_yield, (int paced), {
    Module.lfFrames = (Module.lfFrames | 0) + 1;
    if (paced) {
        await new Promise(resolve => requestAnimationFrame(() => resolve()));
        return;
    }
    if (!Module.lfYieldChannel) {
        Module.lfYieldChannel = new MessageChannel();
        Module.lfYieldChannel.port1.onmessage = () => Module.lfYieldResolve();
    }
    await new Promise(resolve => {
        Module.lfYieldResolve = resolve;
        Module.lfYieldChannel.port2.postMessage(0);
    });
});
// clang-format on

Lumenforge* Engine() { return Platform::ptrLMF; }

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const Key key = web::KeyFromCode(e->code);
    if (Engine() != nullptr && key != NONE) Engine()->quor_UpdateKeyState(key, type == EMSCRIPTEN_EVENT_KEYDOWN);
    // The page keeps the keys it has a use for (reload, developer tools).
    return key != NONE && !(key >= F1 && key <= F12);
}

// Canvas pixels under the pointer: a page may show the canvas larger than
// its own size (a whole-number CSS scale), and the browser reports CSS pixels.
v_2d<int> CanvasPoint(const EmscriptenMouseEvent* e) {
    double cssW = 0.0, cssH = 0.0;
    int w = 0, h = 0;
    if (emscripten_get_element_css_size(kCanvas, &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS ||
        emscripten_get_canvas_element_size(kCanvas, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || cssW <= 0.0 || cssH <= 0.0)
        return {int32_t(e->targetX), int32_t(e->targetY)};
    return {int32_t(double(e->targetX) * w / cssW), int32_t(double(e->targetY) * h / cssH)};
}

EM_BOOL OnMouseButton(int type, const EmscriptenMouseEvent* e, void*) {
    // The browser numbers the middle button 1 and the right one 2.
    static constexpr int32_t kButtons[] = {0, 2, 1, 3, 4};
    if (Engine() == nullptr || e->button >= 5) return false;
    const v_2d<int> p = CanvasPoint(e);
    Engine()->quor_UpdateMouse(p.x, p.y);
    Engine()->quor_UpdateMouseState(kButtons[e->button], type == EMSCRIPTEN_EVENT_MOUSEDOWN);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void*) {
    if (Engine() == nullptr) return false;
    const v_2d<int> p = CanvasPoint(e);
    Engine()->quor_UpdateMouse(p.x, p.y);
    return false;
}

EM_BOOL OnMouseCrossing(int type, const EmscriptenMouseEvent*, void*) {
    if (Engine() != nullptr) Engine()->quor_UpdateMouseFocus(type == EMSCRIPTEN_EVENT_MOUSEENTER);
    return false;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    // One notch each event, up as on the desktop: towards the screen's top.
    if (Engine() != nullptr && e->deltaY != 0.0) Engine()->quor_UpdateMouseWheel(e->deltaY < 0.0 ? 120 : -120);
    return true;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    if (Engine() != nullptr) Engine()->quor_UpdateKeyFocus(type == EMSCRIPTEN_EVENT_FOCUS);
    return false;
}

// The page is going away: the engine stops as for a closed window.
const char* OnUnload(int, const void*, void*) {
    if (Engine() != nullptr) Engine()->quor_Terminate();
    return nullptr;
}

void Listen(bool on) {
    const auto window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, true, on ? OnKey : nullptr);
    emscripten_set_keyup_callback(window, nullptr, true, on ? OnKey : nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, true, on ? OnMouseButton : nullptr);
    emscripten_set_mouseup_callback(kCanvas, nullptr, true, on ? OnMouseButton : nullptr);
    emscripten_set_mousemove_callback(kCanvas, nullptr, true, on ? OnMouseMove : nullptr);
    emscripten_set_mouseenter_callback(kCanvas, nullptr, true, on ? OnMouseCrossing : nullptr);
    emscripten_set_mouseleave_callback(kCanvas, nullptr, true, on ? OnMouseCrossing : nullptr);
    emscripten_set_wheel_callback(kCanvas, nullptr, true, on ? OnWheel : nullptr);
    emscripten_set_focus_callback(window, nullptr, true, on ? OnFocus : nullptr);
    emscripten_set_blur_callback(window, nullptr, true, on ? OnFocus : nullptr);
    emscripten_set_beforeunload_callback(nullptr, on ? OnUnload : nullptr);
}

} // namespace

ResultCode Platform_Web::ApplicationStartUp() { return OK; }

ResultCode Platform_Web::ApplicationCleanUp() {
    Listen(false);
    return OK;
}

ResultCode Platform_Web::ThreadStartUp() { return OK; }

ResultCode Platform_Web::ThreadCleanUp() {
    (void)renderer->DestroyDevice();
    return OK;
}

ResultCode Platform_Web::CreateGraphics(bool bFullScreen, bool bEnableVSYNC, const v_2d<int>& vViewPos,
                                        const v_2d<int>& vViewSize) {
    bPaced = bEnableVSYNC;
    // Where X11 hands over the display, the window id's address and the
    // visual: the canvas's selector, an id the shader renderer reads and ignores.
    const std::vector<void*> handles{const_cast<char*>(kCanvas), &nCanvasId, nullptr};
    if (backends::CreateDevice(handles, bFullScreen, bEnableVSYNC) != OK) {
        std::cerr << "Lumenforge: no WebGL 2 context on the canvas (the browser has none, or it is switched off)\n";
        return FAIL;
    }
    renderer->UpdateViewport(vViewPos, vViewSize);
    return OK;
}

ResultCode Platform_Web::CreateWindowPane(const v_2d<int>&, v_2d<int>& vWindowSize, bool) {
    if (emscripten_set_canvas_element_size(kCanvas, vWindowSize.x, vWindowSize.y) != EMSCRIPTEN_RESULT_SUCCESS) {
        std::cerr << "Lumenforge: the page has no canvas with the id \"canvas\"\n";
        return FAIL;
    }
    Listen(true);
    // A page that already has the keyboard says so now; later changes come as events.
    if (ptrLMF != nullptr && EM_ASM_INT(return document.hasFocus() ? 1 : 0)) ptrLMF->quor_UpdateKeyFocus(true);
    return OK;
}

ResultCode Platform_Web::SetWindowTitle(const std::string& s) {
    emscripten_set_window_title(s.c_str());
    return OK;
}

ResultCode Platform_Web::ShowWindowFrame(bool) { return OK; }
ResultCode Platform_Web::SetWindowSize(const v_2d<int>&, const v_2d<int>&) { return OK; }
ResultCode Platform_Web::StartSystemEventLoop() { return OK; }

ResultCode Platform_Web::HandleSystemEvent() {
    lf_web_yield(bPaced ? 1 : 0);
    return OK;
}

void HandleWebEvents(Platform& p) {
    if (auto* web = dynamic_cast<Platform_Web*>(&p))
        (void)web->Platform_Web::HandleSystemEvent();
    else
        (void)p.HandleSystemEvent();
}

} // namespace quor
