// Input and window state. The platform's event handling calls the quor_Update*
// members below, which write the input record; once a frame quor_LatchInput
// turns the record into this frame's edges, pointer, wheel and drops.

#include <algorithm>

#include "core/button_edge.h"
#include "gamepad/gamepad_system.h"
#include "quor/engine.h"
#include "quor/platform.h"

namespace quor {

namespace {

// Window pixel to screen pixel along one axis. The divisor is the window less
// both margins, one more than the drawn size when the margin was truncated.
// Clamping in float gives what clamping the truncated value would, without
// converting an out-of-range float.
int32_t MapToScreen(int32_t pos, int32_t viewportPos, int32_t windowSize, int32_t screenSize) {
    const int32_t divisor = windowSize - 2 * viewportPos;
    if (divisor == 0) return 0;
    float f = float(screenSize) * (float(pos - viewportPos) / float(divisor));
    if (f >= float(screenSize)) return screenSize - 1 < 0 ? 0 : screenSize - 1;
    if (f < 0.0f) return 0;
    return int32_t(f);
}

// Window pixel to screen pixel through the drawn rectangle, clamped to the screen.
v_2d<int> WindowToScreen(const InputWindow& w, const v_2d<int>& vScreenSize, int32_t x, int32_t y) {
    return {MapToScreen(x, w.vViewportPos.x, w.vWindowSize.x, vScreenSize.x),
            MapToScreen(y, w.vViewportPos.y, w.vWindowSize.y, vScreenSize.y)};
}

} // namespace

// ---- Queries ----

// Out of range: a button that is never pressed.
HWButton Lumenforge::GetKey(Key k) const { return uint32_t(k) < 256 ? keyboardState[k] : HWButton{}; }
HWButton Lumenforge::GetMouse(uint32_t b) const { return b < nMouseButtons ? mouseState[b] : HWButton{}; }
int32_t Lumenforge::GetMouseX() const { return vMousePos.x; }
int32_t Lumenforge::GetMouseY() const { return vMousePos.y; }
const v_2d<int>& Lumenforge::GetMousePos() const { return vMousePos; }
int32_t Lumenforge::GetMouseWheel() const { return nMouseWheel; }
const v_2d<int>& Lumenforge::GetWindowMouse() const { return vWindowMouse; }
bool Lumenforge::IsFocused() const { return bKeyFocus; }
int32_t Lumenforge::ScreenWidth() const { return vScreenSize.x; }
int32_t Lumenforge::ScreenHeight() const { return vScreenSize.y; }
const v_2d<int>& Lumenforge::GetScreenSize() const { return vScreenSize; }
const v_2d<int>& Lumenforge::GetPixelSize() const { return vPixelSize; }
const v_2d<int>& Lumenforge::GetScreenPixelSize() const { return vScreenPixelSize; }
const v_2d<int>& Lumenforge::GetWindowSize() const { return vWindowSize; }
const v_2d<int>& Lumenforge::GetWindowPos() const { return vWindowPos; }
uint32_t Lumenforge::GetFPS() const { return nFPS; }
float Lumenforge::GetElapsedTime() const { return fElapsedTime; }
const std::vector<std::string>& Lumenforge::GetDroppedFiles() const { return vDroppedFiles; }
const v_2d<int>& Lumenforge::GetDroppedFilesPoint() const { return vDroppedFilesPoint; }

// ---- Window requests ----

ResultCode Lumenforge::SetWindowSize(const v_2d<int>& vPos, const v_2d<int>& vSize) {
    if (platform) return platform->SetWindowSize(vPos, vSize);
    return FAIL;
}

ResultCode Lumenforge::ShowWindowFrame(bool bShowFrame) {
    if (platform) return platform->ShowWindowFrame(bShowFrame);
    return FAIL;
}

// ---- Platform callbacks: each writes its own fields of the input record ----

void Lumenforge::quor_UpdateViewport() {
    InputWindow& w = input.window;
    if (bScreenFollowsWindow) {
        w.vPixelSize = {1, 1};
        w.vViewportSize = vScreenSize;
        w.vViewportPos = {0, 0};
        return;
    }

    const int32_t ww = vScreenSize.x * w.vPixelSize.x;
    const int32_t wh = vScreenSize.y * w.vPixelSize.y;
    // Single precision on purpose: the drawn size must match what the
    // renderer and the pointer mapping expect to the pixel.
    const float fAspect = float(ww) / float(wh);

    if (bKeepPixelShape && ww > 0 && wh > 0) {
        // One factor for both axes, so a screen pixel keeps the shape of
        // the pixel size given to Construct.
        const int32_t k = std::min(w.vWindowSize.x / ww, w.vWindowSize.y / wh);
        if (bIntegerScaling && k >= 1) {
            w.vScreenPixelSize = w.vPixelSize * k;
            w.vViewportSize = {ww * k, wh * k};
        } else {
            // Fractional, also for a window too small for one whole step.
            const double f = std::min(double(w.vWindowSize.x) / ww, double(w.vWindowSize.y) / wh);
            w.vViewportSize = {std::min(w.vWindowSize.x, int32_t(ww * f + 1e-9)),
                               std::min(w.vWindowSize.y, int32_t(wh * f + 1e-9))};
        }
    } else if (bIntegerScaling) {
        w.vScreenPixelSize = w.vWindowSize / vScreenSize;
        w.vViewportSize = (w.vWindowSize / vScreenSize) * vScreenSize;
    } else {
        w.vViewportSize.x = w.vWindowSize.x;
        w.vViewportSize.y = int32_t(float(w.vViewportSize.x) / fAspect);
        if (w.vViewportSize.y > w.vWindowSize.y) {
            w.vViewportSize.y = w.vWindowSize.y;
            w.vViewportSize.x = int32_t(float(w.vViewportSize.y) * fAspect);
        }
    }

    w.vViewportPos = (w.vWindowSize - w.vViewportSize) / 2;
}

void Lumenforge::SetKeepPixelShape(bool bKeep) {
    bKeepPixelShape = bKeep;
    quor_UpdateViewport();
}

bool Lumenforge::IsKeepingPixelShape() const { return bKeepPixelShape; }

void Lumenforge::quor_UpdateWindowPos(int32_t x, int32_t y) {
    input.window.vWindowPos = {x, y};
    quor_UpdateViewport();
}

void Lumenforge::quor_UpdateWindowSize(int32_t x, int32_t y) {
    input.window.vWindowSize = {x, y};
    if (bScreenFollowsWindow) input.bResizePending = true;
    quor_UpdateViewport();
}

void Lumenforge::quor_UpdateMouseWheel(int32_t delta) { input.nWheel += delta; }

void Lumenforge::quor_UpdateMouse(int32_t x, int32_t y) {
    input.bMouseFocus = true;
    input.vWindowMouse = {x, y};
    input.vMousePos = WindowToScreen(input.window, vScreenSize, x, y);
}

void Lumenforge::quor_UpdateMouseState(int32_t button, bool state) {
    // Only the buttons a frame tracks; a recording holds no others.
    if (button < 0 || uint32_t(button) >= nMouseButtons) return;
    input.bButtons[size_t(button)] = state;
}

void Lumenforge::quor_UpdateKeyState(int32_t key, bool state) { input.bKeys[size_t(key)] = state; }
void Lumenforge::quor_UpdateMouseFocus(bool state) { input.bMouseFocus = state; }
void Lumenforge::quor_UpdateKeyFocus(bool state) { input.bKeyFocus = state; }

void Lumenforge::quor_DropFiles(int32_t x, int32_t y, const std::vector<std::string>& vFiles) {
    input.vDropPoint = WindowToScreen(input.window, vScreenSize, x, y);
    input.vDroppedFiles = vFiles;
}

// ---- Once a frame ----

void Lumenforge::quor_LatchInput() {
    // A close request the program has refused since (OnUserDestroy) is spent.
    input.bClose = input.bClose && !bAtomActive;
    if (pSession) quor_SessionAfterEvents();
    // The close request ends the run after this frame (in a replay, the
    // recorded one does).
    if (input.bClose) bAtomActive = false;
    input.bClose = false;

    for (size_t k = 0; k < 256; ++k) ApplyEdge(keyboardState[k], bKeyOldState[k], input.bKeys[k]);
    for (uint32_t b = 0; b < nMouseButtons; ++b) ApplyEdge(mouseState[b], bMouseOldState[b], input.bButtons[b]);
    pGamepads->Latch(input.gamepad);

    // One consistent snapshot for the whole update. Swapping keeps both lists'
    // storage, so an empty drop list costs nothing per frame.
    vMousePos = input.vMousePos;
    nMouseWheel = input.nWheel;
    input.nWheel = 0;
    vDroppedFiles.swap(input.vDroppedFiles);
    input.vDroppedFiles.clear();
    vDroppedFilesPoint = input.vDropPoint;
}

} // namespace quor
