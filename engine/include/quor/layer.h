#pragma once

#include <functional>
#include <vector>

#include "quor/decal.h"
#include "quor/pixel.h"
#include "quor/v_2d.h"

namespace quor {

/// One layer: a screen-sized sprite with its texture, display settings and the
/// decals queued on it this frame. The engine owns its layers (see
/// Lumenforge::GetLayers); change them on the engine thread only, preferably
/// through the Lumenforge setters. Each frame the visible layers are drawn from
/// the highest index down to 0, so layer 0 lies on top of all others.
struct LayerDesc {
    /// Shift of the layer's picture. Automatic composition reads it in texture
    /// units (1 = the whole layer width or height; the picture wraps or clamps
    /// at the edges); Lumenforge::adv_FlushLayer reads it in logical screen pixels.
    v_2d<float> vOffset{0.0f, 0.0f};
    /// Zoom of the layer's picture. Automatic composition reads it as the part
    /// of the texture that fills the screen (1 = all of it, 0.5 = half of it,
    /// shown twice as large); Lumenforge::adv_FlushLayer as a factor of the
    /// sprite's size.
    v_2d<float> vScale{1.0f, 1.0f};
    /// The layer is drawn. New layers are hidden; layer 0 is forced visible every frame.
    bool bVisible = false;
    /// The sprite changed and is uploaded to the texture before the layer is
    /// next drawn. Layer 0 is forced dirty (uploaded) every frame.
    bool bDirty = false;
    /// The layer's sprite (what software drawing writes into) and its texture.
    Renderable surface;
    /// Decals queued on this layer, drawn after the layer's picture in queue
    /// order and then cleared. A hidden layer keeps its queue until shown.
    std::vector<DecalInstance> vDecalInstances;
    /// Colour the layer's picture is multiplied by in automatic composition;
    /// WHITE leaves it as drawn.
    Pixel tint = WHITE;
    /// When set, called in place of all of the layer's own drawing (picture,
    /// upload and decal queue alike), on the engine thread.
    std::function<void()> fnCustomRender;
};

} // namespace quor
