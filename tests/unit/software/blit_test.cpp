/*
 * Draws small numbered sprites through an engine that records its Draw calls in engine.plots, then
 * checks that list, the pixels left on the draw target, or both. The list keeps call order, takes
 * in positions off the target, and holds each colour as it was before the pixel mode is applied,
 * so it shows which source pixel was chosen while the target shows what was stored. Tests that
 * draw more than once clear the list between draws whose lists they compare.
 */
#include <cstdint>
#include <vector>

#include "drawing_fixture.h"

namespace {

using lftest::DrawingTest;
using lftest::Numbered;
using lftest::Plot;
using lftest::XY;
using quor::Pixel;
using quor::v_2d;

struct FlipCase {
    uint8_t flip;
    bool mirrorX, mirrorY;
};

TEST_F(DrawingTest, FlipsChooseTheSourcePixelButNeverTheCallOrder) {
    quor::Sprite src = Numbered(3, 2);
    // Only the low two bits count: 0xF4 ends in 00 and mirrors nothing, 0xFF ends in 11 and
    // mirrors both ways.
    const FlipCase cases[] = {
        {0, false, false}, {1, true, false},     {2, false, true},
        {3, true, true},   {0xF4, false, false}, {0xFF, true, true},
    };
    for (const auto& c : cases) {
        engine.plots.clear();
        engine.DrawSprite(5, 6, &src, 1, c.flip);
        std::vector<Plot> expected;
        // The vectors compare in order, so x must be the outer loop here: a row-by-row draw would
        // fail even with the right pixels.
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 2; j++) {
                // At width 3 a mirrored draw takes column 2 for i = 0, while the destination stays
                // 5 + i.
                const int sx = c.mirrorX ? 2 - i : i;
                const int sy = c.mirrorY ? 1 - j : j;
                expected.push_back({5 + i, 6 + j, src.GetPixel(sx, sy)});
            }
        EXPECT_EQ(engine.plots, expected) << "flip " << int(c.flip);
    }
}

TEST_F(DrawingTest, ScaleZeroAndOneAreTheSame) {
    quor::Sprite src = Numbered(4, 3);
    engine.DrawSprite(1, 2, &src, 0, 0);
    const auto scale0 = engine.plots;
    engine.plots.clear();
    engine.DrawSprite(1, 2, &src, 1, 0);
    EXPECT_EQ(engine.plots, scale0);
    // 4 x 3 pixels; without this count two empty lists would also pass as equal.
    EXPECT_EQ(scale0.size(), 12u);
}

TEST_F(DrawingTest, ScaledBlocksAreWrittenColumnByColumn) {
    quor::Sprite src = Numbered(4, 4);
    const Pixel a = src.GetPixel(1, 2), b = src.GetPixel(2, 2);

    // A 2 x 1 region at scale 2 covers a 4 x 2 block.
    engine.DrawPartialSprite(10, 20, &src, 1, 2, 2, 1, 2, 0);
    EXPECT_EQ(
        engine.plots,
        (std::vector<Plot>{
            {10, 20, a}, {10, 21, a}, {11, 20, a}, {11, 21, a}, {12, 20, b}, {12, 21, b}, {13, 20, b}, {13, 21, b}}));

    // Mirrored both ways at scale 3: the top-left block shows the region's bottom-right pixel.
    engine.plots.clear();
    engine.DrawPartialSprite(v_2d<int>(0, 0), &src, v_2d<int>(0, 0), v_2d<int>(2, 2), 3, 3);
    // Four blocks of 3 x 3 plots. This must stop the test on a mismatch, since the lines below
    // index into the list.
    ASSERT_EQ(engine.plots.size(), 36u);
    for (int k = 0; k < 9; k++) EXPECT_EQ(engine.plots[k].p, src.GetPixel(1, 1));
    EXPECT_EQ(engine.plots[0].x, 0);
    EXPECT_EQ(engine.plots[0].y, 0);
    EXPECT_EQ(engine.plots[3].x, 1); // second column of the first block
    EXPECT_EQ(engine.plots[9].y, 3); // second block is below the first
    // Block column 0, row 1 of the 2 x 2 region mirrors to source (1 - 0, 1 - 1) = (1, 0).
    EXPECT_EQ(engine.plots[9].p, src.GetPixel(1, 0));
    EXPECT_EQ(target.GetPixel(5, 5), src.GetPixel(0, 0));
}

TEST_F(DrawingTest, EnlargedBlocksReReadTheSourceForEveryPixel) {
    // Drawn onto itself: the block's second pixel overwrites its own source,
    // and the later pixels of the block must see that change.
    quor::Sprite src = Numbered(2, 2);
    engine.SetDrawTarget(&src);
    engine.SetPixelMode([](int, int, const Pixel& s, const Pixel&) { return Pixel(uint8_t(s.r + 10), s.g, s.b, s.a); });
    engine.DrawPartialSprite(0, -1, &src, 0, 0, 1, 1, 2, 0);
    const Pixel before(0, 0, 7, 255), after(10, 0, 7, 255);
    // The plot at (0, -1) is off the sprite and changes nothing, so (0, 0) still reads red 0 and
    // stores 10. The next two plots read that 10, and the last one stores 20 at (1, 0).
    EXPECT_EQ(engine.plots, (std::vector<Plot>{{0, -1, before}, {0, 0, before}, {1, -1, after}, {1, 0, after}}));
    EXPECT_EQ(src.GetPixel(1, 0), Pixel(20, 0, 7, 255));
}

TEST_F(DrawingTest, PartialSpriteCopiesTheRegionOneToOne) {
    quor::Sprite src = Numbered(64, 64);
    engine.DrawPartialSprite(10, 10, &src, 16, 32, 16, 16, 1, 0);
    EXPECT_EQ(engine.plots.size(), 256u);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) ASSERT_EQ(target.GetPixel(10 + x, 10 + y), src.GetPixel(16 + x, 32 + y));
    // The copy covers 10 to 25 both ways, so these are the neighbours just left, right and below.
    EXPECT_EQ(target.GetPixel(9, 10), quor::BLACK);
    EXPECT_EQ(target.GetPixel(26, 10), quor::BLACK);
    EXPECT_EQ(target.GetPixel(10, 26), quor::BLACK);
}

TEST_F(DrawingTest, MaskSkipsTranslucentSourcePixelsNormalWritesThem) {
    quor::Sprite src(2, 1);
    // Alpha 254 is one short of opaque, which is enough for MASK to skip it.
    src.SetPixel(0, 0, Pixel(9, 9, 9, 254));
    src.SetPixel(1, 0, Pixel(0, 0, 0, 0));
    const Pixel bg(50, 60, 70, 255);

    for (auto mode : {Pixel::MASK, Pixel::NORMAL}) {
        // Both pixels are reset for each mode, so neither pass can see what the other stored.
        target.SetPixel(0, 0, bg);
        target.SetPixel(1, 0, bg);
        engine.SetPixelMode(mode);
        engine.DrawSprite(0, 0, &src, 1, 0);
        if (mode == Pixel::MASK) {
            EXPECT_EQ(target.GetPixel(0, 0), bg);
            EXPECT_EQ(target.GetPixel(1, 0), bg);
        } else {
            EXPECT_EQ(target.GetPixel(0, 0), Pixel(9, 9, 9, 254));
            EXPECT_EQ(target.GetPixel(1, 0), quor::BLANK);
        }
    }
}

TEST_F(DrawingTest, RegionPastTheSpriteEdgeReadsBySampleMode) {
    quor::Sprite src = Numbered(4, 4);
    const Pixel bg(50, 60, 70, 255);

    // NORMAL pixel mode writes BLANK for the outside part, MASK leaves it.
    for (auto mode : {Pixel::NORMAL, Pixel::MASK}) {
        for (auto& p : target.pixels) p = quor::BLACK;
        for (int x = 0; x < 4; x++) target.SetPixel(x, 0, bg);
        engine.SetPixelMode(mode);
        // Columns 2 to 5 of a sprite 4 wide: the first two exist, 4 and 5 lie past the edge.
        engine.DrawPartialSprite(0, 0, &src, 2, 0, 4, 1, 1, 0);
        EXPECT_EQ(target.GetPixel(0, 0), src.GetPixel(2, 0));
        EXPECT_EQ(target.GetPixel(1, 0), src.GetPixel(3, 0));
        EXPECT_EQ(target.GetPixel(2, 0), mode == Pixel::NORMAL ? quor::BLANK : bg);
        EXPECT_EQ(target.GetPixel(3, 0), mode == Pixel::NORMAL ? quor::BLANK : bg);
    }

    // A periodic source wraps instead.
    engine.SetPixelMode(Pixel::NORMAL);
    src.SetSampleMode(quor::Sprite::PERIODIC);
    engine.DrawPartialSprite(0, 0, &src, 2, 0, 4, 1, 1, 0);
    // Column 4 wraps to 4 % 4 = 0.
    EXPECT_EQ(target.GetPixel(2, 0), src.GetPixel(0, 0));
}

TEST_F(DrawingTest, DestinationOffTheTargetDrawsOnlyTheVisiblePart) {
    quor::Sprite small(4, 4);
    engine.SetDrawTarget(&small);
    quor::Sprite src = Numbered(4, 4);
    for (uint32_t scale : {1u, 2u}) {
        for (auto& p : small.pixels) p = quor::BLACK;
        engine.plots.clear();
        engine.DrawSprite(-2, -2, &src, scale, 0);
        // Off-target pixels are still passed to Draw, so the count is the full 16 or 64 whatever
        // is visible.
        EXPECT_EQ(engine.plots.size(), 16u * scale * scale);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) {
                // The draw starts at -2, so target x = 0 is 2 pixels in: source column 2 at scale
                // 1, column 1 at scale 2. At scale 1, x = 2 gives column 4, past the sprite, and
                // stays black.
                const int sx = (x + 2) / int(scale), sy = (y + 2) / int(scale);
                const Pixel want = (sx < 4 && sy < 4) ? src.GetPixel(sx, sy) : quor::BLACK;
                EXPECT_EQ(small.GetPixel(x, y), want) << "scale " << scale << " at " << x << "," << y;
            }
    }
}

TEST_F(DrawingTest, NothingToDrawFromNullOrEmptyRegions) {
    quor::Sprite src = Numbered(4, 4);
    engine.DrawSprite(0, 0, nullptr, 1, 0);
    engine.DrawSprite(v_2d<int>(0, 0), nullptr, 2, 3);
    engine.DrawPartialSprite(0, 0, nullptr, 0, 0, 4, 4, 1, 0);
    engine.DrawPartialSprite(0, 0, &src, 0, 0, 0, 4, 1, 0);
    engine.DrawPartialSprite(0, 0, &src, 0, 0, 4, -1, 2, 1);
    quor::Sprite empty;
    engine.DrawSprite(0, 0, &empty, 1, 3);
    // The list is not cleared between the calls, so this one check covers them all.
    EXPECT_TRUE(engine.plots.empty());
}

TEST_F(DrawingTest, VectorSpriteFormsForward) {
    quor::Sprite src = Numbered(3, 3);
    engine.DrawSprite(v_2d<int>(4, 5), &src, 2, 1);
    const auto viaVector = engine.plots;
    engine.plots.clear();
    engine.DrawSprite(4, 5, &src, 2, 1);
    EXPECT_EQ(engine.plots, viaVector);
}

} // namespace
