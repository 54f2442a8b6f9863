// Layers, draw targets and manual composition (adv_*).

#include "core/compose.h"
#include "quor/engine.h"
#include "quor/renderer.h"

namespace quor {

Decal* compose::StartLayer(LayerDesc& layer, bool bUpload) {
    if (!layer.bVisible) return nullptr;
    if (layer.fnCustomRender) {
        // The null return also makes the frame loop skip this layer's queued decals, not just its
        // quad.
        layer.fnCustomRender();
        return nullptr;
    }
    Decal* decal = layer.surface.Decal();
    renderer->ApplyTexture(uint32_t(decal->id));
    // bDirty is cleared only with an upload, so a layer changed while transfers are suspended
    // stays dirty and is refreshed once they resume.
    if (bUpload) {
        decal->Update();
        layer.bDirty = false;
    }
    return decal;
}

// The surface takes the screen size of the moment; SetScreenSize later recreates it with the
// others. Adding to the vector can move its elements, so a LayerDesc reference taken earlier must
// not be used afterwards.
uint32_t Lumenforge::CreateLayer() {
    LayerDesc ld;
    ld.surface.Create(uint32_t(vScreenSize.x), uint32_t(vScreenSize.y), false, true);
    vLayers.push_back(std::move(ld));
    return uint32_t(vLayers.size()) - 1;
}

std::vector<LayerDesc>& Lumenforge::GetLayers() { return vLayers; }

void Lumenforge::SetDrawTarget(Sprite* target) {
    if (target) {
        // Decals keep going to the current target layer.
        pDrawTarget = target;
    } else {
        nTargetLayer = 0;
        // Before layer 0 exists there is no target at all: an old sprite may be gone.
        pDrawTarget = vLayers.empty() ? nullptr : vLayers[0].surface.Sprite();
    }
}

// An index out of range leaves the current target as it was. bDirty is stored as given, so passing
// false also cancels an upload still waiting for that layer.
void Lumenforge::SetDrawTarget(uint8_t layer, bool bDirty) {
    if (layer < vLayers.size()) {
        pDrawTarget = vLayers[layer].surface.Sprite();
        vLayers[layer].bDirty = bDirty;
        nTargetLayer = layer;
    }
}

Sprite* Lumenforge::GetDrawTarget() const { return pDrawTarget; }
int32_t Lumenforge::GetDrawTargetWidth() const { return pDrawTarget ? pDrawTarget->width : 0; }
int32_t Lumenforge::GetDrawTargetHeight() const { return pDrawTarget ? pDrawTarget->height : 0; }

// Hiding layer 0 does not last in automatic rendering: the frame loop makes it visible again
// before composing.
void Lumenforge::EnableLayer(uint8_t layer, bool b) {
    if (layer < vLayers.size()) vLayers[layer].bVisible = b;
}

void Lumenforge::SetLayerOffset(uint8_t layer, const v_2d<float>& offset) { SetLayerOffset(layer, offset.x, offset.y); }

void Lumenforge::SetLayerOffset(uint8_t layer, float x, float y) {
    if (layer < vLayers.size()) vLayers[layer].vOffset = {x, y};
}

void Lumenforge::SetLayerScale(uint8_t layer, const v_2d<float>& scale) { SetLayerScale(layer, scale.x, scale.y); }

void Lumenforge::SetLayerScale(uint8_t layer, float x, float y) {
    if (layer < vLayers.size()) vLayers[layer].vScale = {x, y};
}

void Lumenforge::SetLayerTint(uint8_t layer, const Pixel& tint) {
    if (layer < vLayers.size()) vLayers[layer].tint = tint;
}

// An empty function returns the layer to normal drawing.
void Lumenforge::SetLayerCustomRenderFunction(uint8_t layer, std::function<void()> f) {
    if (layer < vLayers.size()) vLayers[layer].fnCustomRender = std::move(f);
}

// While this is on, the frame loop skips the console, the clear and all layers but still presents,
// so the program must compose the frame itself with the adv_ calls.
void Lumenforge::adv_ManualRenderEnable(bool b) { bManualRender = b; }

void Lumenforge::adv_HardwareClip(bool bScaleToScreen, const v_2d<int>& vClipPos, const v_2d<int>& vClipSize,
                                  bool bClear) {
    // Divided as floats, since integer division would give 0 for a clip smaller than the screen.
    // On a 320 wide screen drawn 1280 wide, a clip at x 80 of width 160 has ratios 0.25 and 0.5,
    // so it starts 320 pixels into the viewport and is 640 wide.
    const v_2d<float> vSizeRatio = v_2d<float>(vClipSize) / v_2d<float>(vScreenSize);
    const v_2d<float> vPosRatio = v_2d<float>(vClipPos) / v_2d<float>(vScreenSize);
    const v_2d<int> vPos = vViewportPos + vPosRatio * vViewportSize;
    const v_2d<int> vSize = vSizeRatio * vViewportSize;
    renderer->UpdateViewport(vPos, vSize);

    if (bClear) renderer->ClearBuffer(BLACK, true);

    SetDecalMode(DecalMode::NORMAL);
    renderer->PrepareDrawing();

    // adv_FlushLayer scales by this value, and it stays in force after the call. With true, a full
    // screen's width of content is squeezed into the clip; with false, content as wide as the clip
    // fills it.
    vInvScreenSize = bScaleToScreen ? 1.0f / vScreenSize : 1.0f / vClipSize;
}

void Lumenforge::adv_FlushLayer(size_t layer) {
    // No layer by that index (none at all before Start): nothing to draw.
    if (layer >= vLayers.size()) return;
    LayerDesc& ld = vLayers[layer];
    // Here the upload happens whether or not the layer was dirty.
    Decal* decal = compose::StartLayer(ld, !bTextureTransferSuspended);
    if (decal == nullptr) return;

    const Sprite* spr = ld.surface.Sprite();
    const float w = float(spr->width);
    const float h = float(spr->height);
    // Pixels become device coordinates from -1 to 1, with y flipped because it grows downwards on
    // screen. For a 320 wide layer with vInvScreenSize.x at 1/320, offset 80 and scale 0.5, left
    // is -0.5 and right is 0.5.
    const float left = 2.0f * ld.vOffset.x * vInvScreenSize.x - 1.0f;
    const float top = -(2.0f * ld.vOffset.y * vInvScreenSize.y - 1.0f);
    const float right = left + ld.vScale.x * (2.0f * vInvScreenSize.x * w);
    const float bottom = top - ld.vScale.y * (2.0f * vInvScreenSize.y * h);

    // Reused from call to call, so a manually composed frame allocates nothing.
    static thread_local DecalInstance quad;
    // The instance keeps the last call's values, so every field the draw depends on must be set
    // again here. Positions and texture coordinates list the corners in the same order, round the
    // quad from top left, as the fan needs.
    quad.decal = decal;
    quad.points = 4;
    quad.pos.assign({{left, top}, {left, bottom}, {right, bottom}, {right, top}});
    quad.uv.assign({{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
    quad.w.assign({1.0f, 1.0f, 1.0f, 1.0f});
    quad.z.clear();
    quad.tint.assign({WHITE, WHITE, WHITE, WHITE});
    quad.mode = DecalMode::NORMAL;
    quad.structure = DecalStructure::FAN;
    quad.depth = false;
    renderer->DrawDecal(quad);
}

// Visibility is not checked here; the frame loop gets here only when StartLayer returned a decal.
// The queue is recycled after the loop because the instances are still being read while they are
// drawn.
void Lumenforge::adv_FlushLayerDecals(size_t layer) {
    if (layer >= vLayers.size()) return;
    LayerDesc& ld = vLayers[layer];
    for (const DecalInstance& instance : ld.vDecalInstances) renderer->DrawDecal(instance);
    quor_RecycleDecals(ld.vDecalInstances);
}

} // namespace quor
