/*
 * Turns opaque handles back into X and GLX types and passes them on to GLX. A visual is chosen
 * first; the window and the context are made from it, and the context has to be current before GL
 * calls can draw. The core 3.3 path first checks for the extension and finds the configuration
 * behind the visual, then catches a refusal through a temporary X error handler that sets a shared
 * flag.
 */
#include "backends/glx/glx_context.h"

#include <cstring>

#include <GL/glx.h>

namespace quor::glx {

namespace {

Display* AsDisplay(void* p) { return static_cast<Display*>(p); }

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
    // Only a whole word counts: "GLX_ARB_create_context" found inside
    // "GLX_ARB_create_context_profile" is followed by '_', so the search goes on behind it. A null
    // list gives false.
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
    // Frees only the array; the handle picked from it stays usable.
    if (configs != nullptr) XFree(configs);
    return found;
}

} // namespace

void* ChooseVisual(void* display) {
    // GLX_RGBA and GLX_DOUBLEBUFFER stand alone here, while GLX_DEPTH_SIZE takes the value after
    // it as a minimum.
    GLint attribs[] = {GLX_RGBA, GLX_DEPTH_SIZE, 24, GLX_DOUBLEBUFFER, None};
    return glXChooseVisual(AsDisplay(display), 0, attribs);
}

void FreeVisual(void* visual) {
    if (visual != nullptr) XFree(visual);
}

void* CreateContext(void* display, void* visual) {
    return glXCreateContext(AsDisplay(display), static_cast<XVisualInfo*>(visual), nullptr, GL_TRUE);
}

void* CreateCore33Context(void* displayHandle, void* visualHandle) {
    auto* display = AsDisplay(displayHandle);
    auto* visual = static_cast<XVisualInfo*>(visualHandle);
    if (display == nullptr || visual == nullptr) return nullptr;
    // Tested before the lookup, because glXGetProcAddress may return a pointer even for a function
    // the driver does not support.
    if (!HasExtension(display, visual->screen, "GLX_ARB_create_context_profile")) return nullptr;
    auto create = reinterpret_cast<CreateContextAttribsFn>(GetProcAddress("glXCreateContextAttribsARB"));
    GLXFBConfig config = ConfigOfVisual(display, visual);
    if (create == nullptr || config == nullptr) return nullptr;

    const int attribs[] = {
        GLX_CONTEXT_MAJOR_VERSION_ARB,    3,   GLX_CONTEXT_MINOR_VERSION_ARB, 3, GLX_CONTEXT_PROFILE_MASK_ARB,
        GLX_CONTEXT_CORE_PROFILE_BIT_ARB, None};
    // Flushes out errors of earlier requests while the previous handler is still in place, so they
    // are not taken for a refused context.
    XSync(display, False);
    bXErrorSeen = false;
    auto* previous = XSetErrorHandler(NoteXError);
    GLXContext context = create(display, config, nullptr, True, attribs);
    // Waits until the server has answered the creation request; otherwise its error could arrive
    // after the previous handler is back.
    XSync(display, False);
    XSetErrorHandler(previous);
    // A handle can come back although the server refused the request, so the flag decides and the
    // handle is given up.
    if (bXErrorSeen && context != nullptr) {
        glXDestroyContext(display, context);
        context = nullptr;
    }
    return context;
}

bool MakeCurrent(void* display, unsigned long drawable, void* context) {
    return glXMakeCurrent(AsDisplay(display), drawable, static_cast<GLXContext>(context)) == True;
}

void DestroyContext(void* display, void* context) {
    glXDestroyContext(AsDisplay(display), static_cast<GLXContext>(context));
}

void SwapBuffers(void* display, unsigned long drawable) { glXSwapBuffers(AsDisplay(display), drawable); }

void GetWindowSize(void* display, unsigned long window, int* width, int* height) {
    // Zeroed so that the sizes copied out are defined even if the call fills in nothing.
    XWindowAttributes attribs{};
    XGetWindowAttributes(AsDisplay(display), window, &attribs);
    *width = attribs.width;
    *height = attribs.height;
}

ProcAddress GetProcAddress(const char* name) { return glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)); }

bool SetSwapInterval(void* display, unsigned long drawable, int interval) {
    auto fn = reinterpret_cast<SwapIntervalFn>(GetProcAddress("glXSwapIntervalEXT"));
    if (fn == nullptr) return false;
    fn(AsDisplay(display), drawable, interval);
    return true;
}

} // namespace quor::glx
