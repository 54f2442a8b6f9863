#pragma once

// Seeded random drawing scenes over every software primitive: positions off
// every edge and far away, regions past the source's edges, all sample modes,
// scales from 0 up, all flip bits, empty and missing targets, sprites drawn
// onto themselves, text drawn into the font sheet. The same seed gives the
// same calls on any engine, so two engines can be compared pixel for pixel.

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

namespace lftest {

// An engine whose draw target can be set to anything, even null.
class SceneEngine : public quor::Lumenforge {
public:
    void SetRawTarget(quor::Sprite* s) { pDrawTarget = s; }
};

// The same engine with a Draw override that only forwards: every primitive
// then walks pixel by pixel through the virtual call.
class ForwardingSceneEngine : public SceneEngine {
public:
    bool Draw(int32_t x, int32_t y, quor::Pixel p) override { return quor::Lumenforge::Draw(x, y, p); }
};

class SceneRandom {
public:
    explicit SceneRandom(uint32_t seed) : g(seed) {}

    int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(g); }
    bool Chance(int32_t percent) { return Int(0, 99) < percent; }
    float Float(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(g); }
    uint8_t Byte() { return uint8_t(Int(0, 255)); }

    // Mostly near a target of the given extent, sometimes far off or huge.
    int32_t Coord(int32_t extent) {
        const int32_t r = Int(0, 99);
        if (r < 80) return Int(-24, extent + 24);
        if (r < 90) return Int(-2000, 2000);
        constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
        if (r < 95) return kMax - Int(0, 40);
        return kMin + Int(0, 40);
    }

    // Alpha 255, 0 or anything: MASK and ALPHA see all three kinds.
    quor::Pixel Colour() {
        const int32_t r = Int(0, 2);
        const uint8_t a = r == 0 ? 255 : (r == 1 ? 0 : Byte());
        return quor::Pixel(Byte(), Byte(), Byte(), a);
    }

    void Fill(quor::Sprite& s) {
        for (auto& p : s.pixels) p = Colour();
    }

    std::mt19937 g;
};

// The sprites one scene draws with; the target is one of them.
struct SceneSprites {
    quor::Sprite target;
    std::vector<quor::Sprite> sources;
};

// Runs one scene on e. The font must be built already.
inline void DrawScene(SceneEngine& e, uint32_t seed, SceneSprites& sp) {
    SceneRandom rnd(seed);
    const bool empty = rnd.Chance(4);
    sp.target.SetSize(empty ? 0 : rnd.Int(1, 48), empty ? 0 : rnd.Int(1, 40));
    rnd.Fill(sp.target);
    sp.sources.clear();
    sp.sources.reserve(3);
    for (int i = 0; i < 3; i++) {
        sp.sources.emplace_back(rnd.Int(0, 20) == 0 ? 0 : rnd.Int(1, 24), rnd.Int(1, 24));
        rnd.Fill(sp.sources.back());
        sp.sources.back().SetSampleMode(quor::Sprite::Mode(rnd.Int(0, 9) < 6 ? 0 : rnd.Int(1, 3)));
    }
    (void)e.Construct(rnd.Int(8, 64), rnd.Int(8, 56), 1, 1);
    e.SetRawTarget(rnd.Chance(3) ? nullptr : &sp.target);
    const int32_t tw = sp.target.width, th = sp.target.height;

    auto pickSprite = [&]() -> quor::Sprite* {
        const int32_t r = rnd.Int(0, 19);
        if (r == 0) return nullptr;
        if (r <= 3) return e.GetDrawTarget(); // drawn onto itself
        return &sp.sources[size_t(rnd.Int(0, 2))];
    };

    const int ops = rnd.Int(4, 12);
    for (int op = 0; op < ops; op++) {
        // Pixel mode and blend factor before every call.
        const int32_t m = rnd.Int(0, 19);
        if (m < 6)
            e.SetPixelMode(quor::Pixel::NORMAL);
        else if (m < 12)
            e.SetPixelMode(quor::Pixel::MASK);
        else if (m < 17)
            e.SetPixelMode(quor::Pixel::ALPHA);
        else if (m < 19)
            e.SetPixelMode([](int x, int y, const quor::Pixel& s, const quor::Pixel& d) {
                return quor::Pixel(uint8_t(s.r + d.g), uint8_t(x), uint8_t(y), uint8_t(s.a ^ d.a));
            });
        else
            e.SetPixelMode(quor::Pixel::Mode(7));
        const int32_t b = rnd.Int(0, 9);
        e.SetPixelBlend(b < 4 ? 1.0f : (b < 6 ? 0.0f : (b < 9 ? rnd.Float(0.0f, 1.0f) : std::nanf(""))));

        const int32_t kind = rnd.Int(0, 15);
        const quor::Pixel col = rnd.Colour();
        switch (kind) {
        case 0:
        case 1:
        case 2: {
            // Partial blits: regions may reach past the sprite; scales mostly small.
            quor::Sprite* s = pickSprite();
            const int32_t sc = rnd.Chance(8) ? rnd.Int(9, 40) : rnd.Int(0, 4);
            const int32_t w = rnd.Int(-2, sc > 8 ? 4 : 30), h = rnd.Int(-2, sc > 8 ? 4 : 30);
            const int32_t ox = rnd.Chance(10) ? rnd.Coord(24) : rnd.Int(-8, 28);
            const int32_t oy = rnd.Chance(10) ? rnd.Coord(24) : rnd.Int(-8, 28);
            e.DrawPartialSprite(rnd.Coord(tw), rnd.Coord(th), s, ox, oy, w, h, uint32_t(sc), rnd.Byte());
            break;
        }
        case 3: {
            quor::Sprite* s = pickSprite();
            e.DrawSprite(rnd.Coord(tw), rnd.Coord(th), s, uint32_t(rnd.Int(0, 3)), rnd.Byte());
            break;
        }
        case 4:
            if (rnd.Chance(30))
                e.Clear(col);
            else
                e.FillRect(rnd.Coord(tw), rnd.Coord(th), rnd.Int(-10, 60), rnd.Int(-10, 60), col);
            break;
        case 5:
            e.DrawRect(rnd.Int(-20, tw + 20), rnd.Int(-20, th + 20), rnd.Int(-30, 60), rnd.Int(-30, 60), col);
            break;
        case 6:
        case 7: {
            // Straight runs and slopes, solid and patterned.
            const int32_t x1 = rnd.Int(-80, 120), y1 = rnd.Int(-80, 120);
            int32_t x2 = rnd.Int(-80, 120), y2 = rnd.Int(-80, 120);
            const int32_t shape = rnd.Int(0, 2);
            if (shape == 0) x2 = x1;
            if (shape == 1) y2 = y1;
            const uint32_t pattern = rnd.Chance(50) ? 0xFFFFFFFFu : uint32_t(rnd.g());
            e.DrawLine(x1, y1, x2, y2, col, pattern);
            break;
        }
        case 8: {
            const int32_t r = rnd.Int(-2, 40);
            if (rnd.Chance(50))
                e.FillCircle(rnd.Int(-40, tw + 40), rnd.Int(-40, th + 40), r, col);
            else
                e.DrawCircle(rnd.Int(-40, tw + 40), rnd.Int(-40, th + 40), r, col, rnd.Byte());
            break;
        }
        case 9:
        case 10: {
            int32_t v[6];
            for (int32_t& c : v) c = rnd.Int(-60, 110);
            if (rnd.Chance(15)) v[3] = v[5] = v[1]; // one row
            if (rnd.Chance(50))
                e.FillTriangle(v[0], v[1], v[2], v[3], v[4], v[5], col);
            else
                e.DrawTriangle(v[0], v[1], v[2], v[3], v[4], v[5], col);
            break;
        }
        case 11:
        case 12: {
            std::string text;
            const char extra[] = {'\n', '\t', char(200), char(-1), char(3), ' ', 'i', '|'};
            const int32_t n = rnd.Int(0, 10);
            for (int32_t i = 0; i < n; i++) text += rnd.Chance(20) ? extra[rnd.Int(0, 7)] : char(rnd.Int(32, 127));
            const int32_t sc = rnd.Chance(5) ? rnd.Int(5, 12) : rnd.Int(0, 3);
            // Now and then the font sheet itself is the target.
            if (rnd.Chance(5)) e.SetRawTarget(e.GetFontSprite());
            const int32_t x = rnd.Coord(tw), y = rnd.Coord(th);
            if (rnd.Chance(50))
                e.DrawString(x, y, text, col, uint32_t(sc));
            else
                e.DrawStringProp(x, y, text, col, uint32_t(sc));
            if (e.GetDrawTarget() == e.GetFontSprite()) e.SetRawTarget(&sp.target);
            break;
        }
        case 13:
        case 14: {
            std::vector<quor::v_2d<float>> pts, uv;
            std::vector<quor::Pixel> cols;
            const int32_t n = rnd.Int(3, 6);
            for (int32_t i = 0; i < n; i++) {
                pts.push_back({rnd.Float(-30.0f, 80.0f), rnd.Float(-30.0f, 70.0f)});
                uv.push_back({rnd.Float(-0.5f, 1.5f), rnd.Float(-0.5f, 1.5f)});
                cols.push_back(rnd.Chance(50) ? quor::WHITE : rnd.Colour());
            }
            quor::Sprite* tex = pickSprite();
            if (rnd.Chance(50))
                e.FillTexturedTriangle(pts, uv, cols, tex);
            else
                e.FillTexturedPolygon(pts, uv, cols, tex, quor::DecalStructure(rnd.Int(0, 3)));
            break;
        }
        default: e.Draw(rnd.Coord(tw), rnd.Coord(th), col); break;
        }
    }
    e.SetPixelMode(quor::Pixel::NORMAL);
}

} // namespace lftest
