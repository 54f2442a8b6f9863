/*
 * Wraps the WGL and window calls behind plain pointers and integers, casting them back to Windows
 * handles here.
 */
#include "backends/wgl/wgl_context.h"

#include "backends/win32/windows_lean.h"

#include <cstdint>

namespace quor::wgl {

namespace {
// Sign-extends the 32-bit id to pointer width: on 64-bit, 0x80000010 becomes 0xFFFFFFFF80000010.
HWND WindowOf(unsigned long id) { return reinterpret_cast<HWND>(intptr_t(int32_t(id))); }
} // namespace

bool MakeCurrent(void* display, unsigned long drawable, void* context) {
    // A null context releases the thread's current one, whatever the drawable.
    if (context == nullptr) return wglMakeCurrent(nullptr, nullptr) == TRUE;
    return drawable != 0 && wglMakeCurrent(static_cast<HDC>(display), static_cast<HGLRC>(context)) == TRUE;
}

void DestroyContext(void*, void* context) { wglDeleteContext(static_cast<HGLRC>(context)); }

void SwapBuffers(void* display, unsigned long) { ::SwapBuffers(static_cast<HDC>(display)); }

void GetWindowSize(void*, unsigned long window, int* width, int* height) {
    RECT r{};
    GetClientRect(WindowOf(window), &r);
    *width = r.right - r.left;
    *height = r.bottom - r.top;
}

} // namespace quor::wgl
