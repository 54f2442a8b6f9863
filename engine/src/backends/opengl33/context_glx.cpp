// The shader renderer's context under X11: an OpenGL 3.3 core context made
// through GLX for the frame-buffer configuration of the platform's visual, and
// the GL entry points looked up in it.

#include <cstring>

#include <GL/glx.h>

#include "backends/opengl33/gl_api.h"

namespace quor::ogl33 {

namespace {

using CreateContextAttribsFn = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
using SwapIntervalFn = void (*)(Display*, GLXDrawable, int);

// A refused context arrives as an X error; without a handler of our own,
// Xlib's default one would end the process.
bool bXErrorSeen = false;
int NoteXError(Display*, XErrorEvent*) {
    bXErrorSeen = true;
    return 0;
}

bool HasExtension(Display* display, int screen, const char* name) {
    const char* list = glXQueryExtensionsString(display, screen);
    const size_t n = std::strlen(name);
    for (const char* p = list; p != nullptr && (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// The configuration whose visual the window was made with.
GLXFBConfig ConfigOfVisual(Display* display, const XVisualInfo* visual) {
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(display, visual->screen, &count);
    GLXFBConfig found = nullptr;
    for (int i = 0; i < count && found == nullptr; ++i) {
        int id = 0;
        if (glXGetFBConfigAttrib(display, configs[i], GLX_VISUAL_ID, &id) == Success &&
            VisualID(id) == visual->visualid)
            found = configs[i];
    }
    if (configs != nullptr) XFree(configs);
    return found;
}

void* CreateCore33(void* displayHandle, void* visualHandle) {
    auto* display = static_cast<Display*>(displayHandle);
    auto* visual = static_cast<XVisualInfo*>(visualHandle);
    if (display == nullptr || visual == nullptr) return nullptr;
    if (!HasExtension(display, visual->screen, "GLX_ARB_create_context_profile")) return nullptr;
    auto create = reinterpret_cast<CreateContextAttribsFn>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    GLXFBConfig config = ConfigOfVisual(display, visual);
    if (create == nullptr || config == nullptr) return nullptr;

    const int attribs[] = {GLX_CONTEXT_MAJOR_VERSION_ARB, 3, GLX_CONTEXT_MINOR_VERSION_ARB, 3,
                           GLX_CONTEXT_PROFILE_MASK_ARB, GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
    XSync(display, False);
    bXErrorSeen = false;
    auto* previous = XSetErrorHandler(NoteXError);
    GLXContext context = create(display, config, nullptr, True, attribs);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (bXErrorSeen && context != nullptr) {
        glXDestroyContext(display, context);
        context = nullptr;
    }
    return context;
}

bool MakeCurrent(void* display, unsigned long drawable, void* context) {
    return glXMakeCurrent(static_cast<Display*>(display), drawable, static_cast<GLXContext>(context)) == True;
}

void Destroy(void* display, void* context) {
    glXDestroyContext(static_cast<Display*>(display), static_cast<GLXContext>(context));
}

void SwapBuffers(void* display, unsigned long drawable) { glXSwapBuffers(static_cast<Display*>(display), drawable); }

void GetWindowSize(void* display, unsigned long window, int* width, int* height) {
    XWindowAttributes attribs{};
    XGetWindowAttributes(static_cast<Display*>(display), window, &attribs);
    *width = attribs.width;
    *height = attribs.height;
}

bool SetSwapInterval(void* display, unsigned long drawable, int interval) {
    auto fn = reinterpret_cast<SwapIntervalFn>(
        glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
    if (fn == nullptr) return false;
    fn(static_cast<Display*>(display), drawable, interval);
    return true;
}

template <class Fn>
bool Load(Fn& slot, const char* name) {
    slot = reinterpret_cast<Fn>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
    return slot != nullptr;
}

bool LoadApi(Api& t) {
    bool ok = true;
    ok &= Load(t.Viewport, "glViewport");
    ok &= Load(t.ClearColor, "glClearColor");
    ok &= Load(t.Clear, "glClear");
    ok &= Load(t.Enable, "glEnable");
    ok &= Load(t.Disable, "glDisable");
    ok &= Load(t.BlendFunc, "glBlendFunc");
    ok &= Load(t.GenTextures, "glGenTextures");
    ok &= Load(t.BindTexture, "glBindTexture");
    ok &= Load(t.DeleteTextures, "glDeleteTextures");
    ok &= Load(t.TexParameteri, "glTexParameteri");
    ok &= Load(t.TexImage2D, "glTexImage2D");
    ok &= Load(t.TexSubImage2D, "glTexSubImage2D");
    ok &= Load(t.ReadPixels, "glReadPixels");
    ok &= Load(t.GenBuffers, "glGenBuffers");
    ok &= Load(t.BindBuffer, "glBindBuffer");
    ok &= Load(t.BufferData, "glBufferData");
    ok &= Load(t.DeleteBuffers, "glDeleteBuffers");
    ok &= Load(t.GenVertexArrays, "glGenVertexArrays");
    ok &= Load(t.BindVertexArray, "glBindVertexArray");
    ok &= Load(t.DeleteVertexArrays, "glDeleteVertexArrays");
    ok &= Load(t.EnableVertexAttribArray, "glEnableVertexAttribArray");
    ok &= Load(t.VertexAttribPointer, "glVertexAttribPointer");
    ok &= Load(t.DrawElements, "glDrawElements");
    ok &= Load(t.CreateShader, "glCreateShader");
    ok &= Load(t.ShaderSource, "glShaderSource");
    ok &= Load(t.CompileShader, "glCompileShader");
    ok &= Load(t.GetShaderiv, "glGetShaderiv");
    ok &= Load(t.GetShaderInfoLog, "glGetShaderInfoLog");
    ok &= Load(t.DeleteShader, "glDeleteShader");
    ok &= Load(t.CreateProgram, "glCreateProgram");
    ok &= Load(t.AttachShader, "glAttachShader");
    ok &= Load(t.LinkProgram, "glLinkProgram");
    ok &= Load(t.GetProgramiv, "glGetProgramiv");
    ok &= Load(t.GetProgramInfoLog, "glGetProgramInfoLog");
    ok &= Load(t.UseProgram, "glUseProgram");
    ok &= Load(t.DeleteProgram, "glDeleteProgram");
    ok &= Load(t.GetUniformLocation, "glGetUniformLocation");
    ok &= Load(t.Uniform1i, "glUniform1i");
    ok &= Load(t.PrimitiveRestartIndex, "glPrimitiveRestartIndex");
    return ok;
}

} // namespace

constinit Api api{};

constinit Context context{
    .Create = CreateCore33,
    .MakeCurrent = MakeCurrent,
    .Destroy = Destroy,
    .SwapBuffers = SwapBuffers,
    .GetWindowSize = GetWindowSize,
    .SetSwapInterval = SetSwapInterval,
    .LoadApi = LoadApi,
    .sShaderVersion = "#version 330 core\n",
};

} // namespace quor::ogl33
