// The primitives write the draw target directly when the engine's own Draw is
// in place. These tests hold that path to the per-pixel one: an engine whose
// Draw override only forwards to the engine's must end every scene with the
// same pixels as one without an override.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

#include "headless.h"
#include "random_scene.h"
#include "row_loops.h"
#include "software/direct.h"

namespace {

using lftest::ForwardingSceneEngine;
using lftest::SceneEngine;
using lftest::SceneSprites;

// Index of the first pixel where two sprites differ, -1 when none, -2 when
// their sizes differ.
long FirstDifference(const quor::Sprite& a, const quor::Sprite& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -2;
    for (size_t i = 0; i < a.pixels.size(); i++)
        if (a.pixels[i] != b.pixels[i]) return long(i);
    return -1;
}

class DifferentialTest : public ::testing::Test {
protected:
    DifferentialTest() {
        // Each engine installs the real back ends; the fakes replace them.
        lftest::InstallFakes();
        plain.quor_ConstructFontSheet();
        forwarding.quor_ConstructFontSheet();
    }

    // The same random w x h target, ta for the plain engine, tb for the other.
    void SetTargets(lftest::SceneRandom& rnd, int32_t w, int32_t h, quor::Sprite& ta, quor::Sprite& tb) {
        ta.SetSize(w, h);
        rnd.Fill(ta);
        tb = ta;
        plain.SetRawTarget(&ta);
        forwarding.SetRawTarget(&tb);
    }

    SceneEngine plain;
    ForwardingSceneEngine forwarding;
    lftest::Fakes fakes = lftest::InstallFakes();
};

using lftest::MaskLoop;
using lftest::RowLoopGuard;
using lftest::RowLoops;

TEST_F(DifferentialTest, RandomScenesMatchThePerPixelPath) {
    RowLoopGuard guard;
    SceneSprites a, b;
    for (const MaskLoop loop : RowLoops()) {
        quor::direct::UseMaskLoop(loop);
        for (uint32_t seed = 1; seed <= 600; seed++) {
            lftest::DrawScene(plain, seed, a);
            lftest::DrawScene(forwarding, seed, b);
            ASSERT_EQ(FirstDifference(a.target, b.target), -1) << "target, seed " << seed << ", loop " << int(loop);
            for (size_t i = 0; i < a.sources.size(); i++)
                ASSERT_EQ(FirstDifference(a.sources[i], b.sources[i]), -1)
                    << "source " << i << ", seed " << seed << ", loop " << int(loop);
            ASSERT_EQ(FirstDifference(*plain.GetFontSprite(), *forwarding.GetFontSprite()), -1)
                << "font, seed " << seed << ", loop " << int(loop);
        }
    }
}

// MASK blits, which have a row loop per instruction set: rows of every
// length up to a few vectors, starting anywhere, clipped on any edge, with
// rows and columns past the sprite; unscaled half the time, else scaled up to
// 5, and mirrored either way.
TEST_F(DifferentialTest, MaskBlitsMatchThePerPixelPath) {
    RowLoopGuard guard;
    for (const MaskLoop loop : RowLoops()) {
        quor::direct::UseMaskLoop(loop);
        for (uint32_t seed = 1; seed <= 400; seed++) {
            lftest::SceneRandom rnd(seed);
            quor::Sprite source(rnd.Int(0, 70), rnd.Int(1, 12));
            rnd.Fill(source);
            quor::Sprite ta, tb;
            const int32_t tw = rnd.Int(1, 90), th = rnd.Int(1, 16);
            SetTargets(rnd, tw, th, ta, tb);
            const int32_t x = rnd.Int(-40, ta.width + 4), y = rnd.Int(-8, ta.height + 4);
            const int32_t ox = rnd.Int(-20, 20), oy = rnd.Int(-4, 4);
            const int32_t w = rnd.Int(1, 80), h = rnd.Int(1, 16);
            const uint8_t flip = uint8_t(rnd.Int(0, 3));
            const auto scale = uint32_t(rnd.Chance(50) ? 1 : rnd.Int(0, 5));
            for (quor::Lumenforge* e :
                 {static_cast<quor::Lumenforge*>(&plain), static_cast<quor::Lumenforge*>(&forwarding)}) {
                e->SetPixelMode(quor::Pixel::MASK);
                e->DrawPartialSprite(x, y, &source, ox, oy, w, h, scale, flip);
                e->DrawSprite(x + 3, y - 1, &source, scale, flip);
                e->SetPixelMode(quor::Pixel::NORMAL);
            }
            ASSERT_EQ(FirstDifference(ta, tb), -1) << "seed " << seed << ", loop " << int(loop);
        }
    }
}

// Opaque text, whose rows at scale 1 go through the MASK loops, clipped on
// every edge: mostly scale 1, some larger, fixed-width and proportional,
// lines and tabs.
TEST_F(DifferentialTest, OpaqueTextMatchesThePerPixelPath) {
    RowLoopGuard guard;
    const uint32_t scales[] = {0, 1, 1, 1, 1, 1, 2, 3, 7};
    for (const MaskLoop loop : RowLoops()) {
        quor::direct::UseMaskLoop(loop);
        for (uint32_t seed = 1; seed <= 300; seed++) {
            lftest::SceneRandom rnd(seed);
            quor::Sprite ta, tb;
            const int32_t tw = rnd.Int(1, 90), th = rnd.Int(1, 40);
            SetTargets(rnd, tw, th, ta, tb);
            std::string text;
            for (int32_t i = rnd.Int(1, 12); i > 0; i--)
                text += rnd.Chance(10) ? (rnd.Chance(50) ? '\n' : '\t') : char(rnd.Int(32, 127));
            const uint32_t scale = scales[rnd.Int(0, 8)];
            const int32_t x = rnd.Int(-70, ta.width + 2), y = rnd.Int(-30, ta.height + 2);
            const quor::Pixel col(rnd.Byte(), rnd.Byte(), rnd.Byte());
            const bool prop = rnd.Chance(50);
            for (quor::Lumenforge* e :
                 {static_cast<quor::Lumenforge*>(&plain), static_cast<quor::Lumenforge*>(&forwarding)}) {
                if (prop)
                    e->DrawStringProp(x, y, text, col, scale);
                else
                    e->DrawString(x, y, text, col, scale);
            }
            ASSERT_EQ(FirstDifference(ta, tb), -1) << "seed " << seed << ", loop " << int(loop);
        }
    }
}

// Regions wholly inside the sheet, a game's cells, inside the target or
// clipped by any of its edges: widths up to two AVX-512 vectors, half of them
// 8, 16 or 32 (which have row copies of their own), in every mode, with
// blend factors at the ends and between.
TEST_F(DifferentialTest, CellBlitsMatchThePerPixelPath) {
    RowLoopGuard guard;
    const float blends[] = {1.0f, 0.0f, std::nextafter(1.0f, 0.0f), 0.37f};
    for (const MaskLoop loop : RowLoops()) {
        quor::direct::UseMaskLoop(loop);
        for (uint32_t seed = 1; seed <= 300; seed++) {
            lftest::SceneRandom rnd(seed);
            quor::Sprite sheet(rnd.Int(1, 48), rnd.Int(1, 24));
            rnd.Fill(sheet);
            quor::Sprite ta, tb;
            const int32_t tw = rnd.Int(33, 64), th = rnd.Int(8, 24);
            SetTargets(rnd, tw, th, ta, tb);
            const int32_t w = std::min(rnd.Chance(50) ? 8 << rnd.Int(0, 2) : rnd.Int(1, 33), sheet.width);
            const int32_t h = rnd.Int(1, std::min(sheet.height, ta.height));
            const int32_t ox = rnd.Int(0, sheet.width - w), oy = rnd.Int(0, sheet.height - h);
            const bool inside = rnd.Chance(50);
            const int32_t x = inside ? rnd.Int(0, ta.width - w) : rnd.Int(-w - 1, ta.width + 1);
            const int32_t y = inside ? rnd.Int(0, ta.height - h) : rnd.Int(-h - 1, ta.height + 1);
            const auto mode = quor::Pixel::Mode(rnd.Int(0, 2));
            const float blend = blends[rnd.Int(0, 3)];
            for (quor::Lumenforge* e :
                 {static_cast<quor::Lumenforge*>(&plain), static_cast<quor::Lumenforge*>(&forwarding)}) {
                e->SetPixelMode(mode);
                e->SetPixelBlend(blend);
                e->DrawPartialSprite(x, y, &sheet, ox, oy, w, h, 1, quor::Sprite::NONE);
                e->SetPixelMode(quor::Pixel::NORMAL);
            }
            ASSERT_EQ(FirstDifference(ta, tb), -1) << "seed " << seed << ", loop " << int(loop);
        }
    }
}

// A class that inherits an override from a class between it and the engine
// still has every pixel pass through that override.
class Counting : public SceneEngine {
public:
    int calls = 0;
    bool Draw(int32_t x, int32_t y, quor::Pixel p) override {
        calls++;
        return quor::Lumenforge::Draw(x, y, p);
    }
};
class Inheriting : public Counting {};

TEST(DrawOverride, InheritedOverrideSeesEveryPixel) {
    Inheriting e;
    lftest::InstallFakes();
    (void)e.Construct(64, 64, 1, 1);
    e.quor_ConstructFontSheet();
    quor::Sprite target(32, 32), source(8, 8);
    e.SetRawTarget(&target);

    auto count = [&](auto&& draw) {
        e.calls = 0;
        draw();
        return e.calls;
    };
    EXPECT_EQ(count([&] { e.DrawSprite(-4, -4, &source, 1, 0); }), 64);
    EXPECT_EQ(count([&] { e.DrawPartialSprite(30, 30, &source, 0, 0, 8, 8, 2, 3); }), 256);
    EXPECT_EQ(count([&] { e.FillRect(-5, -5, 10, 10); }), 25);
    EXPECT_EQ(count([&] { e.DrawLine(0, 3, 40, 3); }), 41);
    EXPECT_EQ(count([&] { e.FillCircle(0, 0, 0); }), 1);
    EXPECT_EQ(count([&] { e.FillTriangle(0, 0, 4, 0, 0, 4); }), 15);
    e.SetPixelMode(quor::Pixel::NORMAL);
    EXPECT_GT(count([&] { e.DrawString(0, 0, "A"); }), 0);
    EXPECT_EQ(count([&] {
                  e.FillTexturedTriangle({{0, 0}, {4, 0}, {0, 4}}, {{0, 0}, {1, 0}, {0, 1}},
                                         {quor::WHITE, quor::WHITE, quor::WHITE}, nullptr);
              }),
              10);
}

} // namespace
