// Input and window state. The platform's event handling calls the quor_Update*
// members below; the frame loop turns their raw states into this frame's
// edges and latches the mouse.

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

// ---- Platform callbacks ----

void Lumenforge::quor_UpdateViewport() {
    if (bScreenFollowsWindow) {
        vPixelSize = {1, 1};
        vViewportSize = vScreenSize;
        vViewportPos = {0, 0};
        return;
    }

    const int32_t ww = vScreenSize.x * vPixelSize.x;
    const int32_t wh = vScreenSize.y * vPixelSize.y;
    // Single precision on purpose: the drawn size must match what the
    // renderer and the pointer mapping expect to the pixel.
    const float fAspect = float(ww) / float(wh);

    if (bIntegerScaling) {
        vScreenPixelSize = vWindowSize / vScreenSize;
        vViewportSize = (vWindowSize / vScreenSize) * vScreenSize;
    } else {
        vViewportSize.x = vWindowSize.x;
        vViewportSize.y = int32_t(float(vViewportSize.x) / fAspect);
        if (vViewportSize.y > vWindowSize.y) {
            vViewportSize.y = vWindowSize.y;
            vViewportSize.x = int32_t(float(vViewportSize.y) * fAspect);
        }
    }

    vViewportPos = (vWindowSize - vViewportSize) / 2;
}

void Lumenforge::quor_UpdateWindowPos(int32_t x, int32_t y) {
    vWindowPos = {x, y};
    quor_UpdateViewport();
}

void Lumenforge::quor_UpdateWindowSize(int32_t x, int32_t y) {
    vWindowSize = {x, y};
    if (bScreenFollowsWindow) bResizePending = true;
    quor_UpdateViewport();
}

void Lumenforge::quor_UpdateMouseWheel(int32_t delta) { nMouseWheelPending += delta; }

void Lumenforge::quor_UpdateMouse(int32_t x, int32_t y) {
    bMouseFocus = true;
    vWindowMouse = {x, y};
    vMousePosPending.x = MapToScreen(x, vViewportPos.x, vWindowSize.x, vScreenSize.x);
    vMousePosPending.y = MapToScreen(y, vViewportPos.y, vWindowSize.y, vScreenSize.y);
}

void Lumenforge::quor_UpdateMouseState(int32_t button, bool state) { bMouseNewState[button] = state; }
void Lumenforge::quor_UpdateKeyState(int32_t key, bool state) { bKeyNewState[key] = state; }
void Lumenforge::quor_UpdateMouseFocus(bool state) { bMouseFocus = state; }
void Lumenforge::quor_UpdateKeyFocus(bool state) { bKeyFocus = state; }

void Lumenforge::quor_DropFiles(int32_t x, int32_t y, const std::vector<std::string>& vFiles) {
    vDroppedFilesPointPending.x = MapToScreen(x, vViewportPos.x, vWindowSize.x, vScreenSize.x);
    vDroppedFilesPointPending.y = MapToScreen(y, vViewportPos.y, vWindowSize.y, vScreenSize.y);
    vDroppedFilesPending = vFiles;
}

} // namespace quor
