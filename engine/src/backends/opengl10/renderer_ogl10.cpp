#include "backends/opengl10/renderer_ogl10.h"

namespace quor {

// No device yet: creating one reports FAIL, the rest does nothing.
void Renderer_OGL10::PrepareDevice() {}
ResultCode Renderer_OGL10::CreateDevice(std::vector<void*>, bool, bool) { return FAIL; }
ResultCode Renderer_OGL10::DestroyDevice() { return FAIL; }
void Renderer_OGL10::DisplayFrame() {}
void Renderer_OGL10::PrepareDrawing() {}
void Renderer_OGL10::SetDecalMode(const DecalMode&) {}
void Renderer_OGL10::DrawLayerQuad(const v_2d<float>&, const v_2d<float>&, const Pixel) {}
void Renderer_OGL10::DrawDecal(const DecalInstance&) {}
uint32_t Renderer_OGL10::CreateTexture(const uint32_t, const uint32_t, const bool, const bool) { return 0; }
void Renderer_OGL10::UpdateTexture(uint32_t, Sprite*) {}
void Renderer_OGL10::ReadTexture(uint32_t, Sprite*) {}
uint32_t Renderer_OGL10::DeleteTexture(const uint32_t id) { return id; }
void Renderer_OGL10::ApplyTexture(uint32_t) {}
void Renderer_OGL10::UpdateViewport(const v_2d<int>&, const v_2d<int>&) {}
void Renderer_OGL10::ClearBuffer(Pixel, bool) {}

} // namespace quor
