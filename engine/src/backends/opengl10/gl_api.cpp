/*
 * Fills the table the renderer calls through with the GLX helpers and the linked GL functions, one
 * for each entry of the header's list.
 */
#include "backends/opengl10/gl_api.h"

#include <GL/gl.h>

#include "backends/glx/glx_context.h"

namespace quor::ogl10 {

namespace {

// Constant-initialised, so the table is ready before any constructor runs.
constexpr Api kSystemApi{.CreateContext = glx::CreateContext,
                         .MakeCurrent = glx::MakeCurrent,
                         .DestroyContext = glx::DestroyContext,
                         .SwapBuffers = glx::SwapBuffers,
                         .GetWindowSize = glx::GetWindowSize,
                         .GetProcAddress = glx::GetProcAddress,
#define QUOR_OGL10_SYSTEM(result, name, params) .name = gl##name,
                         QUOR_OGL10_ENTRY_POINTS(QUOR_OGL10_SYSTEM)
#undef QUOR_OGL10_SYSTEM
};

} // namespace

Api SystemApi() { return kSystemApi; }

// constinit rejects an initial value that needs code at start-up, so constructors elsewhere can't
// meet null pointers here.
constinit Api api = kSystemApi;

} // namespace quor::ogl10
