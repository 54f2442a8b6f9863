#pragma once

// Every GL entry point and every context call the shader renderer makes,
// gathered in two tables of plain function pointers. The renderer only calls
// through them, so a test can put recording tables in their place, and a port
// to OpenGL ES 3 / WebGL 2 fills them from its own headers and context: the
// renderer's source stays the same. No GL or window-system header is needed
// here; handles are opaque and the types are the plain ones GL's typedefs name.

#include <cstddef>

namespace quor::ogl33 {

struct Api {
    void (*Viewport)(int x, int y, int width, int height);
    void (*ClearColor)(float r, float g, float b, float a);
    void (*Clear)(unsigned int mask);
    void (*Enable)(unsigned int cap);
    void (*Disable)(unsigned int cap);
    void (*BlendFunc)(unsigned int sfactor, unsigned int dfactor);

    void (*GenTextures)(int n, unsigned int* textures);
    void (*BindTexture)(unsigned int target, unsigned int texture);
    void (*DeleteTextures)(int n, const unsigned int* textures);
    void (*TexParameteri)(unsigned int target, unsigned int pname, int param);
    void (*TexImage2D)(unsigned int target, int level, int internalformat, int width, int height, int border,
                       unsigned int format, unsigned int type, const void* pixels);
    void (*TexSubImage2D)(unsigned int target, int level, int x, int y, int width, int height, unsigned int format,
                          unsigned int type, const void* pixels);
    void (*ReadPixels)(int x, int y, int width, int height, unsigned int format, unsigned int type, void* pixels);

    void (*GenBuffers)(int n, unsigned int* buffers);
    void (*BindBuffer)(unsigned int target, unsigned int buffer);
    void (*BufferData)(unsigned int target, std::ptrdiff_t size, const void* data, unsigned int usage);
    void (*DeleteBuffers)(int n, const unsigned int* buffers);
    void (*GenVertexArrays)(int n, unsigned int* arrays);
    void (*BindVertexArray)(unsigned int array);
    void (*DeleteVertexArrays)(int n, const unsigned int* arrays);
    void (*EnableVertexAttribArray)(unsigned int index);
    void (*VertexAttribPointer)(unsigned int index, int size, unsigned int type, unsigned char normalized, int stride,
                                const void* pointer);
    void (*DrawElements)(unsigned int mode, int count, unsigned int type, const void* indices);

    unsigned int (*CreateShader)(unsigned int type);
    void (*ShaderSource)(unsigned int shader, int count, const char* const* strings, const int* lengths);
    void (*CompileShader)(unsigned int shader);
    void (*GetShaderiv)(unsigned int shader, unsigned int pname, int* params);
    void (*GetShaderInfoLog)(unsigned int shader, int size, int* length, char* log);
    void (*DeleteShader)(unsigned int shader);
    unsigned int (*CreateProgram)();
    void (*AttachShader)(unsigned int program, unsigned int shader);
    void (*LinkProgram)(unsigned int program);
    void (*GetProgramiv)(unsigned int program, unsigned int pname, int* params);
    void (*GetProgramInfoLog)(unsigned int program, int size, int* length, char* log);
    void (*UseProgram)(unsigned int program);
    void (*DeleteProgram)(unsigned int program);
    int (*GetUniformLocation)(unsigned int program, const char* name);
    void (*Uniform1i)(int location, int value);

    // Desktop GL only; OpenGL ES 3 restarts primitives at the all-ones index
    // by itself, so a port leaves this null.
    void (*PrimitiveRestartIndex)(unsigned int index);
};

// The context: made for the platform's window, current on the engine thread.
// `display` is what the platform hands over first (a Display* under X11),
// `visual` its third handle, windows and drawables are X ids.
struct Context {
    // An OpenGL 3.3 core context, or null when the system cannot make one.
    void* (*Create)(void* display, void* visual);
    bool (*MakeCurrent)(void* display, unsigned long drawable, void* context);
    void (*Destroy)(void* display, void* context);
    void (*SwapBuffers)(void* display, unsigned long drawable);
    void (*GetWindowSize)(void* display, unsigned long window, int* width, int* height);
    // Asks for that swap interval; false when the system cannot set one.
    bool (*SetSwapInterval)(void* display, unsigned long drawable, int interval);
    // Fills the table with the current context's entry points; false when
    // one is missing.
    bool (*LoadApi)(Api& table);
    // The first line of the shaders: the language version they compile as.
    const char* sShaderVersion;
};

// What the renderer calls: `context` starts as the system's, `api` is filled
// by context.LoadApi once a context is current.
extern Api api;
extern Context context;

} // namespace quor::ogl33
