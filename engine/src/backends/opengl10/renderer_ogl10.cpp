/*
 * Draws layers and decals with immediate-mode OpenGL, its GL 1.x calls going through the table
 * api. CreateDevice must succeed before anything is drawn, and a non-null glContext marks a live
 * device until DestroyDevice. In a frame, PrepareDrawing sets up blending, DrawLayerQuad and
 * DrawDecal send vertices, and DisplayFrame swaps the buffers. Uploads and layer quads act on
 * whichever texture is bound, so ApplyTexture has to come before them. nActiveDecalMode remembers
 * the decal mode last set, to spare repeated blend calls.
 */
#include "backends/opengl10/renderer_ogl10.h"

#include <algorithm>
#include <iostream>

#ifdef _WIN32
#include "backends/win32/windows_lean.h"
#include <GL/gl.h>
#else
#include <GL/gl.h>
#include <GL/glx.h>
#endif

#include "backends/gl_shared.h"
#include "backends/opengl10/gl_api.h"
#include "quor/sprite.h"

namespace quor {

namespace {

using ogl10::api;

// Looked up by name when the device is created: not every GL library has it.
#ifdef _WIN32
using SwapIntervalFn = BOOL(WINAPI*)(int);
constexpr const char* kSwapIntervalName = "wglSwapIntervalEXT";
#else
using SwapIntervalFn = void (*)(Display*, GLXDrawable, int);
constexpr const char* kSwapIntervalName = "glXSwapIntervalEXT";
#endif
SwapIntervalFn glSwapIntervalEXT = nullptr;

using glshared::kDecalBlend;
constexpr int kBlendModes = glshared::kDecalModes;
QUOR_GLSHARED_CHECK_AGAINST_GL_HEADER();

} // namespace

void Renderer_OGL10::PrepareDevice() {}

ResultCode Renderer_OGL10::CreateDevice(std::vector<void*> params, bool /*bFullScreen*/, bool bVSYNC) {
    // The entries are the display, a pointer to the window's id and the visual; the visual alone
    // may be null here.
    if (params.size() < 3 || params[0] == nullptr || params[1] == nullptr) {
        std::cerr << "Lumenforge: no window to draw in\n";
        return FAIL;
    }
    ptrDisplay = params[0];
    // The pointer is kept, not the id, and is read again at each DisplayFrame, so what it points
    // to must outlive the device.
    ptrWindow = static_cast<const unsigned long*>(params[1]);
    ptrVisualInfo = params[2];

    // Without a current context every GL call below would silently do nothing
    // and the window would stay blank: report it instead.
    glContext = api.CreateContext(ptrDisplay, ptrVisualInfo);
    if (glContext == nullptr) {
        std::cerr << "Lumenforge: could not create an OpenGL context\n";
        return FAIL;
    }
    if (!api.MakeCurrent(ptrDisplay, *ptrWindow, glContext)) {
        std::cerr << "Lumenforge: could not make the OpenGL context current\n";
        api.DestroyContext(ptrDisplay, glContext);
        // Back to null, so that DestroyDevice and DisplayFrame see no device after a failed start.
        glContext = nullptr;
        return FAIL;
    }

    glshared::ViewportToWindow(api.GetWindowSize, api.Viewport, ptrDisplay, *ptrWindow);

    glSwapIntervalEXT = nullptr;
    // Looked up only now because WGL finds extension functions only while a context is current.
    glSwapIntervalEXT = reinterpret_cast<SwapIntervalFn>(api.GetProcAddress(kSwapIntervalName));

    if (glSwapIntervalEXT == nullptr && !bVSYNC) glshared::NoteSwapIntervalMissing();
    // An interval of 0 swaps without waiting for the display's refresh. With bVSYNC set no call is
    // made and the driver's own default stands.
    if (glSwapIntervalEXT != nullptr && !bVSYNC)
#ifdef _WIN32
        glSwapIntervalEXT(0);
#else
        glSwapIntervalEXT(static_cast<Display*>(ptrDisplay), *ptrWindow, 0);
#endif

    api.Enable(GL_TEXTURE_2D);
    api.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    return OK;
}

ResultCode Renderer_OGL10::DestroyDevice() {
    if (glContext == nullptr) return OK;
    // Released first, since GLX puts off destroying a context that is still current.
    api.MakeCurrent(ptrDisplay, 0, nullptr);
    api.DestroyContext(ptrDisplay, glContext);
    glContext = nullptr;
    // A new context starts with GL's default blend state.
    nActiveDecalMode = DecalMode(-1);
    return OK;
}

void Renderer_OGL10::DisplayFrame() {
    // Before the device exists there is no window to present, and after it is
    // gone the platform may have closed the display.
    if (glContext == nullptr) return;
    api.SwapBuffers(ptrDisplay, *ptrWindow);
}

void Renderer_OGL10::PrepareDrawing() {
    api.Enable(GL_BLEND);
    nActiveDecalMode = DecalMode::NORMAL;
    api.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// A mode outside the table leaves GL's blend function as it was, but is still remembered as the
// active one.
void Renderer_OGL10::SetDecalMode(const DecalMode& mode) {
    if (mode == nActiveDecalMode) return;
    const int m = int(mode);
    if (m >= 0 && m < kBlendModes) api.BlendFunc(kDecalBlend[m].src, kDecalBlend[m].dst);
    nActiveDecalMode = mode;
}

void Renderer_OGL10::DrawLayerQuad(const v_2d<float>& offset, const v_2d<float>& scale, const Pixel tint) {
    api.Begin(GL_QUADS);
    api.Color4ub(tint.r, tint.g, tint.b, tint.a);
    // Texture v runs downwards while clip space y runs upwards, so the bottom corners take the
    // larger v: with offset (0, 0) and scale (1, 1) the bottom left corner gets (0, 1) and the top
    // left (0, 0).
    api.TexCoord2f(offset.x, offset.y + scale.y);
    api.Vertex3f(-1.0f, -1.0f, 0.0f);
    api.TexCoord2f(offset.x, offset.y);
    api.Vertex3f(-1.0f, 1.0f, 0.0f);
    api.TexCoord2f(offset.x + scale.x, offset.y);
    api.Vertex3f(1.0f, 1.0f, 0.0f);
    api.TexCoord2f(offset.x + scale.x, offset.y + scale.y);
    api.Vertex3f(1.0f, -1.0f, 0.0f);
    api.End();
}

void Renderer_OGL10::DrawDecal(const DecalInstance& decal) {
    SetDecalMode(decal.mode);
    // Without a decal texture 0 is bound; as long as that has no image, GL draws the plain tint.
    // Binding has to happen before Begin, as GL refuses it between Begin and End.
    api.BindTexture(GL_TEXTURE_2D, decal.decal != nullptr ? GLuint(decal.decal->id) : 0u);

    if (decal.depth) api.Enable(GL_DEPTH_TEST);

    const GLenum primitive = glshared::DecalPrimitive(nActiveDecalMode, decal.structure);

    api.Begin(primitive);
    for (uint32_t i = 0; i < decal.points; ++i) {
        const Pixel& c = decal.tint[i];
        api.Color4ub(c.r, c.g, c.b, c.a);
        // The fourth coordinate is GL's q, by which s and t are divided at each fragment, so uv
        // must arrive already multiplied by w: a u of 0.25 with w 0.5 samples at 0.5.
        api.TexCoord4f(decal.uv[i].x, decal.uv[i].y, 0.0f, decal.w[i]);
        if (decal.depth)
            api.Vertex3f(decal.pos[i].x, decal.pos[i].y, decal.z[i]);
        else
            api.Vertex2f(decal.pos[i].x, decal.pos[i].y);
    }
    api.End();

    // Depth testing is on for this decal alone, so later flat ones are not hidden by depths
    // already stored.
    if (decal.depth) api.Disable(GL_DEPTH_TEST);
}

// Makes the name and its sampling state but no storage, which is why the size goes unused;
// UpdateTexture supplies the image. The new texture is left bound.
uint32_t Renderer_OGL10::CreateTexture(const uint32_t /*width*/, const uint32_t /*height*/, const bool filtered,
                                       const bool clamp) {
    GLuint id = 0;
    api.GenTextures(1, &id);
    api.BindTexture(GL_TEXTURE_2D, id);
    if (filtered) {
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    const GLint wrap = clamp ? GL_CLAMP : GL_REPEAT;
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Texel and vertex colour are multiplied, which is how tints work: a tint channel of 128
    // roughly halves the texel's.
    api.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return id;
}

// Writes to the bound texture, not to the id passed in. The image is specified anew at the
// sprite's current size, so that may differ from the last upload.
void Renderer_OGL10::UpdateTexture(uint32_t /*id*/, Sprite* spr) {
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, spr->width, spr->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, spr->GetData());
}

void Renderer_OGL10::ReadTexture(uint32_t /*id*/, Sprite* spr) {
    api.ReadPixels(0, 0, spr->width, spr->height, GL_RGBA, GL_UNSIGNED_BYTE, spr->GetData());
}

ResultCode Renderer_OGL10::ReadFrame(const v_2d<int>& pos, const v_2d<int>& size, Sprite* spr) {
    if (spr == nullptr || glContext == nullptr || size.x <= 0 || size.y <= 0) return FAIL;
    spr->SetSize(size.x, size.y);
    // ReadPixels writes four bytes a pixel for the whole rectangle, 8192 for 64 by 32, and would
    // run past a sprite that did not take the size.
    if (spr->width != size.x || spr->height != size.y) return FAIL;
    api.ReadPixels(pos.x, pos.y, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, spr->GetData());

    // GL delivers the bottom row first, and pos.y above likewise counts from the window's bottom
    // edge.
    glshared::FrameRowsTopFirst(spr->GetData(), size_t(size.x), size_t(size.y));
    return OK;
}

uint32_t Renderer_OGL10::DeleteTexture(const uint32_t id) {
    // Textures still held when the device goes are destroyed with its context, so a late call only
    // returns the id.
    if (glContext != nullptr) {
        const GLuint name = id;
        api.DeleteTextures(1, &name);
    }
    return id;
}

void Renderer_OGL10::ApplyTexture(uint32_t id) { api.BindTexture(GL_TEXTURE_2D, id); }

void Renderer_OGL10::UpdateViewport(const v_2d<int>& pos, const v_2d<int>& size) {
    api.Viewport(pos.x, pos.y, size.x, size.y);
}

// Channels are scaled from 0..255 to GL's 0..1, so 51 becomes 0.2.
void Renderer_OGL10::ClearBuffer(Pixel p, bool bDepth) {
    api.ClearColor(float(p.r) / 255.0f, float(p.g) / 255.0f, float(p.b) / 255.0f, float(p.a) / 255.0f);
    api.Clear(GL_COLOR_BUFFER_BIT);
    if (bDepth) api.Clear(GL_DEPTH_BUFFER_BIT);
}

} // namespace quor
