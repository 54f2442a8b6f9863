#pragma once

// Every GL entry point and every context call the shader renderer makes,
// gathered in two tables of plain function pointers. The renderer only calls
// through them, so a test can put recording tables in their place, and a port
// to OpenGL ES 3 / WebGL 2 fills them from its own headers and context: the
// renderer's source stays the same. No GL or window-system header is needed
// here; handles are opaque and the types are the plain ones GL's typedefs name.

#include <cstddef>

namespace quor::ogl33 {

// Every entry point once, in table order: X(result, name without "gl",
// (parameters)). Adding one is one line here plus its use; the table, the
// contexts' loaders and the tests' stand-ins are all made from this list.
#define QUOR_OGL33_ENTRY_POINTS(X)                                                                                   \
    X(void, Viewport, (int x, int y, int width, int height))                                                         \
    X(void, ClearColor, (float r, float g, float b, float a))                                                        \
    X(void, Clear, (unsigned int mask))                                                                              \
    X(void, Enable, (unsigned int cap))                                                                              \
    X(void, Disable, (unsigned int cap))                                                                             \
    X(void, BlendFunc, (unsigned int sfactor, unsigned int dfactor))                                                 \
    X(void, GenTextures, (int n, unsigned int* textures))                                                            \
    X(void, BindTexture, (unsigned int target, unsigned int texture))                                                \
    X(void, DeleteTextures, (int n, const unsigned int* textures))                                                   \
    X(void, TexParameteri, (unsigned int target, unsigned int pname, int param))                                     \
    X(void, TexImage2D,                                                                                              \
      (unsigned int target, int level, int internalformat, int width, int height, int border, unsigned int format,   \
       unsigned int type, const void* pixels))                                                                       \
    X(void, TexSubImage2D,                                                                                           \
      (unsigned int target, int level, int x, int y, int width, int height, unsigned int format, unsigned int type,  \
       const void* pixels))                                                                                          \
    X(void, ReadPixels, (int x, int y, int width, int height, unsigned int format, unsigned int type, void* pixels)) \
    X(void, GenBuffers, (int n, unsigned int* buffers))                                                              \
    X(void, BindBuffer, (unsigned int target, unsigned int buffer))                                                  \
    X(void, BufferData, (unsigned int target, std::ptrdiff_t size, const void* data, unsigned int usage))            \
    X(void, DeleteBuffers, (int n, const unsigned int* buffers))                                                     \
    X(void, GenVertexArrays, (int n, unsigned int* arrays))                                                          \
    X(void, BindVertexArray, (unsigned int array))                                                                   \
    X(void, DeleteVertexArrays, (int n, const unsigned int* arrays))                                                 \
    X(void, EnableVertexAttribArray, (unsigned int index))                                                           \
    X(void, VertexAttribPointer,                                                                                     \
      (unsigned int index, int size, unsigned int type, unsigned char normalized, int stride, const void* pointer))  \
    X(void, DrawElements, (unsigned int mode, int count, unsigned int type, const void* indices))                    \
    X(unsigned int, CreateShader, (unsigned int type))                                                               \
    X(void, ShaderSource, (unsigned int shader, int count, const char* const* strings, const int* lengths))          \
    X(void, CompileShader, (unsigned int shader))                                                                    \
    X(void, GetShaderiv, (unsigned int shader, unsigned int pname, int* params))                                     \
    X(void, GetShaderInfoLog, (unsigned int shader, int size, int* length, char* log))                               \
    X(void, DeleteShader, (unsigned int shader))                                                                     \
    X(unsigned int, CreateProgram, ())                                                                               \
    X(void, AttachShader, (unsigned int program, unsigned int shader))                                               \
    X(void, LinkProgram, (unsigned int program))                                                                     \
    X(void, GetProgramiv, (unsigned int program, unsigned int pname, int* params))                                   \
    X(void, GetProgramInfoLog, (unsigned int program, int size, int* length, char* log))                             \
    X(void, UseProgram, (unsigned int program))                                                                      \
    X(void, DeleteProgram, (unsigned int program))                                                                   \
    X(int, GetUniformLocation, (unsigned int program, const char* name))                                             \
    X(void, Uniform1i, (int location, int value))                                                                    \
    X(void, BufferSubData, (unsigned int target, std::ptrdiff_t offset, std::ptrdiff_t size, const void* data))      \
    X(void, VertexAttribDivisor, (unsigned int index, unsigned int divisor))                                         \
    X(void, DrawArraysInstanced, (unsigned int mode, int first, int count, int instances))

// Desktop GL only; OpenGL ES 3 restarts primitives at the all-ones index by
// itself, and WebGL 2 has no buffer mapping (uploads go through
// BufferSubData), so a port leaves these null and the renderer does without.
// The renderer's name is asked only to spot a software rasteriser.
#define QUOR_OGL33_DESKTOP_ENTRY_POINTS(X)                                                                             \
    X(void, PrimitiveRestartIndex, (unsigned int index))                                                               \
    X(void*, MapBufferRange, (unsigned int target, std::ptrdiff_t offset, std::ptrdiff_t length, unsigned int access)) \
    X(unsigned char, UnmapBuffer, (unsigned int target))                                                               \
    X(const unsigned char*, GetString, (unsigned int name))

struct Api {
// Parentheses around the arguments would break the declarator.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define QUOR_OGL33_SLOT(result, name, params) result(*name) params = nullptr;
    QUOR_OGL33_ENTRY_POINTS(QUOR_OGL33_SLOT)
    QUOR_OGL33_DESKTOP_ENTRY_POINTS(QUOR_OGL33_SLOT)
#undef QUOR_OGL33_SLOT
};

// Calls visit(slot, "glName", required) for every slot of the table, in order.
template <class Visit>
void ForEachEntryPoint(Api& t, Visit&& visit) {
#define QUOR_OGL33_REQUIRED(result, name, params) visit(t.name, "gl" #name, true);
#define QUOR_OGL33_OPTIONAL(result, name, params) visit(t.name, "gl" #name, false);
    QUOR_OGL33_ENTRY_POINTS(QUOR_OGL33_REQUIRED)
    QUOR_OGL33_DESKTOP_ENTRY_POINTS(QUOR_OGL33_OPTIONAL)
#undef QUOR_OGL33_REQUIRED
#undef QUOR_OGL33_OPTIONAL
}

// The name of the first entry point the renderer cannot do without that the
// table lacks, or null when it has them all.
const char* MissingEntryPoint(Api t);

using ProcAddress = void (*)();

// Fills the table by looking every entry point up by name, as GLX and WGL
// hand them out. False when one the renderer needs is missing.
bool LoadEntryPoints(Api& t, ProcAddress (*lookup)(const char* name));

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
