// Drawing a tile map: only the cells whose tiles can reach the draw target
// (or the screen, for decals), each through the sprite blitter, whose cell
// fast path takes every unscaled tile that lies inside its image.

#include <algorithm>
#include <cmath>

#include "quor/engine.h"
#include "quor/tilemap.h"
#include "tilemap/tilemap_data.h"

namespace quor {

namespace {

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The cells [x0, x1) x [y0, y1) of a layer whose tiles can reach the area
// w x h when the layer's top-left is at (ox, oy).
struct CellRange {
    int64_t x0, y0, x1, y1;
};

CellRange VisibleCells(const TileMap& map, const MapLayer& l, double ox, double oy, double w, double h) {
    const TileMap::Data& d = map.quor_Data();
    const int64_t tw = map.GetTileSize().x, th = map.GetTileSize().y;
    // Cell c spans [o + c * step - reach before, o + (c + 1) * step + reach after).
    // Positions far beyond any map are held where the sums cannot overflow.
    auto held = [](double v) { return v > 1e15 ? 1e15 : v < -1e15 ? -1e15 : v; };
    auto first = [&](double v, int64_t step) { return FloorDiv(int64_t(std::floor(held(v))), step); };
    auto end = [&](double v, int64_t step) { return -FloorDiv(-int64_t(std::ceil(held(v))), step); };
    if (!std::isfinite(ox) || !std::isfinite(oy)) return {0, 0, 0, 0};
    CellRange r{first(-ox - d.reachRight, tw), first(-oy - d.reachBottom, th), end(w - ox + d.reachLeft, tw),
                end(h - oy + d.reachTop, th)};
    r.x0 = std::max<int64_t>(r.x0, 0);
    r.y0 = std::max<int64_t>(r.y0, 0);
    r.x1 = std::min<int64_t>(r.x1, l.vSize.x);
    r.y1 = std::min<int64_t>(r.y1, l.vSize.y);
    return r;
}

// The tile a cell shows now: an animated tile's current frame.
inline const TileRef* Shown(const TileMap::Data& d, uint32_t cell) {
    const TileRef* r = &d.tiles[(cell & kCellIndex) - 1];
    if (r->anim >= 0) {
        const int32_t t = d.anims[size_t(r->anim)].Tile();
        if (t >= 0) r = &d.tiles[size_t(t)];
    }
    return r->image >= 0 ? r : nullptr;
}

bool Drawable(const TileMap& map, size_t nLayer) {
    const TileMap::Data& d = map.quor_Data();
    return nLayer < map.GetLayers().size() && nLayer < d.cells.size() && !d.cells[nLayer].empty() &&
           map.GetLayers()[nLayer].fOpacity > 0.0f;
}

} // namespace

void Lumenforge::DrawTileMap(const TileMap& map, const v_2d<int>& pos, const v_2d<int>& scroll) {
    const std::vector<MapLayer>& layers = map.GetLayers();
    for (size_t i = 0; i < layers.size(); i++)
        if (layers[i].bVisible) DrawTileMapLayer(map, i, pos, scroll);
}

void Lumenforge::DrawTileMapLayer(const TileMap& map, size_t nLayer, const v_2d<int>& pos, const v_2d<int>& scroll) {
    if (pDrawTarget == nullptr || !Drawable(map, nLayer)) return;
    const TileMap::Data& d = map.quor_Data();
    const MapLayer& l = map.GetLayers()[nLayer];
    const int64_t tw = map.GetTileSize().x, th = map.GetTileSize().y;
    const int64_t ox = int64_t(pos.x) - scroll.x + std::lround(l.vOffset.x);
    const int64_t oy = int64_t(pos.y) - scroll.y + std::lround(l.vOffset.y);
    const CellRange r = VisibleCells(map, l, double(ox), double(oy), pDrawTarget->width, pDrawTarget->height);
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return;

    // Opaque tiles are drawn in MASK mode, so their transparent pixels leave
    // the layers beneath showing; translucent tiles and layers blend in ALPHA.
    const Pixel::Mode callerMode = nPixelMode;
    const float callerBlend = fBlendFactor;
    const bool faded = l.fOpacity < 1.0f;
    fBlendFactor = faded ? l.fOpacity : 1.0f;
    const uint32_t* cells = d.cells[nLayer].data();
    for (int64_t cy = r.y0; cy < r.y1; cy++) {
        const uint32_t* row = cells + cy * l.vSize.x;
        const int32_t bottom = int32_t(oy + (cy + 1) * th);
        for (int64_t cx = r.x0; cx < r.x1; cx++) {
            const uint32_t c = row[cx];
            if (c == 0) continue;
            const TileRef* t = Shown(d, c);
            if (t == nullptr) continue;
            nPixelMode = faded || t->translucent ? Pixel::ALPHA : Pixel::MASK;
            const int32_t x = int32_t(ox + cx * tw) + t->dx;
            const uint8_t flip = uint8_t((c & TileMap::FLIP_HORIZONTAL ? Sprite::HORIZONTAL : 0) |
                                         (c & TileMap::FLIP_VERTICAL ? Sprite::VERTICAL : 0));
            if (c & TileMap::FLIP_DIAGONAL)
                DrawPartialSprite(x, bottom + t->dy + t->h - t->w, d.transposed[size_t(t->image)].get(), t->oy, t->ox,
                                  t->h, t->w, 1, flip);
            else
                DrawPartialSprite(x, bottom + t->dy, d.images[size_t(t->image)].get(), t->ox, t->oy, t->w, t->h, 1,
                                  flip);
        }
    }
    nPixelMode = callerMode;
    fBlendFactor = callerBlend;
}

void Lumenforge::DrawTileMapDecal(const TileMap& map, const v_2d<float>& pos, const v_2d<float>& scroll) {
    const TileMap::Data& d = map.quor_Data();
    const std::vector<MapLayer>& layers = map.GetLayers();
    const DecalStructure callerStructure = nDecalStructure;
    nDecalStructure = DecalStructure::FAN;
    const float tw = float(map.GetTileSize().x), th = float(map.GetTileSize().y);
    for (size_t li = 0; li < layers.size(); li++) {
        const MapLayer& l = layers[li];
        if (!l.bVisible || !Drawable(map, li)) continue;
        const float ox = pos.x - scroll.x + float(std::lround(l.vOffset.x));
        const float oy = pos.y - scroll.y + float(std::lround(l.vOffset.y));
        const CellRange r = VisibleCells(map, l, ox, oy, vScreenSize.x, vScreenSize.y);
        Pixel tints[4];
        std::fill(std::begin(tints), std::end(tints), Pixel(255, 255, 255, uint8_t(std::lround(l.fOpacity * 255.0f))));
        const uint32_t* cells = d.cells[li].data();
        for (int64_t cy = r.y0; cy < r.y1; cy++) {
            const float bottom = oy + float(cy + 1) * th;
            for (int64_t cx = r.x0; cx < r.x1; cx++) {
                const uint32_t c = cells[cy * l.vSize.x + cx];
                if (c == 0) continue;
                const TileRef* t = Shown(d, c);
                if (t == nullptr) continue;
                const bool diag = (c & TileMap::FLIP_DIAGONAL) != 0;
                Decal* decal = map.quor_Decal(size_t(t->image), diag);
                if (decal == nullptr) continue;
                // The source rectangle, inset a little so that neighbouring
                // cells of the sheet never bleed in.
                const float sx = float(diag ? t->oy : t->ox), sy = float(diag ? t->ox : t->oy);
                const float w = float(diag ? t->h : t->w), h = float(diag ? t->w : t->h);
                float u0 = (sx + 0.0001f) * decal->vUVScale.x, u1 = (sx + w - 0.0001f) * decal->vUVScale.x;
                float v0 = (sy + 0.0001f) * decal->vUVScale.y, v1 = (sy + h - 0.0001f) * decal->vUVScale.y;
                if (c & TileMap::FLIP_HORIZONTAL) std::swap(u0, u1);
                if (c & TileMap::FLIP_VERTICAL) std::swap(v0, v1);
                const float x = ox + float(cx) * tw + float(t->dx);
                const float y = bottom + float(t->dy + t->h) - h;
                const v_2d<float> p[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
                const v_2d<float> uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
                DrawExplicitDecal(decal, p, uv, tints, 4);
            }
        }
    }
    nDecalStructure = callerStructure;
}

} // namespace quor
