// The fixed-function renderer's table on Windows: WGL for the context,
// opengl32.dll for GL 1.x. The renderer's handles there are the window's
// device context (as `display`) and the window, whose id is the HWND's
// significant 32 bits.

#include "backends/win32/windows_lean.h"

#include <GL/gl.h>

#include "backends/opengl10/gl_api.h"
#include "backends/wgl/wgl_context.h"

namespace quor::ogl10 {

namespace {

void* SysCreateContext(void* display, void*) { return wglCreateContext(static_cast<HDC>(display)); }

ProcAddress SysGetProcAddress(const char* name) { return reinterpret_cast<ProcAddress>(wglGetProcAddress(name)); }

// opengl32.dll's functions are imported, so their addresses are known only
// once the program is loaded: the table is filled then, not at compile time.
Api MakeSystemApi() {
    return Api{.CreateContext = SysCreateContext,
               .MakeCurrent = wgl::MakeCurrent,
               .DestroyContext = wgl::DestroyContext,
               .SwapBuffers = wgl::SwapBuffers,
               .GetWindowSize = wgl::GetWindowSize,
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
