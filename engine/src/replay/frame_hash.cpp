#include "replay/frame_hash.h"

#include <algorithm>

#include "quor/decal.h"
#include "quor/layer.h"
#include "quor/sprite.h"

namespace quor {

namespace {

void HashPixel(FrameHash& h, const Pixel& p) {
    h.Word(uint64_t(p.r) | uint64_t(p.g) << 8 | uint64_t(p.b) << 16 | uint64_t(p.a) << 24);
}

void HashSprite(FrameHash& h, const Sprite* s) {
    h.Word(uint64_t(uint32_t(s->width)) | uint64_t(uint32_t(s->height)) << 32);
    if (!s->pixels.empty()) h.Bytes(s->pixels.data(), s->pixels.size() * sizeof(Pixel));
}

} // namespace

uint64_t FrameHasher::DecalContent(const Decal* decal) {
    if (decal == nullptr) return 0;
    for (const auto& [d, v] : decalCache)
        if (d == decal) return v;
    FrameHash h;
    if (decal->sprite) HashSprite(h, decal->sprite);
    else h.Word(1);
    decalCache.emplace_back(decal, h.Value());
    return decalCache.back().second;
}

uint64_t FrameHasher::Hash(const std::vector<LayerDesc>& layers, bool bManualRender) {
    decalCache.clear();
    FrameHash h;
    h.Word(bManualRender);
    h.Word(layers.size());
    for (size_t n = layers.size(); n-- > 0;) {
        const LayerDesc& layer = layers[n];
        // Hidden layers draw nothing and keep their decals for a later frame;
        // a custom render function draws what it likes, out of our sight.
        h.Word(uint64_t(layer.bVisible) | uint64_t(bool(layer.fnCustomRender)) << 1);
        if (!layer.bVisible || layer.fnCustomRender) continue;

        h.Float(layer.vOffset.x);
        h.Float(layer.vOffset.y);
        h.Float(layer.vScale.x);
        h.Float(layer.vScale.y);
        HashPixel(h, layer.tint);
        if (const Sprite* s = layer.surface.Sprite()) HashSprite(h, s);
        else h.Word(0);

        h.Word(layer.vDecalInstances.size());
        for (const DecalInstance& di : layer.vDecalInstances) {
            h.Word(DecalContent(di.decal));
            h.Word(uint64_t(uint32_t(di.mode)) | uint64_t(uint32_t(di.structure)) << 32);
            h.Word(uint64_t(di.points) | uint64_t(di.depth) << 32);
            // Only the vertices the renderer reads.
            const size_t nPoints = std::min<size_t>(
                di.points, std::min({di.pos.size(), di.uv.size(), di.w.size(), di.tint.size()}));
            for (size_t i = 0; i < nPoints; ++i) {
                h.Float(di.pos[i].x);
                h.Float(di.pos[i].y);
                h.Float(di.uv[i].x);
                h.Float(di.uv[i].y);
                h.Float(di.w[i]);
                HashPixel(h, di.tint[i]);
                if (di.depth && i < di.z.size()) h.Float(di.z[i]);
            }
        }
    }
    return h.Value();
}

} // namespace quor
