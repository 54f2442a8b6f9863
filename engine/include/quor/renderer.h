#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "quor/decal.h"
#include "quor/pixel.h"
#include "quor/result_code.h"
#include "quor/v_2d.h"

namespace quor {

class Lumenforge;
class Sprite;

// The graphics device: textures, layer quads, decal instances and presenting.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void PrepareDevice() = 0;
    virtual ResultCode CreateDevice(std::vector<void*> params, bool bFullScreen, bool bVSYNC) = 0;
    virtual ResultCode DestroyDevice() = 0;
    virtual void DisplayFrame() = 0;
    virtual void PrepareDrawing() = 0;
    virtual void SetDecalMode(const DecalMode& mode) = 0;
    virtual void DrawLayerQuad(const v_2d<float>& offset, const v_2d<float>& scale, const Pixel tint) = 0;
    virtual void DrawDecal(const DecalInstance& decal) = 0;
    virtual uint32_t CreateTexture(const uint32_t width, const uint32_t height, const bool filtered = false,
                                   const bool clamp = true) = 0;
    virtual void UpdateTexture(uint32_t id, Sprite* spr) = 0;
    virtual void ReadTexture(uint32_t id, Sprite* spr) = 0;
    virtual uint32_t DeleteTexture(const uint32_t id) = 0;
    virtual void ApplyTexture(uint32_t id) = 0;
    virtual void UpdateViewport(const v_2d<int>& pos, const v_2d<int>& size) = 0;
    virtual void ClearBuffer(Pixel p, bool bDepth) = 0;

    static Lumenforge* ptrLMF;
};

extern std::unique_ptr<Renderer> renderer;

} // namespace quor
