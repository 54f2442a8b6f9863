// The shader renderer's context in the browser: a WebGL 2 context on the
// page's canvas, and the renderer's GL table filled from OpenGL ES 3, which
// is what WebGL 2 offers. The page shows the canvas when the frame loop gives
// it its turn, so presenting is nothing to do here.

#include <emscripten/html5.h>
#include <GLES3/gl3.h>

#include <cstdint>

#include "backends/opengl33/gl_api.h"

namespace quor::ogl33 {

namespace {

// The platform hands over the canvas's selector where X11 hands the display.
const char* Canvas(void* display) { return static_cast<const char*>(display); }

void* CreateWebGL2(void* display, void*) {
    EmscriptenWebGLContextAttributes attribs;
    emscripten_webgl_init_context_attributes(&attribs);
    attribs.majorVersion = 2;
    attribs.minorVersion = 0;
    attribs.alpha = false; // the window shows no transparency, as on the desktop
    attribs.depth = true;
    attribs.antialias = false;
    attribs.premultipliedAlpha = false;
    attribs.preserveDrawingBuffer = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(Canvas(display), &attribs);
    return handle > 0 ? reinterpret_cast<void*>(intptr_t(handle)) : nullptr;
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE Handle(void* context) {
    return EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(reinterpret_cast<intptr_t>(context));
}

bool MakeCurrent(void*, unsigned long, void* context) {
    return emscripten_webgl_make_context_current(Handle(context)) == EMSCRIPTEN_RESULT_SUCCESS;
}

void Destroy(void*, void* context) { (void)emscripten_webgl_destroy_context(Handle(context)); }

void SwapBuffers(void*, unsigned long) {}

void GetWindowSize(void* display, unsigned long, int* width, int* height) {
    (void)emscripten_get_canvas_element_size(Canvas(display), width, height);
}

// The page paces frames itself (see the browser platform); there is no
// interval to set, and none is in the way.
bool SetSwapInterval(void*, unsigned long, int) { return true; }

// Taken straight from the headers: an entry point OpenGL ES 3 lacks fails
// the build here.
bool LoadApi(Api& t) {
#define QUOR_WEBGL_TAKE(result, name, params) t.name = gl##name;
    QUOR_OGL33_ENTRY_POINTS(QUOR_WEBGL_TAKE)
#undef QUOR_WEBGL_TAKE
#define QUOR_WEBGL_NONE(result, name, params) t.name = nullptr;
    QUOR_OGL33_DESKTOP_ENTRY_POINTS(QUOR_WEBGL_NONE)
#undef QUOR_WEBGL_NONE
    return true;
}

} // namespace

constinit Api api{};

constinit Context context{
    .Create = CreateWebGL2,
    .MakeCurrent = MakeCurrent,
    .Destroy = Destroy,
    .SwapBuffers = SwapBuffers,
    .GetWindowSize = GetWindowSize,
    .SetSwapInterval = SetSwapInterval,
    .LoadApi = LoadApi,
    // GLSL ES 3.00 has no default precision for floats in fragment shaders.
    .sShaderVersion = "#version 300 es\nprecision highp float;\n",
};

} // namespace quor::ogl33
