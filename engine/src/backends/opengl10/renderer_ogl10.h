#pragma once

#include "quor/renderer.h"

namespace quor {

// OpenGL 1.x fixed-function renderer on a GLX context.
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
    uint32_t CreateTexture(const uint32_t width, const uint32_t height, const bool filtered,
                           const bool clamp) override;
    void UpdateTexture(uint32_t id, Sprite* spr) override;
    void ReadTexture(uint32_t id, Sprite* spr) override;
    uint32_t DeleteTexture(const uint32_t id) override;
    void ApplyTexture(uint32_t id) override;
    void UpdateViewport(const v_2d<int>& pos, const v_2d<int>& size) override;
    void ClearBuffer(Pixel p, bool bDepth) override;
};

} // namespace quor
