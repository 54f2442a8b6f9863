#pragma once

// A tile's animation as the map file gives it: frames of whole milliseconds,
// played in a loop. A frame is left once more than its duration has passed
// on it, as the editor plays them.

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace quor {

struct TileAnimation {
    // (tile index, duration in ms) per frame.
    std::vector<std::pair<int32_t, int32_t>> frames;
    size_t current = 0;
    double unusedMs = 0.0;

    // A frame of zero length stops the animation there, as in the editor.
    void Advance(double ms) {
        if (frames.empty() || !(ms > 0.0) || ms > 1e12) return;
        unusedMs += ms;
        int64_t total = 0;
        for (const auto& f : frames) total += f.second;
        // Whole loops change nothing; a long pause need not step through them.
        if (total > 0 && unusedMs > 2.0 * double(total))
            unusedMs -= double(total) * (std::floor(unusedMs / double(total)) - 1.0);
        while (frames[current].second > 0 && unusedMs > frames[current].second) {
            unusedMs -= frames[current].second;
            current = (current + 1) % frames.size();
        }
    }
    int32_t Tile() const { return frames.empty() ? -1 : frames[current].first; }
    void Reset() {
        current = 0;
        unusedMs = 0.0;
    }
};

} // namespace quor
