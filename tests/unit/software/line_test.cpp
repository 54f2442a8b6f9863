/*
 * Drives DrawLine and ClipLineToScreen through a recording engine and compares exact results.
 * DrawLine calls leave their plotted points in engine.plots, and Points() is checked against a
 * list in which order matters as much as position. The clipping tests work on a closed rectangle
 * reaching x = 256 and y = 240, so those edge values count as inside. Later tests combine the two
 * by drawing lines whose ends are cut first, on targets smaller or larger than the screen.
 */
#include <cstdint>
#include <vector>

#include "drawing_fixture.h"

namespace {

using lftest::DrawingTest;
using lftest::XY;
using quor::v_2d;

struct LineCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    // Read from bit 31 downwards, one bit per candidate pixel; a clear bit skips the pixel but is
    // still used up.
    uint32_t pattern;
    std::vector<XY> expected; // in plotting order
};

TEST_F(DrawingTest, LinesPlotExactPixelsInOrder) {
    // The two zero-error rows fix how ties break. A run of 4 across and 2 down starts with error
    // 2*2 - 4 = 0 and goes to (1, 1) at once, while 2 across and 4 down also starts at 0 but goes
    // to (0, 1) first.
    const LineCase cases[] = {
        {"pattern bit 31 first", 0, 0, 5, 0, 0xAAAAAAAA, {{0, 0}, {2, 0}, {4, 0}}},
        {"pattern bit 30 first", 0, 0, 5, 0, 0x55555555, {{1, 0}, {3, 0}, {5, 0}}},
        {"empty pattern", 0, 0, 5, 0, 0x00000000, {}},
        {"horizontal drawn backwards runs left to right", 3, 2, 0, 2, 0xFFFFFFFF, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {"vertical drawn backwards runs top to bottom", 4, 3, 4, 1, 0xFFFFFFFF, {{4, 1}, {4, 2}, {4, 3}}},
        {"single point", 6, 6, 6, 6, 0xFFFFFFFF, {{6, 6}}},
        {"x-major steps on a zero error", 0, 0, 4, 2, 0xFFFFFFFF, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"y-major waits on a zero error", 0, 0, 2, 4, 0xFFFFFFFF, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {"x-major backwards starts at the left end", 4, 2, 0, 0, 0xFFFFFFFF, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {"x-major rising", 0, 2, 4, 0, 0xFFFFFFFF, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
        {"y-major leaning left", 2, 0, 0, 4, 0xFFFFFFFF, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}}},
        {"y-major backwards starts at the top", 2, 4, 0, 0, 0xFFFFFFFF, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {"pattern on a diagonal counts candidates", 0, 0, 4, 2, 0xAAAAAAAA, {{0, 0}, {2, 1}, {4, 2}}},
        {"clipped start takes bit 31", -10, 5, 10, 5, 0x80000000, {{0, 5}}},
        {"wholly left of the screen", -20, 3, -5, 9, 0xFFFFFFFF, {}},
        {"wholly below the screen", 10, 250, 30, 300, 0xFFFFFFFF, {}},
        {"right of a 256-wide screen", 300, 10, 300, 20, 0xFFFFFFFF, {}},
    };
    for (const auto& c : cases) {
        // Plots pile up over calls, so without this each case would also see the points of the
        // earlier ones.
        engine.plots.clear();
        engine.DrawLine(c.x1, c.y1, c.x2, c.y2, quor::WHITE, c.pattern);
        EXPECT_EQ(engine.Points(), c.expected) << c.name;
    }
}

TEST_F(DrawingTest, PatternRepeatsEvery32CandidatesIncludingDroppedOnes) {
    // A 4-pixel-wide target: candidates past it are dropped but still use bits.
    quor::Sprite narrow(4, 1);
    engine.SetDrawTarget(&narrow);
    engine.DrawLine(0, 0, 39, 0, quor::WHITE, 0x80000001);
    // Bits 31 and 0 are set, so candidates 0 and 31 plot, and candidate 32 starts again at bit 31.
    // Points 31 and 32 are recorded although the sprite ends at x = 3.
    EXPECT_EQ(engine.Points(), (std::vector<XY>{{0, 0}, {31, 0}, {32, 0}}));
    EXPECT_EQ(narrow.GetPixel(0, 0), quor::WHITE);
    EXPECT_EQ(narrow.GetPixel(1, 0), quor::BLACK);
}

TEST_F(DrawingTest, VectorLineFormUnpacksEndpoints) {
    engine.DrawLine(v_2d<int>(1, 1), v_2d<int>(3, 1), quor::RED, 0xFFFFFFFF);
    EXPECT_EQ(engine.Points(), (std::vector<XY>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(target.GetPixel(2, 1), quor::RED);
}

struct ClipCase {
    const char* name;
    v_2d<int> p1, p2;
    bool visible;
    v_2d<int> e1, e2; // expected endpoints when visible
};

TEST_F(DrawingTest, ClipperCutsToTheClosedScreenRectangle) {
    // Truncation example: from (-1, 7) to (2, 0), the cut at x = 0 gives 7 + (-7 * 1) / 3 = 7 - 2
    // = 5, where rounding down would give 4. The row ending at (256, 236) is cut twice: y = 240
    // gives x = 260, then x = 256 gives y = 236. The far row needs products near 2 * 10^10, beyond
    // 32 bits.
    const ClipCase cases[] = {
        {"inside stays", {3, 4}, {200, 100}, true, {3, 4}, {200, 100}},
        {"on the far edges stays", {256, 240}, {0, 0}, true, {256, 240}, {0, 0}},
        {"left cut", {-10, 5}, {10, 5}, true, {0, 5}, {10, 5}},
        {"corner cut on the y = 0 edge first", {-10, -10}, {10, 10}, true, {0, 0}, {10, 10}},
        {"division truncates toward zero", {-1, 7}, {2, 0}, true, {0, 5}, {2, 0}},
        {"bottom then right", {250, 230}, {270, 250}, true, {250, 230}, {256, 236}},
        {"both sides cut", {-10, 100}, {300, 100}, true, {0, 100}, {256, 100}},
        {"far endpoints do not overflow", {-100000, -100000}, {100000, 100000}, true, {0, 0}, {240, 240}},
        {"both left", {-5, -5}, {-1, 20}, false, {}, {}},
        {"both past the bottom", {10, 241}, {20, 300}, false, {}, {}},
        {"passes outside a corner", {250, -10}, {270, 10}, false, {}, {}},
    };
    for (const auto& c : cases) {
        // The clipper changes its arguments in place, so it gets copies of the constant table's
        // points.
        v_2d<int> a = c.p1, b = c.p2;
        const bool visible = engine.ClipLineToScreen(a, b);
        EXPECT_EQ(visible, c.visible) << c.name;
        // Endpoints are compared only for a line that is and should be visible; a rejected line
        // makes no promise about them.
        if (visible && c.visible) {
            EXPECT_EQ(a.x, c.e1.x) << c.name;
            EXPECT_EQ(a.y, c.e1.y) << c.name;
            EXPECT_EQ(b.x, c.e2.x) << c.name;
            EXPECT_EQ(b.y, c.e2.y) << c.name;
        }
    }
}

TEST_F(DrawingTest, LinesClipToTheScreenNotTheTarget) {
    // A target larger than the screen: the line stops at the screen edge (inclusive).
    quor::Sprite big(400, 300);
    engine.SetDrawTarget(&big);
    engine.DrawLine(250, 7, 300, 7, quor::WHITE, 0xFFFFFFFF);
    // Stops the test here if nothing was plotted, since front() and back() on an empty vector are
    // undefined.
    ASSERT_FALSE(engine.plots.empty());
    EXPECT_EQ(engine.plots.front().x, 250);
    EXPECT_EQ(engine.plots.back().x, 256);
    EXPECT_EQ(big.GetPixel(256, 7), quor::WHITE);
    EXPECT_EQ(big.GetPixel(257, 7), quor::BLACK);
}

TEST_F(DrawingTest, ClippedDiagonalKeepsTheOriginalSlope) {
    // The slope comes from the unclipped endpoints; the walk runs between the clipped ones.
    // Clipped to (0, 0)-(1, 1), but walked with the shallow 7:3 slope.
    engine.DrawLine(-6, -2, 1, 1, quor::WHITE, 0xFFFFFFFF);
    // The first error is 2*3 - 7 = -1, below zero, so the step to x = 1 stays on row 0. A slope
    // taken from the clipped ends would give (1, 1).
    EXPECT_EQ(engine.Points(), (std::vector<XY>{{0, 0}, {1, 0}}));
}

} // namespace
