#pragma once

#include "quor/decal.h"
#include "quor/layer.h"

namespace quor::compose {

// The first steps of every way of drawing a layer, the frame loop's and
// adv_FlushLayer's. A hidden layer is left alone; a layer with its own render
// function runs it instead. Otherwise the layer's texture is bound for its
// quad and, when bUpload, refreshed from the layer's sprite (Decal::Update
// binds it once more before uploading) and the layer is clean. Returns the
// decal to draw the quad with, or null when the layer is done.
Decal* StartLayer(LayerDesc& layer, bool bUpload);

} // namespace quor::compose
