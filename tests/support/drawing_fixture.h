#pragma once

// A headless engine whose Draw override records every pixel it is handed,
// and a fixture that points it at a sprite the test owns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include <quor/lumenforge.h>

#include "headless.h"

namespace lftest {

struct Plot {
    int32_t x;
    int32_t y;
    quor::Pixel p;
    bool operator==(const Plot& o) const { return x == o.x && y == o.y && p == o.p; }
};

inline std::ostream& operator<<(std::ostream& os, const Plot& d) {
    return os << "(" << d.x << "," << d.y << " rgba " << int(d.p.r) << "," << int(d.p.g) << "," << int(d.p.b) << ","
              << int(d.p.a) << ")";
}

using XY = std::pair<int32_t, int32_t>;

class RecordingEngine : public quor::Lumenforge {
public:
    using quor::Lumenforge::Draw;

    std::vector<Plot> plots;
    // Off: the override swallows every pixel, so anything that reaches the
    // target without passing through it shows up as a change.
    bool passThrough = true;

    bool Draw(int32_t x, int32_t y, quor::Pixel p) override {
        plots.push_back({x, y, p});
        return passThrough ? quor::Lumenforge::Draw(x, y, p) : false;
    }

    std::vector<XY> Points() const {
        std::vector<XY> out;
        out.reserve(plots.size());
        for (const auto& d : plots) out.emplace_back(d.x, d.y);
        return out;
    }

    void DropTarget() { pDrawTarget = nullptr; }
    float BlendFactor() const { return fBlendFactor; }
    bool TransferSuspended() const { return bTextureTransferSuspended; }
    void MakeFont(uint32_t w, uint32_t h) { fontRenderable.Create(w, h); }
    quor::Sprite* FontSprite() const { return fontRenderable.Sprite(); }
};

// A sprite whose every pixel tells where it came from: (x, y, tag, 255).
inline quor::Sprite Numbered(int32_t w, int32_t h, uint8_t tag = 7) {
    quor::Sprite s(w, h);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) s.SetPixel(x, y, quor::Pixel(uint8_t(x), uint8_t(y), tag, 255));
    return s;
}

inline std::vector<XY> Sorted(std::vector<XY> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class DrawingTest : public ::testing::Test {
protected:
    explicit DrawingTest(int32_t w = 256, int32_t h = 240) : target(w, h) {
        (void)engine.Construct(256, 240, 1, 1);
        engine.SetDrawTarget(&target);
    }

    RecordingEngine engine;
    Fakes fakes = InstallFakes();
    quor::Sprite target;
};

} // namespace lftest
