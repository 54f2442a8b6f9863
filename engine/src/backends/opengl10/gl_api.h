#pragma once

// The GL, GLX and Xlib entry points the OpenGL 1.0 renderer calls, gathered in
// one table of plain function pointers. The renderer only ever calls through
// `api`, so a test can swap in a recording table and check the exact call
// sequence without a display or a driver. No X or GL header is needed here:
// handles are opaque and the types are the plain ones GL's typedefs name.

namespace quor::ogl10 {

// The OpenGL 1.x fixed-function entry points, each once: X(result, name
// without "gl", (parameters)). The table and the system's filling of it are
// made from this list, so adding one is one line here plus its use.
#define QUOR_OGL10_ENTRY_POINTS(X)                                                                                 \
    X(void, Viewport, (int x, int y, int width, int height))                                                       \
    X(void, ClearColor, (float r, float g, float b, float a))                                                      \
    X(void, Clear, (unsigned int mask))                                                                            \
    X(void, Enable, (unsigned int cap))                                                                            \
    X(void, Disable, (unsigned int cap))                                                                           \
    X(void, Hint, (unsigned int target, unsigned int mode))                                                        \
    X(void, BlendFunc, (unsigned int sfactor, unsigned int dfactor))                                               \
    X(void, Begin, (unsigned int mode))                                                                            \
    X(void, End, ())                                                                                               \
    X(void, Color4ub, (unsigned char r, unsigned char g, unsigned char b, unsigned char a))                        \
    X(void, TexCoord2f, (float s, float t))                                                                        \
    X(void, TexCoord4f, (float s, float t, float r, float q))                                                      \
    X(void, Vertex2f, (float x, float y))                                                                          \
    X(void, Vertex3f, (float x, float y, float z))                                                                 \
    X(void, GenTextures, (int n, unsigned int* textures))                                                          \
    X(void, BindTexture, (unsigned int target, unsigned int texture))                                              \
    X(void, DeleteTextures, (int n, const unsigned int* textures))                                                 \
    X(void, TexParameteri, (unsigned int target, unsigned int pname, int param))                                   \
    X(void, TexEnvf, (unsigned int target, unsigned int pname, float param))                                       \
    X(void, TexImage2D,                                                                                            \
      (unsigned int target, int level, int internalformat, int width, int height, int border, unsigned int format, \
       unsigned int type, const void* pixels))                                                                     \
    X(void, ReadPixels, (int x, int y, int width, int height, unsigned int format, unsigned int type, void* pixels))

using ProcAddress = void (*)();

struct Api {
    // The context, through GLX; `display` is a Display*, `visual` an XVisualInfo*,
    // `context` a GLXContext, windows and drawables are X ids.
    void* (*CreateContext)(void* display, void* visual) = nullptr;
    bool (*MakeCurrent)(void* display, unsigned long drawable, void* context) = nullptr;
    void (*DestroyContext)(void* display, void* context) = nullptr;
    void (*SwapBuffers)(void* display, unsigned long drawable) = nullptr;
    void (*GetWindowSize)(void* display, unsigned long window, int* width, int* height) = nullptr;
    ProcAddress (*GetProcAddress)(const char* name) = nullptr;

    // OpenGL 1.x fixed function.
// Parentheses around the arguments would break the declarator.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define QUOR_OGL10_SLOT(result, name, params) result(*name) params = nullptr;
    QUOR_OGL10_ENTRY_POINTS(QUOR_OGL10_SLOT)
#undef QUOR_OGL10_SLOT
};

// Calls visit(slot, "glName") for every GL slot of the table, in order.
template <class Visit>
void ForEachEntryPoint(Api& t, Visit&& visit) {
#define QUOR_OGL10_VISIT(result, name, params) visit(t.name, "gl" #name);
    QUOR_OGL10_ENTRY_POINTS(QUOR_OGL10_VISIT)
#undef QUOR_OGL10_VISIT
}

// The system's GL and GLX.
Api SystemApi();

// What the renderer calls; starts as SystemApi().
extern Api api;

} // namespace quor::ogl10
