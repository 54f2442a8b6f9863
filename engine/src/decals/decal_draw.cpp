// Decal drawing: every call converts screen pixels to device coordinates and
// queues one DecalInstance on the target layer; nothing is drawn here.

#include <algorithm>
#include <cmath>
#include <utility>

#include "quor/engine.h"

namespace quor {

namespace {

// A decal with a picture to draw: one mirroring a sprite that holds pixels,
// or one wrapping a texture that exists. A renderable whose load failed, or
// that was never loaded, hands out null, and a decal of an empty sprite has
// nothing to show either: the picture calls queue nothing for them.
inline bool HasPicture(const Decal* decal) {
    if (decal == nullptr) return false;
    if (decal->sprite == nullptr) return decal->id != -1;
    return decal->sprite->width > 0 && decal->sprite->height > 0;
}

// The whole-decal calls also need the sprite's size.
inline bool HasSprite(const Decal* decal) { return HasPicture(decal) && decal->sprite != nullptr; }

// Screen pixels to device coordinates (+y up), in this order of operations so
// that results match the renderer's expectations bit for bit.
inline v_2d<float> ToNdc(const v_2d<float>& p, const v_2d<float>& inv) {
    return {(p.x * inv.x) * 2.0f - 1.0f, -((p.y * inv.y) * 2.0f - 1.0f)};
}

// Gives v exactly n entries, keeping those it has: every caller writes each
// position, texture coordinate and tint it queues, so old values never show.
template <class T>
inline void Fit(std::vector<T>& v, uint32_t n) {
    if (v.size() != n) v.resize(n);
}

// Appends an instance of n vertices (q = 1) to the target layer's queue and
// returns it for filling, or null when that layer does not exist yet. An
// instance the frame loop has finished with is reused when there is one: its
// vectors keep their storage and, for the same number of vertices, their
// size, so a steady stream of decals allocates nothing and writes each
// vertex once.
DecalInstance* NewInstance(std::vector<LayerDesc>& layers, std::vector<DecalInstance>& pool, uint8_t target,
                           Decal* decal, uint32_t n, DecalMode mode, DecalStructure structure) {
    if (target >= layers.size()) return nullptr;
    std::vector<DecalInstance>& queue = layers[target].vDecalInstances;
    DecalInstance* pdi;
    if (pool.empty()) {
        pdi = &queue.emplace_back();
    } else {
        pdi = &queue.emplace_back(std::move(pool.back()));
        pool.pop_back();
    }
    DecalInstance& di = *pdi;
    di.decal = decal;
    Fit(di.pos, n);
    Fit(di.uv, n);
    Fit(di.w, n);
    std::fill_n(di.w.data(), n, 1.0f);
    di.z.clear();
    Fit(di.tint, n);
    di.mode = mode;
    di.structure = structure;
    di.points = n;
    di.depth = false;
    return &di;
}

// Corners in quad order: top-left, bottom-left, bottom-right, top-right.
inline void SetQuad(std::vector<v_2d<float>>& v, const v_2d<float>& tl, const v_2d<float>& br) {
    v[0] = {tl.x, tl.y};
    v[1] = {tl.x, br.y};
    v[2] = {br.x, br.y};
    v[3] = {br.x, tl.y};
}

inline void SetTint(std::vector<Pixel>& v, const Pixel& tint) {
    for (Pixel& p : v) p = tint;
}

// Projective factor per corner for mapping a rectangle onto the quad p[0..3].
// False when nothing sensible can be drawn: parallel diagonals, or a corner
// lying on the crossing point, which would give its opposite corner an
// infinite q (likewise any non-finite input).
bool WarpFactors(const v_2d<float>* p, float q[4]) {
    float rd = (p[3].y - p[1].y) * (p[2].x - p[0].x) - (p[2].y - p[0].y) * (p[3].x - p[1].x);
    if (rd == 0.0f) return false;
    rd = 1.0f / rd;
    const float rn = ((p[0].y - p[1].y) * (p[3].x - p[1].x) - (p[0].x - p[1].x) * (p[3].y - p[1].y)) * rd;
    const float sn = ((p[0].y - p[1].y) * (p[2].x - p[0].x) - (p[0].x - p[1].x) * (p[2].y - p[0].y)) * rd;

    v_2d<float> centre{0.0f, 0.0f};
    if (rn >= 0.0f && rn <= 1.0f && sn >= 0.0f && sn <= 1.0f) centre = p[0] + rn * (p[2] - p[0]);

    float d[4];
    for (int i = 0; i < 4; i++) d[i] = (p[i] - centre).mag();
    for (int i = 0; i < 4; i++) {
        const float opposite = d[(i + 2) & 3];
        q[i] = d[i] == 0.0f ? 1.0f : (d[i] + opposite) / opposite;
        if (!std::isfinite(q[i])) return false;
    }
    return true;
}

// A size.x by size.y rectangle, scaled about center, turned by fAngle and
// placed with center on pos. Positive angles turn clockwise on screen.
void SetRotatedQuad(std::vector<v_2d<float>>& v, const v_2d<float>& pos, float fAngle, const v_2d<float>& center,
                    const v_2d<float>& size, const v_2d<float>& scale, const v_2d<float>& inv) {
    const float c = float(std::cos(double(fAngle)));
    const float s = float(std::sin(double(fAngle)));
    SetQuad(v, {0.0f, 0.0f}, size);
    for (v_2d<float>& corner : v) {
        const v_2d<float> r = (corner - center) * scale;
        corner = ToNdc(pos + v_2d<float>{r.x * c - r.y * s, r.x * s + r.y * c}, inv);
    }
}

// Corners p[0..3] with their q; texture coordinates are premultiplied by q,
// as the renderer samples at (u / q, v / q).
void SetWarpedQuad(DecalInstance& di, const v_2d<float>* p, const float q[4], const v_2d<float>& uvtl,
                   const v_2d<float>& uvbr, const v_2d<float>& inv) {
    SetQuad(di.uv, uvtl, uvbr);
    for (size_t i = 0; i < 4; i++) {
        di.uv[i] = di.uv[i] * q[i];
        di.w[i] = q[i];
        di.pos[i] = ToNdc(p[i], inv);
    }
}

// The vector forms of the polygon decal: q from w (else 1), tints from the
// colours times tint (else tint alone). The vectors know their sizes, so a
// short companion vector is refused instead of being read past its end.
void QueuePolygon(std::vector<LayerDesc>& layers, std::vector<DecalInstance>& pool, uint8_t target, Decal* decal,
                  DecalMode mode, DecalStructure structure, const v_2d<float>& inv, const std::vector<v_2d<float>>& pos,
                  const std::vector<v_2d<float>>& uv, const std::vector<float>* w, const std::vector<Pixel>* colours,
                  Pixel tint) {
    const size_t n = pos.size();
    if (decal && !HasPicture(decal)) return;
    if (uv.size() < n || (w && w->size() < n) || (colours && colours->size() < n)) return;
    DecalInstance* di = NewInstance(layers, pool, target, decal, uint32_t(n), mode, structure);
    if (!di) return;
    for (size_t i = 0; i < n; i++) {
        di->pos[i] = ToNdc(pos[i], inv);
        di->uv[i] = uv[i];
        if (w) di->w[i] = (*w)[i];
        di->tint[i] = colours ? (*colours)[i] * tint : tint;
    }
}

} // namespace

// Stamped onto instances as they are queued; earlier instances keep theirs.
void Lumenforge::SetDecalMode(const DecalMode& mode) { nDecalMode = mode; }
void Lumenforge::SetDecalStructure(const DecalStructure& structure) { nDecalStructure = structure; }

// An empty pool takes the whole queue at once; the queue keeps the pool's
// storage, which has held as many instances before.
void Lumenforge::quor_RecycleDecals(std::vector<DecalInstance>& queue) {
    if (vDecalPool.empty()) {
        vDecalPool.swap(queue);
        return;
    }
    for (DecalInstance& di : queue) vDecalPool.push_back(std::move(di));
    queue.clear();
}

void Lumenforge::DrawDecal(const v_2d<float>& pos, Decal* decal, const v_2d<float>& scale, const Pixel& tint) {
    if (!HasSprite(decal)) return;
    DecalInstance* di = NewInstance(vLayers, vDecalPool, nTargetLayer, decal, 4, nDecalMode, nDecalStructure);
    if (!di) return;
    const v_2d<float> p = ToNdc(pos, vInvScreenSize);
    const v_2d<float> d{p.x + scale.x * ((vInvScreenSize.x * float(decal->sprite->width)) * 2.0f),
                        p.y - scale.y * ((vInvScreenSize.y * float(decal->sprite->height)) * 2.0f)};
    SetQuad(di->pos, p, d);
    SetQuad(di->uv, {0.0f, 0.0f}, {1.0f, 1.0f});
    SetTint(di->tint, tint);
}

void Lumenforge::DrawPartialDecal(const v_2d<float>& pos, Decal* decal, const v_2d<float>& source_pos,
                                  const v_2d<float>& source_size, const v_2d<float>& scale, const Pixel& tint) {
    if (!HasPicture(decal)) return;
    DecalInstance* di = NewInstance(vLayers, vDecalPool, nTargetLayer, decal, 4, nDecalMode, nDecalStructure);
    if (!di) return;
    const v_2d<float> p = ToNdc(pos, vInvScreenSize);
    const v_2d<float> d = ToNdc({pos.x + scale.x * source_size.x, pos.y + scale.y * source_size.y}, vInvScreenSize);

    // Snap the edges to the viewport's pixel grid so adjacent tiles meet
    // without seams; the bottom edge rounds the other way as +y is up.
    const v_2d<float> vp = v_2d<float>(vViewportSize);
    const v_2d<float> ps{std::floor(p.x * vp.x + 0.5f) / vp.x, std::floor(p.y * vp.y + 0.5f) / vp.y};
    const v_2d<float> ds{std::ceil(d.x * vp.x + 0.5f) / vp.x, std::ceil(d.y * vp.y - 0.5f) / vp.y};
    SetQuad(di->pos, ps, ds);

    // Inset the source a hair so the sampler never picks up a neighbouring texel.
    const v_2d<float> inset{0.0001f, 0.0001f};
    const v_2d<float> uvtl = (source_pos + inset) * decal->vUVScale;
    const v_2d<float> uvbr = (source_pos + source_size - inset) * decal->vUVScale;
    SetQuad(di->uv, uvtl, uvbr);
    SetTint(di->tint, tint);
}

void Lumenforge::DrawPartialDecal(const v_2d<float>& pos, const v_2d<float>& size, Decal* decal,
                                  const v_2d<float>& source_pos, const v_2d<float>& source_size, const Pixel& tint) {
    if (!HasPicture(decal)) return;
    DecalInstance* di = NewInstance(vLayers, vDecalPool, nTargetLayer, decal, 4, nDecalMode, nDecalStructure);
    if (!di) return;
    const v_2d<float> p = ToNdc(pos, vInvScreenSize);
    const v_2d<float> d{p.x + vInvScreenSize.x * (2.0f * size.x), p.y - vInvScreenSize.y * (2.0f * size.y)};
    SetQuad(di->pos, p, d);
    const v_2d<float> uvtl = source_pos * decal->vUVScale;
    const v_2d<float> uvbr = uvtl + source_size * decal->vUVScale;
    SetQuad(di->uv, uvtl, uvbr);
    SetTint(di->tint, tint);
}

void Lumenforge::DrawExplicitDecal(Decal* decal, const v_2d<float>* pos, const v_2d<float>* uv, const Pixel* col,
                                   uint32_t elements) {
    if (decal && !HasPicture(decal)) return; // null: plain colours
    DecalInstance* di = NewInstance(vLayers, vDecalPool, nTargetLayer, decal, elements, nDecalMode, nDecalStructure);
    if (!di) return;
    for (uint32_t i = 0; i < elements; i++) {
        di->pos[i] = ToNdc(pos[i], vInvScreenSize);
        di->uv[i] = uv[i];
        di->tint[i] = col[i];
    }
}

void Lumenforge::DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<v_2d<float>>& uv,
                                  const Pixel tint) {
    QueuePolygon(vLayers, vDecalPool, nTargetLayer, decal, nDecalMode, nDecalStructure, vInvScreenSize, pos, uv,
                 nullptr, nullptr, tint);
}

void Lumenforge::DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<v_2d<float>>& uv,
                                  const std::vector<Pixel>& tint) {
    const size_t n = pos.size();
    if (uv.size() < n || tint.size() < n) return;
    DrawExplicitDecal(decal, pos.data(), uv.data(), tint.data(), uint32_t(n));
}

void Lumenforge::DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<v_2d<float>>& uv,
                                  const std::vector<Pixel>& colours, const Pixel tint) {
    QueuePolygon(vLayers, vDecalPool, nTargetLayer, decal, nDecalMode, nDecalStructure, vInvScreenSize, pos, uv,
                 nullptr, &colours, tint);
}

void Lumenforge::DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<float>& w,
                                  const std::vector<v_2d<float>>& uv, const Pixel tint) {
    QueuePolygon(vLayers, vDecalPool, nTargetLayer, decal, nDecalMode, nDecalStructure, vInvScreenSize, pos, uv, &w,
                 nullptr, tint);
}

void Lumenforge::DrawPolygonDecal(Decal* decal, const std::vector<v_2d<float>>& pos, const std::vector<float>& w,
                                  const std::vector<v_2d<float>>& uv, const std::vector<Pixel>& colours,
                                  const Pixel tint) {
    QueuePolygon(vLayers, vDecalPool, nTargetLayer, decal, nDecalMode, nDecalStructure, vInvScreenSize, pos, uv, &w,
                 &colours, tint);
}

void Lumenforge::DrawLineDecal(const v_2d<float>& pos1, const v_2d<float>& pos2, Pixel p) {
    // Wireframe makes the renderer draw the two vertices as a line; the
    // engine's own mode is left as it was.
    DecalInstance* di =
        NewInstance(vLayers, vDecalPool, nTargetLayer, nullptr, 2, DecalMode::WIREFRAME, nDecalStructure);
    if (!di) return;
    di->pos[0] = ToNdc(pos1, vInvScreenSize);
    di->pos[1] = ToNdc(pos2, vInvScreenSize);
    di->uv[0] = di->uv[1] = {0.0f, 0.0f};
    SetTint(di->tint, p);
}

void Lumenforge::DrawRectDecal(const v_2d<float>& pos, const v_2d<float>& size, const Pixel col) {
    DecalInstance* di =
        NewInstance(vLayers, vDecalPool, nTargetLayer, nullptr, 4, DecalMode::WIREFRAME, nDecalStructure);
    if (!di) return;
    SetQuad(di->pos, ToNdc(pos, vInvScreenSize), ToNdc(pos + size, vInvScreenSize));
    SetQuad(di->uv, {0.0f, 0.0f}, {0.0f, 0.0f});
    SetTint(di->tint, col);
}

void Lumenforge::FillRectDecal(const v_2d<float>& pos, const v_2d<float>& size, const Pixel col) {
    GradientFillRectDecal(pos, size, col, col, col, col);
}

void Lumenforge::GradientFillRectDecal(const v_2d<float>& pos, const v_2d<float>& size, const Pixel colTL,
                                       const Pixel colBL, const Pixel colBR, const Pixel colTR) {
    DecalInstance* di = NewInstance(vLayers, vDecalPool, nTargetLayer, nullptr, 4, nDecalMode, nDecalStructure);
    if (!di) return;
    SetQuad(di->pos, ToNdc(pos, vInvScreenSize), ToNdc(pos + size, vInvScreenSize));
    SetQuad(di->uv, {0.0f, 0.0f}, {0.0f, 0.0f});
    di->tint[0] = colTL;
    di->tint[1] = colBL;
    di->tint[2] = colBR;
    di->tint[3] = colTR;
}

void Lumenforge::FillTriangleDecal(const v_2d<float>& p0, const v_2d<float>& p1, const v_2d<float>& p2,
                                   const Pixel col) {
    GradientTriangleDecal(p0, p1, p2, col, col, col);
}

void Lumenforge::GradientTriangleDecal(const v_2d<float>& p0, const v_2d<float>& p1, const v_2d<float>& p2,
                                       const Pixel c0, const Pixel c1, const Pixel c2) {
    DecalInstance* di = NewInstance(vLayers, vDecalPool, nTargetLayer, nullptr, 3, nDecalMode, nDecalStructure);
    if (!di) return;
    di->pos[0] = ToNdc(p0, vInvScreenSize);
    di->pos[1] = ToNdc(p1, vInvScreenSize);
    di->pos[2] = ToNdc(p2, vInvScreenSize);
    di->uv[0] = di->uv[1] = di->uv[2] = {0.0f, 0.0f};
    di->tint[0] = c0;
    di->tint[1] = c1;
    di->tint[2] = c2;
}

void Lumenforge::DrawRotatedDecal(const v_2d<float>& pos, Decal* decal, float fAngle, const v_2d<float>& center,
                                  const v_2d<float>& scale, const Pixel& tint) {
    if (!HasSprite(decal)) return;
    DecalInstance* di = NewInstance(vLayers, vDecalPool, nTargetLayer, decal, 4, nDecalMode, nDecalStructure);
    if (!di) return;
    const v_2d<float> size{float(decal->sprite->width), float(decal->sprite->height)};
    SetRotatedQuad(di->pos, pos, fAngle, center, size, scale, vInvScreenSize);
    SetQuad(di->uv, {0.0f, 0.0f}, {1.0f, 1.0f});
    SetTint(di->tint, tint);
}

void Lumenforge::DrawPartialRotatedDecal(const v_2d<float>& pos, Decal* decal, float fAngle, const v_2d<float>& center,
                                         const v_2d<float>& source_pos, const v_2d<float>& source_size,
                                         const v_2d<float>& scale, const Pixel& tint) {
    if (!HasPicture(decal)) return;
    DecalInstance* di = NewInstance(vLayers, vDecalPool, nTargetLayer, decal, 4, nDecalMode, nDecalStructure);
    if (!di) return;
    SetRotatedQuad(di->pos, pos, fAngle, center, source_size, scale, vInvScreenSize);
    const v_2d<float> uvtl = source_pos * decal->vUVScale;
    SetQuad(di->uv, uvtl, uvtl + source_size * decal->vUVScale);
    SetTint(di->tint, tint);
}

void Lumenforge::DrawWarpedDecal(Decal* decal, const v_2d<float>* pos, const Pixel& tint) {
    if (!HasPicture(decal)) return;
    float q[4];
    if (!WarpFactors(pos, q)) return;
    DecalInstance* di = NewInstance(vLayers, vDecalPool, nTargetLayer, decal, 4, nDecalMode, nDecalStructure);
    if (!di) return;
    SetWarpedQuad(*di, pos, q, {0.0f, 0.0f}, {1.0f, 1.0f}, vInvScreenSize);
    SetTint(di->tint, tint);
}

void Lumenforge::DrawWarpedDecal(Decal* decal, const std::array<v_2d<float>, 4>& pos, const Pixel& tint) {
    DrawWarpedDecal(decal, pos.data(), tint);
}

void Lumenforge::DrawPartialWarpedDecal(Decal* decal, const v_2d<float>* pos, const v_2d<float>& source_pos,
                                        const v_2d<float>& source_size, const Pixel& tint) {
    if (!HasPicture(decal)) return;
    float q[4];
    if (!WarpFactors(pos, q)) return;
    DecalInstance* di = NewInstance(vLayers, vDecalPool, nTargetLayer, decal, 4, nDecalMode, nDecalStructure);
    if (!di) return;
    const v_2d<float> uvtl = source_pos * decal->vUVScale;
    SetWarpedQuad(*di, pos, q, uvtl, uvtl + source_size * decal->vUVScale, vInvScreenSize);
    SetTint(di->tint, tint);
}

void Lumenforge::DrawPartialWarpedDecal(Decal* decal, const std::array<v_2d<float>, 4>& pos,
                                        const v_2d<float>& source_pos, const v_2d<float>& source_size,
                                        const Pixel& tint) {
    DrawPartialWarpedDecal(decal, pos.data(), source_pos, source_size, tint);
}

} // namespace quor
