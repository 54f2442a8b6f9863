#pragma once

// Every GLX call the engine makes, for the X11 platform and both OpenGL
// renderers. No X or GL header here: `display` is a Display*, `visual` an
// XVisualInfo*, `context` a GLXContext, windows and drawables are X ids.

namespace quor::glx {

using ProcAddress = void (*)();

// The visual the window is made with: RGBA, a 24-bit depth buffer, double
// buffered. Null when the display offers none; free it with FreeVisual.
void* ChooseVisual(void* display);
void FreeVisual(void* visual);

// A context of whatever version the driver gives for that visual.
void* CreateContext(void* display, void* visual);
// An OpenGL 3.3 core context for the visual's frame-buffer configuration, or
// null when the system cannot make one (a refusal is no X error that ends
// the process).
void* CreateCore33Context(void* display, void* visual);

bool MakeCurrent(void* display, unsigned long drawable, void* context);
void DestroyContext(void* display, void* context);
void SwapBuffers(void* display, unsigned long drawable);
void GetWindowSize(void* display, unsigned long window, int* width, int* height);
ProcAddress GetProcAddress(const char* name);

// Asks for that swap interval; false when the system offers no way to.
bool SetSwapInterval(void* display, unsigned long drawable, int interval);

} // namespace quor::glx
