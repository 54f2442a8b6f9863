#pragma once

// The GL, GLX and Xlib entry points the OpenGL 1.0 renderer calls, gathered in
// one table of plain function pointers. The renderer only ever calls through
// `api`, so a test can swap in a recording table and check the exact call
// sequence without a display or a driver. No X or GL header is needed here:
// handles are opaque and the types are the plain ones GL's typedefs name.

namespace quor::ogl10 {

using ProcAddress = void (*)();

struct Api {
    // GLX and Xlib; `display` is a Display*, `visual` an XVisualInfo*,
    // `context` a GLXContext, windows and drawables are X ids.
    void* (*CreateContext)(void* display, void* visual);
    bool (*MakeCurrent)(void* display, unsigned long drawable, void* context);
    void (*DestroyContext)(void* display, void* context);
    void (*SwapBuffers)(void* display, unsigned long drawable);
    void (*GetWindowSize)(void* display, unsigned long window, int* width, int* height);
    ProcAddress (*GetProcAddress)(const char* name);

    // OpenGL 1.x fixed function.
    void (*Viewport)(int x, int y, int width, int height);
    void (*ClearColor)(float r, float g, float b, float a);
    void (*Clear)(unsigned int mask);
    void (*Enable)(unsigned int cap);
    void (*Disable)(unsigned int cap);
    void (*Hint)(unsigned int target, unsigned int mode);
    void (*BlendFunc)(unsigned int sfactor, unsigned int dfactor);
    void (*Begin)(unsigned int mode);
    void (*End)();
    void (*Color4ub)(unsigned char r, unsigned char g, unsigned char b, unsigned char a);
    void (*TexCoord2f)(float s, float t);
    void (*TexCoord4f)(float s, float t, float r, float q);
    void (*Vertex2f)(float x, float y);
    void (*Vertex3f)(float x, float y, float z);
    void (*GenTextures)(int n, unsigned int* textures);
    void (*BindTexture)(unsigned int target, unsigned int texture);
    void (*DeleteTextures)(int n, const unsigned int* textures);
    void (*TexParameteri)(unsigned int target, unsigned int pname, int param);
    void (*TexEnvf)(unsigned int target, unsigned int pname, float param);
    void (*TexImage2D)(unsigned int target, int level, int internalformat, int width, int height, int border,
                       unsigned int format, unsigned int type, const void* pixels);
    void (*ReadPixels)(int x, int y, int width, int height, unsigned int format, unsigned int type, void* pixels);
};

// The system's GL and GLX.
Api SystemApi();

// What the renderer calls; starts as SystemApi().
extern Api api;

} // namespace quor::ogl10
