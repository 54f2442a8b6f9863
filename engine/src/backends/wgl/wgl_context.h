#pragma once

// The WGL calls both OpenGL renderers make the same way on Windows. No
// Windows or GL header here: `display` is the window's HDC, `context` an
// HGLRC, and a window id is the HWND's significant 32 bits.

namespace quor::wgl {

bool MakeCurrent(void* display, unsigned long drawable, void* context);
void DestroyContext(void* display, void* context);
void SwapBuffers(void* display, unsigned long drawable);
void GetWindowSize(void* display, unsigned long window, int* width, int* height);

} // namespace quor::wgl
