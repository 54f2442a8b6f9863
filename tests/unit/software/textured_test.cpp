/*
 * Checks the textured triangle and polygon fills by the plots they record. The triangle tests come
 * first and settle which pixels are covered, how vertex positions become integers, how colours run
 * along a span and how texels are tinted. The polygon tests then use FillTexturedTriangle as their
 * reference: a polygon must give the same plots, in the same order, as its triangles drawn one at
 * a time. Coverage differs from FillTriangle, because spans here leave out their right end.
 */
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "drawing_fixture.h"

namespace {

using lftest::DrawingTest;
using lftest::Plot;
using lftest::XY;
using quor::Pixel;
using quor::v_2d;

using Points = std::vector<v_2d<float>>;
using Colours = std::vector<Pixel>;

// Coordinates for tests without a texture. The values do not matter, but three are needed, since a
// shorter list makes the call draw nothing.
const Points kNoUV = {{0, 0}, {0, 0}, {0, 0}};

Colours Same(Pixel c) { return {c, c, c}; }

// Each channel is c or one below it: PixelLerp truncates its two parts separately.
::testing::AssertionResult NearlyEqual(Pixel got, Pixel want) {
    // Compared as int so that a wanted 0 gives -1 and not 255. For a wanted 101, both 101 and 100
    // pass, while 102 and 99 fail.
    auto ok = [](uint8_t g, uint8_t w) { return g == w || int(g) == int(w) - 1; };
    if (ok(got.r, want.r) && ok(got.g, want.g) && ok(got.b, want.b) && ok(got.a, want.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << lftest::Plot{0, 0, got} << " is not " << lftest::Plot{0, 0, want}
                                         << " or one below";
}

TEST_F(DrawingTest, FlatTopTriangleSpansAreHalfOpen) {
    // Row y covers x from 0 to 3 - y, so 4 + 3 + 2 + 1 = 10 pixels are drawn, where the inclusive
    // FillTriangle gives 15 for the same corners.
    engine.FillTexturedTriangle({{0, 0}, {4, 0}, {0, 4}}, kNoUV, Same(quor::WHITE), nullptr);
    EXPECT_EQ(engine.Points(), (std::vector<XY>{{0, 0},
                                                {1, 0},
                                                {2, 0},
                                                {3, 0}, // row 4 is empty
                                                {0, 1},
                                                {1, 1},
                                                {2, 1},
                                                {0, 2},
                                                {1, 2},
                                                {0, 3}}));
}

TEST_F(DrawingTest, VertexPositionsAreTruncatedTowardZero) {
    engine.FillTexturedTriangle({{0, 0}, {4, 0}, {0, 3}}, kNoUV, Same(quor::WHITE), nullptr);
    const auto exact = engine.Points();
    engine.plots.clear();
    // The vertices become (0, 0), (4, 0) and (0, 3). Flooring would send -0.5 to -1 and rounding
    // would send 4.7 to 5, so either would change the pixels.
    engine.FillTexturedTriangle({{0.9f, 0.9f}, {4.7f, 0.2f}, {-0.5f, 3.7f}}, kNoUV, Same(quor::WHITE), nullptr);
    EXPECT_EQ(engine.Points(), exact);
    // Without this, two empty results would count as a match.
    EXPECT_FALSE(exact.empty());
}

TEST_F(DrawingTest, MiddleVertexRowIsDrawnByBothHalves) {
    // The middle vertex (8, 4) splits the shape. The upper half ends with row 4 and the lower half
    // starts with it, each drawing x from 0 to 7, hence 16 plots in that row.
    engine.FillTexturedTriangle({{0, 0}, {8, 4}, {0, 8}}, kNoUV, Same(quor::WHITE), nullptr);
    int row4 = 0, lastRow = -1;
    for (const auto& d : engine.plots) {
        EXPECT_GE(d.y, lastRow) << "rows run top to bottom";
        lastRow = d.y;
        if (d.y == 4) row4++;
        EXPECT_LT(d.y, 8) << "the bottom vertex row has an empty span";
    }
    EXPECT_EQ(row4, 16);
}

TEST_F(DrawingTest, DegenerateTrianglesDrawNothing) {
    // The first triangle has no height and the second no width. Nothing is cleared in between, so
    // the one check covers both.
    engine.FillTexturedTriangle({{0, 5}, {9, 5}, {4, 5}}, kNoUV, Same(quor::WHITE), nullptr);
    engine.FillTexturedTriangle({{3, 0}, {3, 4}, {3, 9}}, kNoUV, Same(quor::WHITE), nullptr);
    EXPECT_TRUE(engine.plots.empty());
}

TEST_F(DrawingTest, OneColourSpansStartExactAndStayWithinOneLevel) {
    const Pixel c(200, 101, 7, 99);
    engine.FillTexturedTriangle({{2, 1}, {30, 8}, {9, 25}}, kNoUV, Same(c), nullptr);
    ASSERT_GT(engine.plots.size(), 100u);
    int spans = 0;
    for (size_t i = 0; i < engine.plots.size(); i++) {
        const auto& d = engine.plots[i];
        // A new span starts on a new row or where x does not continue. The second condition is
        // needed for the middle vertex row, which is drawn twice in succession with the same y.
        const bool first = i == 0 || engine.plots[i - 1].y != d.y || engine.plots[i - 1].x + 1 != d.x;
        if (first) {
            spans++;
            // The first pixel lies wholly at the left end of the interpolation, so nothing is lost
            // to truncation there.
            EXPECT_EQ(d.p, c) << d;
        } else {
            EXPECT_TRUE(NearlyEqual(d.p, c)) << d;
            // Alpha gets no tolerance because it is not interpolated along the span.
            EXPECT_EQ(d.p.a, c.a);
        }
    }
    EXPECT_GE(spans, 20);
}

TEST_F(DrawingTest, AlphaIsTakenFromTheRightEndOfEachSpan) {
    // The right ends lie on the edge between the two alpha-250 vertices.
    engine.FillTexturedTriangle({{0, 0}, {8, 0}, {0, 8}}, kNoUV,
                                {Pixel(0, 0, 0, 10), Pixel(200, 200, 200, 250), Pixel(200, 200, 200, 250)}, nullptr);
    ASSERT_FALSE(engine.plots.empty());
    for (size_t i = 0; i < engine.plots.size(); i++) {
        const auto& d = engine.plots[i];
        EXPECT_EQ(d.p.a, 250) << d;
        // Colour channels are interpolated: they grow towards the right end.
        if (i > 0 && engine.plots[i - 1].y == d.y) {
            // Only neighbours in the same row are compared; red falls back at the start of the
            // next row.
            EXPECT_GE(d.p.r, engine.plots[i - 1].p.r) << d;
        }
    }
    EXPECT_EQ(engine.plots.front().p.r, 0);
    // The first row holds x from 0 to 7, so index 6 is pixel (6, 0), where red should be near 200
    // * 6 / 8 = 150.
    EXPECT_GT(engine.plots[6].p.r, 100);
}

TEST_F(DrawingTest, TexelsAreMultipliedByTheVertexColour) {
    // A 2 x 2 texture stretched over a 32-pixel right triangle: u ~ x / 32, v ~ y / 32.
    quor::Sprite tex(2, 2);
    const Pixel q[2][2] = {{Pixel(90, 180, 45, 200), Pixel(10, 20, 30, 255)},
                           {Pixel(250, 5, 128, 255), Pixel(0, 0, 0, 0)}}; // [row][column]
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) tex.SetPixel(x, y, q[y][x]);

    const Points pts = {{0, 0}, {32, 0}, {0, 32}};
    const Points uv = {{0, 0}, {1, 0}, {0, 1}};
    // White leaves the texels as they are, so the plots can be compared with q directly.
    engine.FillTexturedTriangle(pts, uv, Same(quor::WHITE), &tex);
    ASSERT_GT(engine.plots.size(), 400u);
    int checked = 0;
    for (const auto& d : engine.plots) {
        // Skips rows and columns 15, 16 and 17, where a small error in u or v picks the
        // neighbouring texel.
        if (std::abs(d.x - 16) < 2 || std::abs(d.y - 16) < 2) continue; // near a texel border
        EXPECT_TRUE(NearlyEqual(d.p, q[d.y >= 16][d.x >= 16])) << d;
        checked++;
    }
    // Makes sure the skipping above left enough pixels for the test to mean something.
    EXPECT_GT(checked, 300);

    // A tint scales the texel, alpha included.
    engine.plots.clear();
    engine.FillTexturedTriangle(pts, uv, Same(Pixel(128, 128, 128, 128)), &tex);
    for (const auto& d : engine.plots) {
        // Keeps to the top left texel, well away from the border at 16, so a single expected
        // product is enough.
        if (d.x > 13 || d.y > 13) continue;
        EXPECT_TRUE(NearlyEqual(d.p, q[0][0] * Pixel(128, 128, 128, 128))) << d;
    }
}

// Seven points round a circle, each with its own texture coordinate and colour.
struct Polygon {
    // The three lists run in parallel: entry i of each describes the same corner.
    Points pts, uv;
    Colours col;
    // Point 0 is at (100, 60). The largest colour step, 30 * 6 = 180, stays within a byte, and the
    // differing values make a swapped corner visible in the plots.
    Polygon() {
        for (int i = 0; i < 7; i++) {
            const float a = float(i) * 6.2831853f / 7.0f;
            pts.push_back({60.0f + 40.0f * std::cos(a), 60.0f + 40.0f * std::sin(a)});
            uv.push_back({float(i) / 7.0f, 1.0f - float(i) / 7.0f});
            col.push_back(Pixel(uint8_t(30 * i), uint8_t(255 - 30 * i), uint8_t(17 * i), 255));
        }
    }
};

// Each triple in triangles holds indexes into the polygon's points, in the order in which they
// must be drawn.
struct StructureCase {
    const char* name;
    quor::DecalStructure structure;
    std::vector<std::array<int, 3>> triangles;
};

TEST_F(DrawingTest, PolygonStructuresCutTrianglesLikeTheGpuPath) {
    const Polygon poly;
    quor::Sprite tex = lftest::Numbered(8, 8);
    // Seven points give 7 / 3 = 2 whole triangles as a list, and 7 - 2 = 5 as a strip or a fan;
    // every fan triangle starts at point 0.
    const StructureCase cases[] = {
        {"list ignores the trailing point", quor::DecalStructure::LIST, {{0, 1, 2}, {3, 4, 5}}},
        {"strip", quor::DecalStructure::STRIP, {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {4, 5, 6}}},
        {"fan", quor::DecalStructure::FAN, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}}},
        {"line", quor::DecalStructure::LINE, {}},
        {"unknown structure", quor::DecalStructure(7), {}},
    };
    for (const auto& c : cases) {
        std::vector<Plot> expected;
        // Builds the reference by drawing each triangle by itself and joining the plots in order.
        for (const auto& t : c.triangles) {
            engine.plots.clear();
            engine.FillTexturedTriangle({poly.pts[t[0]], poly.pts[t[1]], poly.pts[t[2]]},
                                        {poly.uv[t[0]], poly.uv[t[1]], poly.uv[t[2]]},
                                        {poly.col[t[0]], poly.col[t[1]], poly.col[t[2]]}, &tex);
            // A triangle with no plots would add nothing to the reference, so leaving it out of
            // the polygon would go unnoticed.
            ASSERT_FALSE(engine.plots.empty()) << c.name << ": test triangle too thin";
            expected.insert(expected.end(), engine.plots.begin(), engine.plots.end());
        }
        engine.plots.clear();
        engine.FillTexturedPolygon(poly.pts, poly.uv, poly.col, &tex, c.structure);
        EXPECT_TRUE(engine.plots == expected) << c.name << ": " << engine.plots.size() << " vs " << expected.size();
    }
}

TEST_F(DrawingTest, ShortListsNeverReadPastTheirEnd) {
    const Polygon poly;
    const Points two(poly.pts.begin(), poly.pts.begin() + 2);
    // Each call cuts one of the three lists to two entries, too few for a triangle. Plots are not
    // cleared in between, so the single check after the loop covers all the calls.
    for (auto s : {quor::DecalStructure::LIST, quor::DecalStructure::STRIP, quor::DecalStructure::FAN}) {
        engine.FillTexturedPolygon(two, poly.uv, poly.col, nullptr, s);
        engine.FillTexturedPolygon(poly.pts, Points(poly.uv.begin(), poly.uv.begin() + 2), poly.col, nullptr, s);
        engine.FillTexturedPolygon(poly.pts, poly.uv, Colours(poly.col.begin(), poly.col.begin() + 2), nullptr, s);
    }
    engine.FillTexturedTriangle(two, poly.uv, poly.col, nullptr);
    engine.FillTexturedTriangle(poly.pts, {}, poly.col, nullptr);
    engine.FillTexturedTriangle(poly.pts, poly.uv, {quor::WHITE}, nullptr);
    EXPECT_TRUE(engine.plots.empty());

    // With fewer colours than points the polygon ends where the colours do.
    const Colours four(poly.col.begin(), poly.col.begin() + 4);
    // Four colours allow two strip triangles, (0, 1, 2) and (1, 2, 3), although seven points are
    // given.
    engine.FillTexturedPolygon(poly.pts, poly.uv, four, nullptr, quor::DecalStructure::STRIP);
    // Taken as a copy, because the plots are cleared before the reference is drawn.
    const auto shortened = engine.plots;
    engine.plots.clear();
    engine.FillTexturedPolygon(Points(poly.pts.begin(), poly.pts.begin() + 4), poly.uv, four, nullptr,
                               quor::DecalStructure::STRIP);
    EXPECT_FALSE(shortened.empty());
    EXPECT_TRUE(engine.plots == shortened);
}

} // namespace
