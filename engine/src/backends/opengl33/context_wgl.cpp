// The shader renderer's context on Windows: an OpenGL 3.3 core context made
// through WGL_ARB_create_context for the window's device context (handed over
// as `display`), and the GL entry points looked up in it.

#include "backends/win32/windows_lean.h"

#include <cstdint>
#include <cstring>

#include "backends/opengl33/gl_api.h"
#include "backends/wgl/wgl_context.h"

namespace quor::ogl33 {

namespace {

using CreateContextAttribsFn = HGLRC(WINAPI*)(HDC, HGLRC, const int*);
using SwapIntervalFn = BOOL(WINAPI*)(int);
using GetExtensionsFn = const char*(WINAPI*)(HDC);

constexpr int kMajorVersion = 0x2091, kMinorVersion = 0x2092, kProfileMask = 0x9126, kCoreProfileBit = 0x0001;

// wglGetProcAddress knows only what came after GL 1.1 (and some drivers say
// so with small numbers rather than null); the rest is opengl32.dll's own.
void* Lookup(const char* name) {
    void* p = reinterpret_cast<void*>(wglGetProcAddress(name));
    const auto v = reinterpret_cast<intptr_t>(p);
    if (v >= -1 && v <= 3) p = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"opengl32.dll"), name));
    return p;
}

bool HasExtension(HDC dc, const char* name) {
    auto get = reinterpret_cast<GetExtensionsFn>(Lookup("wglGetExtensionsStringARB"));
    const char* list = get != nullptr ? get(dc) : nullptr;
    const size_t n = std::strlen(name);
    for (const char* p = list; p != nullptr && (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

void* CreateCore33(void* display, void*) {
    HDC dc = static_cast<HDC>(display);
    if (dc == nullptr) return nullptr;
    // The creation call is an extension: it is found through a context of
    // the old kind, made current for the look-up only.
    HGLRC helper = wglCreateContext(dc);
    if (helper == nullptr) return nullptr;
    HGLRC made = nullptr;
    if (wglMakeCurrent(dc, helper)) {
        auto create = reinterpret_cast<CreateContextAttribsFn>(Lookup("wglCreateContextAttribsARB"));
        if (create != nullptr && HasExtension(dc, "WGL_ARB_create_context_profile")) {
            const int attribs[] = {kMajorVersion, 3, kMinorVersion, 3, kProfileMask, kCoreProfileBit, 0};
            made = create(dc, nullptr, attribs);
        }
        wglMakeCurrent(nullptr, nullptr);
    }
    wglDeleteContext(helper);
    return made;
}

bool SetSwapInterval(void*, unsigned long, int interval) {
    auto fn = reinterpret_cast<SwapIntervalFn>(Lookup("wglSwapIntervalEXT"));
    return fn != nullptr && fn(interval) == TRUE;
}

ProcAddress LookupEntryPoint(const char* name) { return reinterpret_cast<ProcAddress>(Lookup(name)); }

bool LoadApi(Api& t) { return LoadEntryPoints(t, LookupEntryPoint); }

} // namespace

constinit Api api{};

constinit Context context{
    .Create = CreateCore33,
    .MakeCurrent = wgl::MakeCurrent,
    .Destroy = wgl::DestroyContext,
    .SwapBuffers = wgl::SwapBuffers,
    .GetWindowSize = wgl::GetWindowSize,
    .SetSwapInterval = SetSwapInterval,
    .LoadApi = LoadApi,
    .sShaderVersion = "#version 330 core\n",
};

} // namespace quor::ogl33
