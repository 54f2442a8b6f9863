#pragma once

#include <functional>
#include <vector>

#include "quor/decal.h"
#include "quor/pixel.h"
#include "quor/v_2d.h"

namespace quor {

// One layer: a screen-sized sprite with its texture, display settings and the
// decals queued on it this frame.
struct LayerDesc {
    v_2d<float> vOffset{0.0f, 0.0f};
    v_2d<float> vScale{1.0f, 1.0f};
    bool bVisible = false;
    bool bDirty = false;
    Renderable surface;
    std::vector<DecalInstance> vDecalInstances;
    Pixel tint = WHITE;
    std::function<void()> fnCustomRender;
};

} // namespace quor
