/*
 * Draws circles, rectangles and triangles through the fixture's engine and compares the recorded
 * plots with hand-worked pixel lists. Points() gives the plotted positions in the order they were
 * made, so most comparisons pin the drawing order as well as the shape. Plots pile up from call to
 * call, which is why loops clear them before each new shape. A plot is recorded even when it falls
 * outside the target, so engine.plots shows what the algorithm visited and GetPixel shows what
 * landed. Tests about clipping swap in a small sprite as the draw target.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "drawing_fixture.h"

namespace {

using lftest::DrawingTest;
using lftest::Sorted;
using lftest::XY;
using quor::v_2d;

// ---- Circles ----

TEST_F(DrawingTest, CircleOfRadiusZeroIsOnePixelWhateverTheMask) {
    // Mask 0x00 selects no octant, yet the pixel must still appear: radius 0 is handled without
    // consulting the mask.
    for (uint8_t mask : {0x00, 0x01, 0xFF}) {
        engine.plots.clear();
        engine.DrawCircle(9, 9, 0, quor::WHITE, mask);
        EXPECT_EQ(engine.Points(), (std::vector<XY>{{9, 9}})) << int(mask);
    }
    engine.plots.clear();
    engine.FillCircle(9, 9, 0, quor::WHITE);
    EXPECT_EQ(engine.Points(), (std::vector<XY>{{9, 9}}));
}

// The eight arcs hold 3 + 1 + 3 + 1 + 3 + 1 + 3 + 1 = 16 pixels. Pixels on an axis or a diagonal
// border two octants and must belong to just one of them: here 0x01, 0x04, 0x10 and 0x40 own them,
// which leaves a single pixel to each octant in between.
TEST_F(DrawingTest, CircleOctantsFollowTheClockAndShareNoPixel) {
    // Radius 3 about (10, 10); octants clockwise from 12 o'clock.
    const std::map<uint8_t, std::vector<XY>> octants = {
        {0x01, {{10, 7}, {11, 7}, {12, 8}}},    {0x02, {{13, 9}}},
        {0x04, {{13, 10}, {13, 11}, {12, 12}}}, {0x08, {{11, 13}}},
        {0x10, {{10, 13}, {9, 13}, {8, 12}}},   {0x20, {{7, 11}}},
        {0x40, {{7, 10}, {7, 9}, {8, 8}}},      {0x80, {{9, 7}}},
    };
    // Collects the expected arcs so that the full-mask circle below can be checked against their
    // union.
    std::vector<XY> all;
    for (const auto& [bit, pts] : octants) {
        engine.plots.clear();
        engine.DrawCircle(10, 10, 3, quor::WHITE, bit);
        EXPECT_EQ(engine.Points(), pts) << "mask " << int(bit);
        all.insert(all.end(), pts.begin(), pts.end());
    }
    engine.plots.clear();
    engine.DrawCircle(v_2d<int>(10, 10), 3, quor::WHITE, 0xFF);
    // Sorted on both sides because only the set of pixels matters here, not the order in which the
    // full mask interleaves the arcs.
    const auto whole = Sorted(engine.Points());
    EXPECT_EQ(whole, Sorted(all));
    // A set drops repeats, so equal sizes mean that each pixel came once.
    EXPECT_EQ(std::set<XY>(whole.begin(), whole.end()).size(), whole.size()) << "a pixel was plotted twice";
}

TEST_F(DrawingTest, FilledCircleSpansRowsSymmetrically) {
    engine.FillCircle(v_2d<int>(20, 20), 2, quor::WHITE);
    // Span order: middle row, then rows ±1, then the caps.
    std::vector<XY> expected;
    // Both ends are inclusive: span(18, 22, 20) adds five pixels.
    auto span = [&](int a, int b, int y) {
        for (int x = a; x <= b; x++) expected.emplace_back(x, y);
    };
    span(18, 22, 20);
    span(18, 22, 19);
    span(18, 22, 21);
    span(19, 21, 18);
    span(19, 21, 22);
    // Rows of 5 + 5 + 5 + 3 + 3 make 21 plots; comparing the unsorted list also catches a row
    // painted twice.
    EXPECT_EQ(engine.Points(), expected);
    EXPECT_EQ(target.GetPixel(20, 18), quor::WHITE);
    // This corner of the bounding box is two left and two up from the centre, so it lies outside
    // the round shape and keeps the background.
    EXPECT_EQ(target.GetPixel(18, 18), quor::BLACK);
}

// Centre and radius, with one expectation shared by the outline and the filled form.
struct CircleReject {
    int32_t x, y, r;
    bool drawn;
};

TEST_F(DrawingTest, CirclesAreRejectedOnlyWhenWhollyOffTheTarget) {
    // A 16 x 16 target on a 256 x 240 screen: circles test against the target.
    quor::Sprite small(16, 16);
    engine.SetDrawTarget(&small);
    // Near side: -6 + 5 = -1 misses column 0 and is rejected, while -5 + 5 = 0 touches it. Far
    // side: 21 - 5 = 16 still plots, and 22 - 5 = 17 is rejected. The circle at x = 30 would fit
    // on the screen, so its rejection shows that the target's size decides. A negative radius
    // draws nothing.
    const CircleReject cases[] = {
        {5, 5, -1, false}, {-6, 5, 5, false}, {-5, 5, 5, true},  {5, -6, 5, false}, {5, -5, 5, true},
        {22, 5, 5, false}, {21, 5, 5, true},  {5, 22, 5, false}, {5, 21, 5, true},  {30, 5, 5, false},
    };
    for (const auto& c : cases) {
        engine.plots.clear();
        engine.DrawCircle(c.x, c.y, c.r, quor::WHITE, 0xFF);
        EXPECT_EQ(!engine.plots.empty(), c.drawn) << "outline " << c.x << "," << c.y << " r" << c.r;
        engine.plots.clear();
        engine.FillCircle(c.x, c.y, c.r, quor::WHITE);
        EXPECT_EQ(!engine.plots.empty(), c.drawn) << "fill " << c.x << "," << c.y << " r" << c.r;
    }
}

// ---- Rectangles ----

TEST_F(DrawingTest, RectOutlineIsInclusiveWithCornersDrawnTwice) {
    // Size 2 reaches from 0 to 2 inclusive, so the outline is 3 x 3. Four sides of three pixels
    // give 12 plots on 8 distinct pixels, the four corners being shared.
    engine.DrawRect(v_2d<int>(0, 0), v_2d<int>(2, 2), quor::WHITE);
    EXPECT_EQ(engine.plots.size(), 12u);
    // Runs one past the far edge so that row 3 and column 3 are proved untouched, along with the
    // hole at (1, 1).
    for (int y = 0; y <= 3; y++)
        for (int x = 0; x <= 3; x++) {
            const bool edge = x <= 2 && y <= 2 && !(x == 1 && y == 1);
            EXPECT_EQ(target.GetPixel(x, y), edge ? quor::WHITE : quor::BLACK) << x << "," << y;
        }
    const auto pts = engine.Points();
    EXPECT_EQ(std::count(pts.begin(), pts.end(), XY{0, 0}), 2);
    EXPECT_EQ(std::count(pts.begin(), pts.end(), XY{2, 2}), 2);
}

struct RectCase {
    int32_t x, y, w, h;
    int32_t ex0, ey0, ex1, ey1; // expected half-open block [ex0, ex1) x [ey0, ey1)
};

TEST_F(DrawingTest, FillRectClampsToTheTargetAndWalksColumns) {
    quor::Sprite small(16, 12);
    engine.SetDrawTarget(&small);
    // The far edge is computed from the unclipped start: -5 + 10 = 5, so the first case fills 5 x
    // 5 pixels, not 10 x 10. Cases that draw nothing use an empty block.
    const RectCase cases[] = {
        {-5, -5, 10, 10, 0, 0, 5, 5},   // clipped at the origin
        {2, 3, 4, 2, 2, 3, 6, 5},       // inside: w x h, half-open
        {10, 8, 20, 20, 10, 8, 16, 12}, // clipped at the target, not the screen
        {3, 3, 0, 5, 0, 0, 0, 0},       // zero width
        {3, 3, -2, 5, 0, 0, 0, 0},      // negative width
        {20, 2, 5, 5, 0, 0, 0, 0},      // wholly off
    };
    for (const auto& c : cases) {
        engine.plots.clear();
        engine.FillRect(c.x, c.y, c.w, c.h, quor::WHITE);
        std::vector<XY> expected;
        // x is the outer loop because the fill goes down each column before moving right. Unlike
        // FillTriangle, it records no plot outside the target.
        for (int x = c.ex0; x < c.ex1; x++)
            for (int y = c.ey0; y < c.ey1; y++) expected.emplace_back(x, y);
        EXPECT_EQ(engine.Points(), expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

// ---- Triangles ----

TEST_F(DrawingTest, TriangleOutlineIsThreeLinesInVertexOrder) {
    // Three lines of three pixels make nine plots on six distinct pixels, with each vertex plotted
    // by two lines.
    engine.DrawTriangle(v_2d<int>(0, 0), v_2d<int>(2, 0), v_2d<int>(0, 2), quor::WHITE);
    EXPECT_EQ(engine.Points(), (std::vector<XY>{{0, 0},
                                                {1, 0},
                                                {2, 0}, // 1 -> 2
                                                {0, 2},
                                                {1, 1},
                                                {2, 0}, // 2 -> 3, walked from the left
                                                {0, 0},
                                                {0, 1},
                                                {0, 2}})); // 3 -> 1, walked downwards
}

// One horizontal run in row y, with x0 and x1 both inclusive.
struct Span {
    int32_t y, x0, x1;
    bool operator==(const Span& o) const { return y == o.y && x0 == o.x0 && x1 == o.x1; }
};

// Turns the recorded pixels back into spans; fails if a row is not one ascending run.
std::vector<Span> ToSpans(const std::vector<XY>& pts) {
    std::vector<Span> out;
    for (const auto& [x, y] : pts) {
        // Only the right-hand neighbour in the same row extends a run. A gap, a repeat or a step
        // to the left starts a new span, and the caller then sees a different span count.
        if (!out.empty() && out.back().y == y && out.back().x1 + 1 == x) {
            out.back().x1 = x;
        } else {
            out.push_back({y, x, x});
        }
    }
    return out;
}

// v holds the three vertices as x, y pairs, so vertex i is at v[2 * i] and v[2 * i + 1].
struct TriCase {
    const char* name;
    std::array<int32_t, 6> v;
    std::vector<Span> spans;
};

TEST_F(DrawingTest, FillTriangleDrawsOneInclusiveSpanPerRowTopDown) {
    // For the flat top, row y ends at 4 - y, both ends included, which makes 5 + 4 + 3 + 2 + 1 =
    // 15 pixels. The row of a middle vertex, such as row 3 of the steep case, must appear once
    // although two edges meet there.
    const TriCase cases[] = {
        {"flat top", {0, 0, 4, 0, 0, 4}, {{0, 0, 4}, {1, 0, 3}, {2, 0, 2}, {3, 0, 1}, {4, 0, 0}}},
        {"one row", {2, 5, 7, 5, 4, 5}, {{5, 2, 7}}},
        {"one pixel", {3, 3, 3, 3, 3, 3}, {{3, 3, 3}}},
        {"steep and shallow edges",
         {0, 0, 6, 3, 2, 8},
         {{0, 0, 0}, {1, 0, 2}, {2, 1, 4}, {3, 1, 6}, {4, 1, 5}, {5, 1, 4}, {6, 2, 4}, {7, 2, 3}, {8, 2, 2}}},
        {"middle vertex on the left",
         {10, 2, 3, 9, 14, 12},
         {{2, 10, 10},
          {3, 9, 10},
          {4, 8, 11},
          {5, 7, 11},
          {6, 6, 12},
          {7, 5, 12},
          {8, 4, 12},
          {9, 3, 13},
          {10, 5, 13},
          {11, 9, 14},
          {12, 13, 14}}},
    };
    for (const auto& c : cases) {
        const auto& v = c.v;
        // Every vertex order gives the same pixels in the same order.
        const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& pm : perms) {
            engine.plots.clear();
            engine.FillTriangle(v[2 * pm[0]], v[2 * pm[0] + 1], v[2 * pm[1]], v[2 * pm[1] + 1], v[2 * pm[2]],
                                v[2 * pm[2] + 1], quor::WHITE);
            const auto spans = ToSpans(engine.Points());
            // Must stop the test on a mismatch, since the loop below indexes both lists by the
            // same i.
            ASSERT_EQ(spans.size(), c.spans.size()) << c.name;
            for (size_t i = 0; i < spans.size(); i++)
                EXPECT_TRUE(spans[i] == c.spans[i])
                    << c.name << " row " << c.spans[i].y << ": got y" << spans[i].y << " " << spans[i].x0 << ".."
                    << spans[i].x1 << ", want " << c.spans[i].x0 << ".." << c.spans[i].x1;
        }
    }
}

TEST_F(DrawingTest, FillTriangleVectorFormMatchesIntegerForm) {
    engine.FillTriangle(v_2d<int>(0, 0), v_2d<int>(6, 3), v_2d<int>(2, 8), quor::WHITE);
    const auto viaVectors = engine.Points();
    engine.plots.clear();
    engine.FillTriangle(0, 0, 6, 3, 2, 8, quor::WHITE);
    EXPECT_EQ(engine.Points(), viaVectors);
}

TEST_F(DrawingTest, FillTriangleWhollyOffTargetDropsEveryPixel) {
    quor::Sprite small(8, 8);
    engine.SetDrawTarget(&small);
    const auto before = small.pixels;
    engine.FillTriangle(20, 20, 40, 25, 30, 40, quor::WHITE);
    // The fill does not clip, so plots are still made; it is the target that drops each write.
    EXPECT_FALSE(engine.plots.empty());
    EXPECT_TRUE(small.pixels == before);
}

} // namespace
