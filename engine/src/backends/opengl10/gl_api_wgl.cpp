// The fixed-function renderer's table on Windows: WGL for the context,
// opengl32.dll for GL 1.x. The renderer's handles there are the window's
// device context (as `display`) and the window, whose id is the HWND's
// significant 32 bits.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <GL/gl.h>

#include <cstdint>

#include "backends/opengl10/gl_api.h"

namespace quor::ogl10 {

namespace {

HWND WindowOf(unsigned long id) { return reinterpret_cast<HWND>(intptr_t(int32_t(id))); }

void* SysCreateContext(void* display, void*) { return wglCreateContext(static_cast<HDC>(display)); }

bool SysMakeCurrent(void* display, unsigned long drawable, void* context) {
    if (context == nullptr) return wglMakeCurrent(nullptr, nullptr) == TRUE;
    return drawable != 0 && wglMakeCurrent(static_cast<HDC>(display), static_cast<HGLRC>(context)) == TRUE;
}

void SysDestroyContext(void*, void* context) { wglDeleteContext(static_cast<HGLRC>(context)); }

void SysSwapBuffers(void* display, unsigned long) { ::SwapBuffers(static_cast<HDC>(display)); }

void SysGetWindowSize(void*, unsigned long window, int* width, int* height) {
    RECT r{};
    GetClientRect(WindowOf(window), &r);
    *width = r.right - r.left;
    *height = r.bottom - r.top;
}

ProcAddress SysGetProcAddress(const char* name) { return reinterpret_cast<ProcAddress>(wglGetProcAddress(name)); }

// opengl32.dll's functions are imported, so their addresses are known only
// once the program is loaded: the table is filled then, not at compile time.
Api MakeSystemApi() {
    return Api{.CreateContext = SysCreateContext,
               .MakeCurrent = SysMakeCurrent,
               .DestroyContext = SysDestroyContext,
               .SwapBuffers = SysSwapBuffers,
               .GetWindowSize = SysGetWindowSize,
               .GetProcAddress = SysGetProcAddress,
#define QUOR_OGL10_SYSTEM(result, name, params) .name = gl##name,
               QUOR_OGL10_ENTRY_POINTS(QUOR_OGL10_SYSTEM)
#undef QUOR_OGL10_SYSTEM
    };
}

} // namespace

Api SystemApi() { return MakeSystemApi(); }

Api api = MakeSystemApi();

} // namespace quor::ogl10
