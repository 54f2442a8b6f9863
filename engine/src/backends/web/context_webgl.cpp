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

bool LoadApi(Api& t) {
    t.Viewport = glViewport;
    t.ClearColor = glClearColor;
    t.Clear = glClear;
    t.Enable = glEnable;
    t.Disable = glDisable;
    t.BlendFunc = glBlendFunc;
    t.GenTextures = glGenTextures;
    t.BindTexture = glBindTexture;
    t.DeleteTextures = glDeleteTextures;
    t.TexParameteri = glTexParameteri;
    t.TexImage2D = glTexImage2D;
    t.TexSubImage2D = glTexSubImage2D;
    t.ReadPixels = glReadPixels;
    t.GenBuffers = glGenBuffers;
    t.BindBuffer = glBindBuffer;
    t.BufferData = glBufferData;
    t.DeleteBuffers = glDeleteBuffers;
    t.GenVertexArrays = glGenVertexArrays;
    t.BindVertexArray = glBindVertexArray;
    t.DeleteVertexArrays = glDeleteVertexArrays;
    t.EnableVertexAttribArray = glEnableVertexAttribArray;
    t.VertexAttribPointer = glVertexAttribPointer;
    t.DrawElements = glDrawElements;
    t.CreateShader = glCreateShader;
    t.ShaderSource = glShaderSource;
    t.CompileShader = glCompileShader;
    t.GetShaderiv = glGetShaderiv;
    t.GetShaderInfoLog = glGetShaderInfoLog;
    t.DeleteShader = glDeleteShader;
    t.CreateProgram = glCreateProgram;
    t.AttachShader = glAttachShader;
    t.LinkProgram = glLinkProgram;
    t.GetProgramiv = glGetProgramiv;
    t.GetProgramInfoLog = glGetProgramInfoLog;
    t.UseProgram = glUseProgram;
    t.DeleteProgram = glDeleteProgram;
    t.GetUniformLocation = glGetUniformLocation;
    t.Uniform1i = glUniform1i;
    // OpenGL ES 3 restarts primitives at the all-ones index by itself.
    t.PrimitiveRestartIndex = nullptr;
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
