#pragma once

// A tile's animation as the map file gives it, played by the engine's
// Animation: each frame is the tile's rectangle, shown for its milliseconds,
// in a loop; the frame's index picks the tile to draw.

#include <cstdint>
#include <vector>

#include "quor/animation.h"

namespace quor {

struct TileAnimation {
    Animation clock;
    std::vector<int32_t> tiles; // per frame, an index into TileMap::Data::tiles

    void Add(int32_t tile, const v_2d<int>& pos, const v_2d<int>& size, int32_t ms) {
        clock.AddFrame(pos, size, float(ms) / 1000.0f);
        tiles.push_back(tile);
    }
    void Advance(float seconds) { clock.Update(seconds); }
    int32_t Tile() const { return tiles.empty() ? -1 : tiles[clock.GetFrameIndex()]; }
    void Reset() { clock.Reset(); }
};

} // namespace quor
