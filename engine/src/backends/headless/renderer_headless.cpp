/*
 * Satisfies the renderer interface with empty bodies and fixed answers, so no call depends on an
 * earlier one. The only state is the counter behind CreateTexture.
 */
#include "backends/headless/renderer_headless.h"

namespace quor {

void Renderer_Headless::PrepareDevice() {}
ResultCode Renderer_Headless::CreateDevice(std::vector<void*>, bool, bool) { return OK; }
ResultCode Renderer_Headless::DestroyDevice() { return OK; }
void Renderer_Headless::DisplayFrame() {}
void Renderer_Headless::PrepareDrawing() {}
void Renderer_Headless::SetDecalMode(const DecalMode&) {}
void Renderer_Headless::DrawLayerQuad(const v_2d<float>&, const v_2d<float>&, const Pixel) {}
void Renderer_Headless::DrawDecal(const DecalInstance&) {}
uint32_t Renderer_Headless::CreateTexture(const uint32_t, const uint32_t, const bool, const bool) {
    // The size is ignored and no record is kept: two calls on a new renderer return 1, then 2.
    return nNextTexture++;
}
void Renderer_Headless::UpdateTexture(uint32_t, Sprite*) {}
void Renderer_Headless::ReadTexture(uint32_t, Sprite*) {}
// Hands the id straight back, whether or not it was ever given out.
uint32_t Renderer_Headless::DeleteTexture(const uint32_t id) { return id; }
void Renderer_Headless::ApplyTexture(uint32_t) {}
void Renderer_Headless::UpdateViewport(const v_2d<int>&, const v_2d<int>&) {}
void Renderer_Headless::ClearBuffer(Pixel, bool) {}

} // namespace quor
