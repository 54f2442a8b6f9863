#include "backends/opengl10/gl_api.h"

#include <GL/gl.h>
#include <GL/glx.h>

namespace quor::ogl10 {

namespace {

void* SysCreateContext(void* display, void* visual) {
    return glXCreateContext(static_cast<Display*>(display), static_cast<XVisualInfo*>(visual), nullptr, GL_TRUE);
}

bool SysMakeCurrent(void* display, unsigned long drawable, void* context) {
    return glXMakeCurrent(static_cast<Display*>(display), drawable, static_cast<GLXContext>(context)) == True;
}

void SysDestroyContext(void* display, void* context) {
    glXDestroyContext(static_cast<Display*>(display), static_cast<GLXContext>(context));
}

void SysSwapBuffers(void* display, unsigned long drawable) {
    glXSwapBuffers(static_cast<Display*>(display), drawable);
}

void SysGetWindowSize(void* display, unsigned long window, int* width, int* height) {
    XWindowAttributes attribs{};
    XGetWindowAttributes(static_cast<Display*>(display), window, &attribs);
    *width = attribs.width;
    *height = attribs.height;
}

ProcAddress SysGetProcAddress(const char* name) {
    return glXGetProcAddress(reinterpret_cast<const GLubyte*>(name));
}

// Constant-initialised, so the table is ready before any constructor runs.
constexpr Api kSystemApi{
    .CreateContext = SysCreateContext,
    .MakeCurrent = SysMakeCurrent,
    .DestroyContext = SysDestroyContext,
    .SwapBuffers = SysSwapBuffers,
    .GetWindowSize = SysGetWindowSize,
    .GetProcAddress = SysGetProcAddress,
    .Viewport = glViewport,
    .ClearColor = glClearColor,
    .Clear = glClear,
    .Enable = glEnable,
    .Disable = glDisable,
    .Hint = glHint,
    .BlendFunc = glBlendFunc,
    .Begin = glBegin,
    .End = glEnd,
    .Color4ub = glColor4ub,
    .TexCoord2f = glTexCoord2f,
    .TexCoord4f = glTexCoord4f,
    .Vertex2f = glVertex2f,
    .Vertex3f = glVertex3f,
    .GenTextures = glGenTextures,
    .BindTexture = glBindTexture,
    .DeleteTextures = glDeleteTextures,
    .TexParameteri = glTexParameteri,
    .TexEnvf = glTexEnvf,
    .TexImage2D = glTexImage2D,
    .ReadPixels = glReadPixels,
};

} // namespace

Api SystemApi() { return kSystemApi; }

constinit Api api = kSystemApi;

} // namespace quor::ogl10
