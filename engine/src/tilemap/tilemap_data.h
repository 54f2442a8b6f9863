#pragma once

// What a loaded map keeps for drawing: every tile resolved to a rectangle of
// one image, and every tile layer's cells as indices into that table, so
// that drawing a cell is one lookup and one blit.

#include <cstdint>
#include <memory>
#include <vector>

#include "quor/decal.h"
#include "quor/sprite.h"
#include "quor/tilemap.h"
#include "tilemap/tile_animation.h"

namespace quor {

// One tile: its rectangle in images[image] and, mirrored about the diagonal,
// in transposed[image] at (oy, ox), h x w. Drawn with its top-left at the
// cell's bottom-left plus (dx, dy).
struct TileRef {
    int32_t image = -1; // -1: an id with no image (a gap in a collection)
    int32_t ox = 0, oy = 0, w = 0, h = 0;
    int32_t dx = 0, dy = 0; // dy already counts the tile's height
    int32_t anim = -1;      // index into Data::anims, or -1
    int32_t tileset = 0;
    bool translucent = false; // has alpha other than 0 and 255
};

// A cell: the flip bits of the global id in place, and the index into
// Data::tiles plus one (0 for an empty cell) below them.
constexpr uint32_t kCellFlips = 0xE0000000u;
constexpr uint32_t kCellIndex = 0x1FFFFFFFu;

struct TilesetEntry {
    uint32_t nFirstGid = 1;
    uint32_t nCount = 0;
    uint32_t nBase = 0; // its first tile in Data::tiles
    Properties properties;
    std::vector<std::pair<int32_t, Properties>> vTileProperties; // by local id, sorted
};

struct TileMap::Data {
    std::vector<std::unique_ptr<Sprite>> images;
    std::vector<std::unique_ptr<Sprite>> transposed; // null where no tile is drawn mirrored diagonally
    mutable std::vector<std::unique_ptr<Decal>> decals, transposedDecals;
    std::vector<TileRef> tiles;
    std::vector<TileAnimation> anims;
    std::vector<TilesetEntry> tilesets;
    std::vector<std::vector<uint32_t>> cells; // per layer; empty for layers without tiles
    // How far any tile reaches past its cell, in pixels, on each side: tiles
    // bigger than the cell and tile offsets.
    int32_t reachLeft = 0, reachTop = 0, reachRight = 0, reachBottom = 0;
};

} // namespace quor
