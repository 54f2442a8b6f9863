#pragma once

#include "quor/renderer.h"

namespace quor {

// A renderer with no device: it hands out texture ids and accepts every
// drawing call without showing anything. No GL library is touched.
class Renderer_Headless : public Renderer {
public:
    void PrepareDevice() override;
    ResultCode CreateDevice(std::vector<void*> params, bool bFullScreen, bool bVSYNC) override;
    ResultCode DestroyDevice() override;
    void DisplayFrame() override;
    void PrepareDrawing() override;
    void SetDecalMode(const DecalMode& mode) override;
    void DrawLayerQuad(const v_2d<float>& offset, const v_2d<float>& scale, const Pixel tint) override;
    void DrawDecal(const DecalInstance& decal) override;
    // Ids count up from 1 and are never reused.
    uint32_t CreateTexture(const uint32_t width, const uint32_t height, const bool filtered, const bool clamp) override;
    void UpdateTexture(uint32_t id, Sprite* spr) override;
    // There is no frame buffer to read: the sprite keeps its pixels.
    void ReadTexture(uint32_t id, Sprite* spr) override;
    uint32_t DeleteTexture(const uint32_t id) override;
    void ApplyTexture(uint32_t id) override;
    void UpdateViewport(const v_2d<int>& pos, const v_2d<int>& size) override;
    void ClearBuffer(Pixel p, bool bDepth) override;

protected:
    uint32_t nNextTexture = 1;
};

} // namespace quor
