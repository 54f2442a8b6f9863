// The shader renderer's context under X11: an OpenGL 3.3 core context made
// through GLX for the platform's visual, and the GL entry points looked up in it.

#include "backends/glx/glx_context.h"
#include "backends/opengl33/gl_api.h"

namespace quor::ogl33 {

namespace {

bool LoadApi(Api& t) { return LoadEntryPoints(t, glx::GetProcAddress); }

} // namespace

constinit Api api{};

constinit Context context{
    .Create = glx::CreateCore33Context,
    .MakeCurrent = glx::MakeCurrent,
    .Destroy = glx::DestroyContext,
    .SwapBuffers = glx::SwapBuffers,
    .GetWindowSize = glx::GetWindowSize,
    .SetSwapInterval = glx::SetSwapInterval,
    .LoadApi = LoadApi,
    .sShaderVersion = "#version 330 core\n",
};

} // namespace quor::ogl33
