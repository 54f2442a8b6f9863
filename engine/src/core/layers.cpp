#include <algorithm>

#include "quor/engine.h"

namespace quor {

void Lumenforge::lmfx_Register(LMFX* extension) {
    if (std::find(vExtensions.begin(), vExtensions.end(), extension) == vExtensions.end())
        vExtensions.push_back(extension);
}

} // namespace quor

namespace quor {

uint32_t Lumenforge::CreateLayer() {
    LayerDesc ld;
    ld.surface.Create(uint32_t(vScreenSize.x), uint32_t(vScreenSize.y), false, true);
    vLayers.push_back(std::move(ld));
    return uint32_t(vLayers.size()) - 1;
}

void Lumenforge::SetDrawTarget(Sprite* target) {
    if (target) {
        pDrawTarget = target;
    } else {
        nTargetLayer = 0;
        if (!vLayers.empty()) pDrawTarget = vLayers[0].surface.Sprite();
    }
}

void Lumenforge::SetDrawTarget(uint8_t layer, bool bDirty) {
    if (layer < vLayers.size()) {
        pDrawTarget = vLayers[layer].surface.Sprite();
        vLayers[layer].bDirty = bDirty;
        nTargetLayer = layer;
    }
}

} // namespace quor
