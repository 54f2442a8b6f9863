#pragma once

#include "quor/renderer.h"

namespace quor {

// OpenGL 1.x fixed-function renderer on a GLX context. Everything is drawn in
// immediate mode straight in normalised device coordinates; no matrices.
//
// X and GL types stay out of this header (X defines macros such as None and
// Bool), so the handles are kept opaque here and cast in the .cpp.
//
// A decal instance with the LINE structure in a mode other than WIREFRAME is
// drawn as a line strip through its points, in order; in WIREFRAME every
// structure is drawn as a closed line loop.
class Renderer_OGL10 : public Renderer {
public:
    void PrepareDevice() override;
    ResultCode CreateDevice(std::vector<void*> params, bool bFullScreen, bool bVSYNC) override;
    ResultCode DestroyDevice() override;
    void DisplayFrame() override;
    void PrepareDrawing() override;
    void SetDecalMode(const DecalMode& mode) override;
    void DrawLayerQuad(const v_2d<float>& offset, const v_2d<float>& scale, const Pixel tint) override;
    void DrawDecal(const DecalInstance& decal) override;
    uint32_t CreateTexture(const uint32_t width, const uint32_t height, const bool filtered, const bool clamp) override;
    void UpdateTexture(uint32_t id, Sprite* spr) override;
    void ReadTexture(uint32_t id, Sprite* spr) override;
    // Reads the back buffer (the frame not yet shown). The window shows no
    // transparency, so every pixel read comes back opaque.
    ResultCode ReadFrame(const v_2d<int>& pos, const v_2d<int>& size, Sprite* spr) override;
    // Does nothing once the device is gone: the context took its textures with it.
    uint32_t DeleteTexture(const uint32_t id) override;
    void ApplyTexture(uint32_t id) override;
    void UpdateViewport(const v_2d<int>& pos, const v_2d<int>& size) override;
    void ClearBuffer(Pixel p, bool bDepth) override;
    bool HasDevice() const override { return glContext != nullptr; }

protected:
    void* glContext = nullptr;                  // GLXContext
    DecalMode nActiveDecalMode = DecalMode(-1); // blend state currently set in GL
    void* ptrDisplay = nullptr;                 // Display*
    const unsigned long* ptrWindow = nullptr;   // the platform's window id, read on every use
    void* ptrVisualInfo = nullptr;              // XVisualInfo*
};

} // namespace quor
