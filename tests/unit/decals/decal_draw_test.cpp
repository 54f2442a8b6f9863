/*
 * Checks what each decal drawing call puts in the queue of the target layer: positions, texture
 * coordinates, q values, tints, mode and structure. Calls take screen pixels and queue clip-space
 * positions, x = px * 2 / 256 - 1 and y = 1 - py * 2 / 240 on the 256 x 240 test screen. Most
 * tests draw, then read the instances through Queue() before anything is flushed; the reuse test
 * also flushes, because flushing is what makes instances available again. The rest covers input
 * that must queue nothing: degenerate quads, short vectors, decals without a picture and an engine
 * without layers.
 */
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "text_fixture.h"

namespace lftest {
namespace {

using quor::DecalMode;
using quor::DecalStructure;
using quor::Pixel;
using vf = quor::v_2d<float>;

class DecalDraw : public TextTest {
protected:
    quor::Renderable sprite16; // 16 x 16
    // Not square, so a mix-up of width and height shows in the rotation results.
    quor::Renderable sprite16x8;

    void SetUp() override {
        TextTest::SetUp();
        sprite16.Create(16, 16);
        sprite16x8.Create(16, 8);
    }

    // Takes two opposite corners of the source and expands them to the order the quads use: top
    // left, bottom left, bottom right, top right.
    void ExpectQuadUV(const quor::DecalInstance& di, vf tl, vf br) {
        ExpectFloatEq(di.uv[0], {tl.x, tl.y});
        ExpectFloatEq(di.uv[1], {tl.x, br.y});
        ExpectFloatEq(di.uv[2], {br.x, br.y});
        ExpectFloatEq(di.uv[3], {br.x, tl.y});
    }
};

TEST_F(DecalDraw, DrawDecalQueuesTheSpriteQuadStampedWithModeAndStructure) {
    // Neither value is the default-looking choice of a plain quad, so finding them on the instance
    // shows that the engine's current settings were copied when the decal was queued.
    e.SetDecalMode(DecalMode::ADDITIVE);
    e.SetDecalStructure(DecalStructure::STRIP);
    e.DrawDecal({0.0f, 0.0f}, sprite16.Decal(), {1.0f, 1.0f}, quor::RED);

    ASSERT_EQ(Queue().size(), 1u);
    const quor::DecalInstance& di = Queue()[0];
    EXPECT_EQ(di.decal, sprite16.Decal());
    EXPECT_EQ(di.points, 4u);
    ASSERT_EQ(di.pos.size(), 4u);
    ASSERT_EQ(di.uv.size(), 4u);
    ASSERT_EQ(di.w.size(), 4u);
    ASSERT_EQ(di.tint.size(), 4u);
    ExpectFloatEq(di.pos[0], {-1.0f, 1.0f});
    // The sprite is 16 pixels high and clip space is 2 units high, so its height is 16 * 2 / 240 =
    // 32 / 240. It is subtracted because y points up in clip space and down on the screen.
    ExpectFloatEq(di.pos[1], {-1.0f, 1.0f - 32.0f / 240.0f});
    ExpectFloatEq(di.pos[2], {-1.0f + 32.0f / 256.0f, 1.0f - 32.0f / 240.0f});
    ExpectFloatEq(di.pos[3], {-1.0f + 32.0f / 256.0f, 1.0f});
    ExpectQuadUV(di, {0.0f, 0.0f}, {1.0f, 1.0f});
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(di.w[i], 1.0f);
        EXPECT_EQ(di.tint[i], quor::RED);
    }
    EXPECT_EQ(di.mode, DecalMode::ADDITIVE);
    EXPECT_EQ(di.structure, DecalStructure::STRIP);
    EXPECT_TRUE(di.z.empty());
    EXPECT_FALSE(di.depth);
}

TEST_F(DecalDraw, SnappingPartialDecalPutsEdgesOnTheViewportGrid) {
    struct Case {
        vf pos;
        quor::v_2d<int> viewport;
        float left, top, right, bottom;
    };
    // Edges fall on steps of 1/1024 across and 1/960 down. In the second case x = 0.3 gives 0.3 *
    // 2 / 256 - 1, about -1021.6 steps, which rounds to -1022. The right edge is 64 steps further
    // on at about -957.6 and is moved right to -957, not to the nearer -958.
    const Case cases[] = {
        // The right edge lands one viewport pixel further right than unsnapped (-960/1024).
        {{0.0f, 0.0f}, {1024, 960}, -1.0f, 1.0f, -959.0f / 1024.0f, 896.0f / 960.0f},
        // A fractional position rounds to the nearest grid line.
        {{0.3f, 0.0f}, {1024, 960}, -1022.0f / 1024.0f, 1.0f, -957.0f / 1024.0f, 896.0f / 960.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos.x);
        Queue().clear();
        // Set directly, because snapping depends on the viewport size and not on the screen size
        // alone.
        e.vViewportSize = c.viewport;
        e.DrawPartialDecal(c.pos, e.FontDecal(), {8.0f, 0.0f}, {8.0f, 8.0f});
        ASSERT_EQ(Queue().size(), 1u);
        const quor::DecalInstance& di = Queue()[0];
        ExpectFloatEq(di.pos[0], {c.left, c.top});
        ExpectFloatEq(di.pos[1], {c.left, c.bottom});
        ExpectFloatEq(di.pos[2], {c.right, c.bottom});
        ExpectFloatEq(di.pos[3], {c.right, c.top});
        // The source is inset by a ten-thousandth of a pixel on every side.
        ExpectQuadUV(di, {8.0001f / 128.0f, 0.0001f / 48.0f}, {15.9999f / 128.0f, 7.9999f / 48.0f});
    }
}

TEST_F(DecalDraw, SizedPartialDecalMapsTheSourceRectWithoutInset) {
    e.DrawPartialDecal({10.0f, 20.0f}, {16.0f, 8.0f}, e.FontDecal(), {8.0f, 0.0f}, {8.0f, 8.0f}, quor::GREEN);
    ASSERT_EQ(Queue().size(), 1u);
    const quor::DecalInstance& di = Queue()[0];
    const vf p = Ndc(10.0f, 20.0f);
    // The 16 x 8 size is the drawn size in screen pixels, doubled here because clip space is 2
    // units across. No snapping is expected, unlike the form without a size.
    const vf d{p.x + e.vInvScreenSize.x * 32.0f, p.y - e.vInvScreenSize.y * 16.0f};
    ExpectFloatEq(di.pos[0], p);
    ExpectFloatEq(di.pos[2], d);
    // The source rectangle is taken exactly: on the 128 x 48 font sheet 8 / 128 = 1/16, 16 / 128 =
    // 1/8 and 8 / 48 = 1/6.
    ExpectQuadUV(di, {1.0f / 16.0f, 0.0f}, {1.0f / 8.0f, 1.0f / 6.0f});
    EXPECT_EQ(di.tint[3], quor::GREEN);
}

TEST_F(DecalDraw, WarpedParallelogramsGetQTwoAtEveryCorner) {
    // The diagonals of a parallelogram cut each other in half. With d as a corner's distance to
    // the crossing, q = (d + opposite d) / opposite d, which is 2 when both distances are equal.
    // The sheared case has its crossing at (30, 20), the middle of both diagonals.
    const std::array<vf, 4> quads[] = {
        {vf{10, 10}, vf{10, 30}, vf{50, 30}, vf{50, 10}},   // rectangle
        {vf{20, 10}, vf{10, 30}, vf{40, 30}, vf{50, 10}},   // sheared
        {vf{100, 0}, vf{60, 40}, vf{100, 80}, vf{140, 40}}, // turned square
    };
    for (const auto& q : quads) {
        SCOPED_TRACE(q[0].x);
        Queue().clear();
        e.DrawWarpedDecal(sprite16.Decal(), q, quor::CYAN);
        ASSERT_EQ(Queue().size(), 1u);
        const quor::DecalInstance& di = Queue()[0];
        for (size_t i = 0; i < 4; i++) {
            EXPECT_FLOAT_EQ(di.w[i], 2.0f);
            ExpectFloatEq(di.pos[i], Ndc(q[i].x, q[i].y));
            EXPECT_EQ(di.tint[i], quor::CYAN);
        }
        // Whole-image coordinates premultiplied by q.
        ExpectQuadUV(di, {0.0f, 0.0f}, {2.0f, 2.0f});
    }
}

// Draws one rectangle through three argument forms of the whole-image call and three of the
// partial call, then compares each result with the first of its own group. The corners form a
// rectangle, so q is 2 throughout and the partial source coordinates come out doubled.
TEST_F(DecalDraw, WarpedFormsAgreeAndPartialUsesTheSourceRect) {
    const vf corners[4] = {{10, 10}, {10, 30}, {50, 30}, {50, 10}};
    const std::array<vf, 4> arr{corners[0], corners[1], corners[2], corners[3]};
    // A plain array argument matches the pointer and the array-reference forms
    // equally well, so the latter is named explicitly.
    using WarpRef = void (quor::Lumenforge::*)(quor::Decal*, const vf(&)[4], const Pixel&);
    using PartialWarpRef = void (quor::Lumenforge::*)(quor::Decal*, const vf(&)[4], const vf&, const vf&, const Pixel&);
    const WarpRef warpRef = &quor::Lumenforge::DrawWarpedDecal;
    const PartialWarpRef partialWarpRef = &quor::Lumenforge::DrawPartialWarpedDecal;

    (e.*warpRef)(e.FontDecal(), corners, quor::WHITE);
    e.DrawWarpedDecal(e.FontDecal(), &corners[0]);
    e.DrawWarpedDecal(e.FontDecal(), arr);
    (e.*partialWarpRef)(e.FontDecal(), corners, {8.0f, 0.0f}, {8.0f, 8.0f}, quor::WHITE);
    e.DrawPartialWarpedDecal(e.FontDecal(), &corners[0], {8.0f, 0.0f}, {8.0f, 8.0f});
    e.DrawPartialWarpedDecal(e.FontDecal(), arr, {8.0f, 0.0f}, {8.0f, 8.0f});
    ASSERT_EQ(Queue().size(), 6u);
    for (size_t k = 0; k < 6; k++) {
        SCOPED_TRACE(k);
        const quor::DecalInstance& di = Queue()[k];
        // Entries 0 to 2 are whole-image draws and are compared with entry 0; entries 3 to 5 are
        // partial draws and are compared with entry 3.
        const quor::DecalInstance& first = Queue()[k < 3 ? 0 : 3];
        for (size_t i = 0; i < 4; i++) {
            EXPECT_EQ(di.pos[i].x, first.pos[i].x);
            EXPECT_EQ(di.uv[i].y, first.uv[i].y);
            EXPECT_EQ(di.w[i], 2.0f);
        }
    }
    ExpectQuadUV(Queue()[3], {2.0f / 16.0f, 0.0f}, {2.0f / 8.0f, 2.0f / 6.0f});
}

TEST_F(DecalDraw, WarpedQuadWhoseDiagonalsMissEachOtherCentresOnTheScreenOrigin) {
    // p3 pulled inside: the diagonals' lines cross beyond the end of p1-p3.
    const vf p[4] = {{10, 10}, {10, 20}, {20, 20}, {11, 14}};
    e.DrawWarpedDecal(sprite16.Decal(), &p[0]);
    ASSERT_EQ(Queue().size(), 1u);
    float d[4];
    // The lines cross near (11.4, 11.4), past p3 on the line from p1, so that point is not used as
    // the centre. Distances are taken from (0, 0) instead: d0 is about 14.14 and d2 about 28.28,
    // giving q0 = 42.43 / 28.28 = 1.5 and q2 = 42.43 / 14.14 = 3.
    for (int i = 0; i < 4; i++) d[i] = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y);
    for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(Queue()[0].w[size_t(i)], (d[i] + d[(i + 2) % 4]) / d[(i + 2) % 4]);
}

TEST_F(DecalDraw, DegenerateWarpedQuadsQueueNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::array<vf, 4> quads[] = {
        {vf{0, 0}, vf{10, 10}, vf{20, 20}, vf{30, 30}}, // all on one line: parallel diagonals
        {vf{5, 5}, vf{0, 10}, vf{10, 10}, vf{10, 0}},   // p0 on the crossing: p2 would get q = inf
        {vf{0, 0}, vf{0, 10}, vf{10, 10}, vf{inf, 0}},
        {vf{0, 0}, vf{0, 10}, vf{nan, 10}, vf{10, 0}},
    };
    // This gives the queue something to lose. A rejected quad must neither add an instance nor
    // change or remove the last one, and the null decal checked at the end identifies this
    // rectangle.
    e.FillRectDecal({0, 0}, {1, 1}); // an earlier instance must stay as it is
    for (const auto& q : quads) {
        e.DrawWarpedDecal(sprite16.Decal(), q);
        e.DrawPartialWarpedDecal(sprite16.Decal(), q, {0, 0}, {8, 8});
    }
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue()[0].decal, nullptr);
}

TEST_F(DecalDraw, RotatedDecalTurnsClockwiseAboutItsCentre) {
    const vf pos{100.0f, 50.0f};
    // A quarter turn maps an offset (x, y) from the pivot to (-y, x). The pivot is the top left
    // corner by default, so (16, 8) becomes (-8, 16) and lands on (92, 66). The comparison is
    // approximate because the cosine of a float near pi / 2 is not exactly 0.
    e.DrawRotatedDecal(pos, sprite16x8.Decal(), std::numbers::pi_v<float> / 2.0f);
    ASSERT_EQ(Queue().size(), 1u);
    const quor::DecalInstance& di = Queue()[0];
    ExpectNear(di.pos[0], Ndc(100.0f, 50.0f));
    ExpectNear(di.pos[1], Ndc(92.0f, 50.0f)); // corner (0, H) swings left
    ExpectNear(di.pos[2], Ndc(92.0f, 66.0f));
    ExpectNear(di.pos[3], Ndc(100.0f, 66.0f)); // corner (W, 0) lands W below pos
    ExpectQuadUV(di, {0.0f, 0.0f}, {1.0f, 1.0f});

    // A centre and scale: the centre lands on pos, corners scale about it.
    Queue().clear();
    // The corner offset from the centre is scaled before it is added to pos. For the top left, (0
    // - 4) * 2 = -8 and (0 - 4) * 3 = -12, giving (92, 38); for the bottom right, (8 - 4) * 2 = 8
    // and (8 - 4) * 3 = 12, giving (108, 62).
    e.DrawPartialRotatedDecal(pos, e.FontDecal(), 0.0f, {4.0f, 4.0f}, {8.0f, 16.0f}, {8.0f, 8.0f}, {2.0f, 3.0f});
    ASSERT_EQ(Queue().size(), 1u);
    ExpectNear(Queue()[0].pos[0], Ndc(92.0f, 38.0f));
    ExpectNear(Queue()[0].pos[2], Ndc(108.0f, 62.0f));
    ExpectQuadUV(Queue()[0], {8.0f / 128.0f, 16.0f / 48.0f}, {16.0f / 128.0f, 24.0f / 48.0f});
}

TEST_F(DecalDraw, UntexturedShapes) {
    // A mode other than WIREFRAME is set first, so the test can tell shapes that force their own
    // mode from shapes that take the engine's.
    e.SetDecalMode(DecalMode::ADDITIVE);
    const Pixel a(1, 2, 3), b(4, 5, 6), c(7, 8, 9), d(10, 11, 12);
    e.DrawLineDecal({1, 2}, {3, 4}, a);
    e.DrawRectDecal({10, 20}, {30, 40}, b);
    e.FillRectDecal({10, 20}, {30, 40}, c);
    e.GradientFillRectDecal({10, 20}, {30, 40}, a, b, c, d);
    e.FillTriangleDecal({1, 1}, {2, 2}, {3, 1}, d);
    e.GradientTriangleDecal({1, 1}, {2, 2}, {3, 1}, a, b, c);

    // Line and outline are wireframe, and the engine's mode is untouched.
    EXPECT_EQ(e.nDecalMode, DecalMode::ADDITIVE);
    ASSERT_EQ(Queue().size(), 6u);
    const DecalMode modes[] = {DecalMode::WIREFRAME, DecalMode::WIREFRAME, DecalMode::ADDITIVE,
                               DecalMode::ADDITIVE,  DecalMode::ADDITIVE,  DecalMode::ADDITIVE};
    // Lines have two corners, rectangles four and triangles three. The position and tint vectors
    // must have exactly these sizes, since stale entries beyond the count would be a sign of a bad
    // reuse.
    const uint32_t points[] = {2, 4, 4, 4, 3, 3};
    for (size_t k = 0; k < 6; k++) {
        SCOPED_TRACE(k);
        const quor::DecalInstance& di = Queue()[k];
        EXPECT_EQ(di.decal, nullptr);
        EXPECT_EQ(di.mode, modes[k]);
        EXPECT_EQ(di.points, points[k]);
        ASSERT_EQ(di.pos.size(), points[k]);
        ASSERT_EQ(di.tint.size(), points[k]);
        for (size_t i = 0; i < points[k]; i++) {
            EXPECT_EQ(di.uv[i].x, 0.0f);
            EXPECT_EQ(di.uv[i].y, 0.0f);
            EXPECT_EQ(di.w[i], 1.0f);
        }
    }
    ExpectFloatEq(Queue()[0].pos[1], Ndc(3, 4));
    // The second argument of the rectangle calls is a size, not a far corner: (10, 20) plus (30,
    // 40) ends at (40, 60).
    for (size_t k = 1; k <= 3; k++) {
        ExpectFloatEq(Queue()[k].pos[0], Ndc(10, 20));
        ExpectFloatEq(Queue()[k].pos[1], Ndc(10, 60));
        ExpectFloatEq(Queue()[k].pos[2], Ndc(40, 60));
        ExpectFloatEq(Queue()[k].pos[3], Ndc(40, 20));
    }
    EXPECT_EQ(Queue()[2].tint[2], c);
    const std::vector<Pixel> gradient(Queue()[3].tint);
    // The four colours go to the corners in quad order: top left, bottom left, bottom right, top
    // right.
    EXPECT_EQ(gradient, (std::vector<Pixel>{a, b, c, d}));
    ExpectFloatEq(Queue()[5].pos[1], Ndc(2, 2));
    EXPECT_EQ(Queue()[5].tint, (std::vector<Pixel>{a, b, c}));
}

TEST_F(DecalDraw, PolygonFormsCopyVerticesAndMultiplyColoursByTint) {
    e.SetDecalStructure(DecalStructure::LIST);
    // The three points sit on screen corners, so they map to whole clip-space values: (256, 0)
    // becomes (1, 1) and (0, 240) becomes (-1, -1).
    const std::vector<vf> pos{{0, 0}, {256, 0}, {0, 240}};
    const std::vector<vf> uv{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    const std::vector<float> w{1.0f, 2.0f, 3.0f};
    const std::vector<Pixel> cols{Pixel(255, 128, 0, 255), Pixel(100, 100, 100, 100), quor::WHITE};
    const Pixel tint(128, 255, 255, 128);

    e.DrawPolygonDecal(nullptr, pos, uv, tint);
    e.DrawPolygonDecal(sprite16.Decal(), pos, uv, cols);
    e.DrawPolygonDecal(nullptr, pos, uv, cols, tint);
    e.DrawPolygonDecal(nullptr, pos, w, uv, tint);
    e.DrawPolygonDecal(nullptr, pos, w, uv, cols, tint);
    ASSERT_EQ(Queue().size(), 5u);

    for (const auto& di : Queue()) {
        EXPECT_EQ(di.points, 3u);
        EXPECT_EQ(di.structure, DecalStructure::LIST);
        ExpectFloatEq(di.pos[1], {1.0f, 1.0f});
        ExpectFloatEq(di.pos[2], {-1.0f, -1.0f});
        ExpectFloatEq(di.uv[2], uv[2]);
    }
    EXPECT_EQ(Queue()[1].decal, sprite16.Decal());
    EXPECT_EQ(Queue()[1].tint, cols);
    EXPECT_EQ(Queue()[0].tint[1], tint);
    // Only entries 2 and 4 were given both colours and a tint. Each channel is multiplied as a
    // fraction of 255, so the first colour gives 255 * 128 / 255 = 128 for red and 128 * 255 / 255
    // = 128 for green.
    for (size_t k : {2u, 4u}) {
        EXPECT_EQ(Queue()[k].tint[0], cols[0] * tint);
        EXPECT_EQ(Queue()[k].tint[1], cols[1] * tint);
    }
    EXPECT_EQ(Queue()[2].tint[0], Pixel(128, 128, 0, 128));
    EXPECT_EQ(Queue()[3].w, w);
    EXPECT_EQ(Queue()[4].w, w);
    // The forms without a q argument fill it with 1, which leaves texture mapping unchanged.
    EXPECT_EQ(Queue()[0].w, (std::vector<float>{1.0f, 1.0f, 1.0f}));
    // q is stored, not applied: texture coordinates stay as given.
    ExpectFloatEq(Queue()[3].uv[1], uv[1]);
}

TEST_F(DecalDraw, PolygonWithShortCompanionVectorsQueuesNothing) {
    // Three positions need three entries in each companion vector. Here one or more of them has
    // two, and the whole polygon is dropped instead of being drawn with fewer points or read past
    // the end.
    const std::vector<vf> pos{{0, 0}, {10, 0}, {0, 10}};
    const std::vector<vf> uv2{{0, 0}, {1, 0}};
    const std::vector<vf> uv{{0, 0}, {1, 0}, {0, 1}};
    const std::vector<float> w2{1.0f, 1.0f};
    const std::vector<Pixel> cols2{quor::RED, quor::RED};
    e.DrawPolygonDecal(nullptr, pos, uv2, quor::WHITE);
    e.DrawPolygonDecal(nullptr, pos, uv, cols2);
    e.DrawPolygonDecal(nullptr, pos, uv, cols2, quor::WHITE);
    e.DrawPolygonDecal(nullptr, pos, w2, uv, quor::WHITE);
    e.DrawPolygonDecal(nullptr, pos, w2, uv, cols2, quor::WHITE);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(DecalDraw, ExplicitDecalTakesTheGivenCount) {
    // The arrays hold five entries but the call asks for three. Raw pointers carry no length, so
    // the count alone limits what is read.
    const vf pos[5] = {{0, 0}, {256, 240}, {0, 240}, {1, 1}, {2, 2}};
    const vf uv[5] = {{0.5f, 0.25f}, {1, 1}, {0, 1}, {0, 0}, {0, 0}};
    const Pixel col[5] = {quor::RED, quor::GREEN, quor::BLUE, quor::WHITE, quor::WHITE};
    e.DrawExplicitDecal(nullptr, pos, uv, col, 3);
    ASSERT_EQ(Queue().size(), 1u);
    const quor::DecalInstance& di = Queue()[0];
    EXPECT_EQ(di.points, 3u);
    EXPECT_EQ(di.pos.size(), 3u);
    ExpectFloatEq(di.pos[1], {1.0f, -1.0f});
    ExpectFloatEq(di.uv[0], {0.5f, 0.25f});
    EXPECT_EQ(di.tint[2], quor::BLUE);
}

TEST_F(DecalDraw, InstancesGoToTheTargetLayer) {
    e.CreateLayer();
    e.SetDrawTarget(uint8_t(1));
    e.FillRectDecal({0, 0}, {1, 1});
    quor::Sprite elsewhere(4, 4);
    e.SetDrawTarget(&elsewhere); // a plain sprite target keeps the target layer
    e.DrawStringDecal({0, 0}, "ab");
    EXPECT_TRUE(Queue(0).empty());
    // One rectangle and one instance for each of the two characters of the string make three.
    EXPECT_EQ(Queue(1).size(), 3u);
}

// A renderable whose load failed, or that was never loaded, hands out a null
// decal; a decal can also be made of an empty sprite or of no sprite. None has
// a picture: every call that draws a decal's picture queues nothing for them
// (and reads nothing of them). The polygon calls keep their meaning of null,
// plain colours, and draw nothing for a decal without a picture.
TEST_F(DecalDraw, DecalsWithoutAPictureDrawNothing) {
    quor::Renderable failed, never;
    ASSERT_NE(failed.Load("no/such/picture.png"), quor::OK);
    quor::Sprite emptySprite;
    // These two decals exist as objects but have no pixels behind them. They cover the non-null
    // half of the cases, where a simple null check would not be enough.
    quor::Decal ofEmpty(&emptySprite), ofNothing(nullptr);
    struct Bad {
        const char* name;
        quor::Decal* decal;
    };
    const Bad bad[] = {{"failed load", failed.Decal()},
                       {"never loaded", never.Decal()},
                       {"empty sprite", &ofEmpty},
                       {"no sprite", &ofNothing}};

    // A proper square, so the warped calls have no reason of their own to reject it. If it were
    // degenerate, the last check with a good decal could not pass.
    const vf quad[4] = {{1, 1}, {1, 9}, {9, 9}, {9, 1}};
    const vf* const quadPtr = quad;
    const std::array<vf, 4> quadArr{quad[0], quad[1], quad[2], quad[3]};
    const std::vector<vf> pos{{0, 0}, {10, 0}, {0, 10}}, uv{{0, 0}, {1, 0}, {0, 1}};
    const std::vector<float> w{1, 1, 1};
    const std::vector<Pixel> cols{quor::RED, quor::GREEN, quor::BLUE};
    using Call = std::function<void(quor::Decal*)>;
    struct Op {
        const char* name;
        bool plainWhenNull; // null means plain colours for this call
        Call draw;
    };
    // One entry for each overload, so that each form has to make the check itself or reach code
    // that does.
    const Op ops[] = {
        {"DrawDecal", false,
         [&](quor::Decal* d) {
             e.DrawDecal({10, 10}, d);
         }},
        {"DrawPartialDecal", false,
         [&](quor::Decal* d) {
             e.DrawPartialDecal({10, 10}, d, {0, 0}, {4, 4});
         }},
        {"DrawPartialDecal sized", false,
         [&](quor::Decal* d) {
             e.DrawPartialDecal({10, 10}, {8, 8}, d, {0, 0}, {4, 4});
         }},
        {"DrawRotatedDecal", false,
         [&](quor::Decal* d) {
             e.DrawRotatedDecal({10, 10}, d, 0.5f, {2, 2});
         }},
        {"DrawPartialRotatedDecal", false,
         [&](quor::Decal* d) {
             e.DrawPartialRotatedDecal({10, 10}, d, 0.5f, {2, 2}, {0, 0}, {4, 4});
         }},
        {"DrawWarpedDecal array", false, [&](quor::Decal* d) { e.DrawWarpedDecal(d, quad); }},
        {"DrawWarpedDecal pointer", false, [&](quor::Decal* d) { e.DrawWarpedDecal(d, quadPtr); }},
        {"DrawWarpedDecal std::array", false, [&](quor::Decal* d) { e.DrawWarpedDecal(d, quadArr); }},
        {"DrawPartialWarpedDecal array", false,
         [&](quor::Decal* d) {
             e.DrawPartialWarpedDecal(d, quad, {0, 0}, {4, 4});
         }},
        {"DrawPartialWarpedDecal pointer", false,
         [&](quor::Decal* d) {
             e.DrawPartialWarpedDecal(d, quadPtr, {0, 0}, {4, 4});
         }},
        {"DrawPartialWarpedDecal std::array", false,
         [&](quor::Decal* d) {
             e.DrawPartialWarpedDecal(d, quadArr, {0, 0}, {4, 4});
         }},
        {"DrawExplicitDecal", true,
         [&](quor::Decal* d) { e.DrawExplicitDecal(d, pos.data(), uv.data(), cols.data(), 3); }},
        {"DrawPolygonDecal tint", true, [&](quor::Decal* d) { e.DrawPolygonDecal(d, pos, uv); }},
        {"DrawPolygonDecal tints", true, [&](quor::Decal* d) { e.DrawPolygonDecal(d, pos, uv, cols); }},
        {"DrawPolygonDecal colours", true, [&](quor::Decal* d) { e.DrawPolygonDecal(d, pos, uv, cols, quor::WHITE); }},
        {"DrawPolygonDecal w", true, [&](quor::Decal* d) { e.DrawPolygonDecal(d, pos, w, uv); }},
        {"DrawPolygonDecal w colours", true,
         [&](quor::Decal* d) { e.DrawPolygonDecal(d, pos, w, uv, cols, quor::WHITE); }},
    };
    for (const Op& op : ops) {
        for (const Bad& b : bad) {
            SCOPED_TRACE(std::string(op.name) + " with " + b.name);
            Queue().clear();
            op.draw(b.decal);
            // Both conditions matter. A polygon call with null means plain colours and queues one
            // untextured instance, while the same call with a decal made of an empty sprite or of
            // no sprite queues nothing.
            if (op.plainWhenNull && b.decal == nullptr) {
                ASSERT_EQ(Queue().size(), 1u);
                EXPECT_EQ(Queue()[0].decal, nullptr);
            } else {
                EXPECT_TRUE(Queue().empty());
            }
        }
        // The same call with a decal that has a picture queues it.
        Queue().clear();
        // This is the control: without it, an operation that never queued anything would pass the
        // checks above.
        op.draw(sprite16.Decal());
        EXPECT_EQ(Queue().size(), 1u) << op.name;
    }
}

// The frame loop hands drawn instances back for reuse with their storage: a
// call queues the same instance whatever the one it reuses held before (more
// or fewer points, q, depth values), as an engine queuing afresh does.
TEST_F(DecalDraw, ReusedInstancesCarryNothingFromTheirLastUse) {
    // Six points with six different q values, so an instance last used for it holds more entries
    // than a quad, line or triangle needs.
    const std::vector<vf> hexagon{{10, 0}, {20, 0}, {25, 8}, {20, 16}, {10, 16}, {5, 8}};
    const std::vector<vf> hexagonUV(6, vf{0.5f, 0.5f});
    const std::vector<float> hexagonW{1, 2, 3, 4, 5, 6};
    // An uneven quad whose diagonals do not halve each other, so its q values differ from the
    // constant 2 of a parallelogram and would be noticed if they leaked.
    const std::array<vf, 4> kite{vf{10, 10}, vf{40, 12}, vf{60, 50}, vf{8, 30}};
    using Call = std::function<void(quor::Lumenforge&)>;
    const std::vector<Call> calls = {
        [&](quor::Lumenforge& g) { g.DrawWarpedDecal(sprite16.Decal(), kite, quor::RED); },
        [&](quor::Lumenforge& g) { g.DrawPolygonDecal(nullptr, hexagon, hexagonW, hexagonUV, quor::BLUE); },
        [&](quor::Lumenforge& g) {
            g.DrawDecal({3, 4}, sprite16.Decal(), {2, 2}, quor::GREEN);
        },
        [&](quor::Lumenforge& g) {
            g.DrawLineDecal({1, 2}, {30, 40}, quor::YELLOW);
        },
        [&](quor::Lumenforge& g) {
            g.GradientTriangleDecal({0, 0}, {9, 0}, {0, 9}, quor::RED, quor::GREEN, quor::BLUE);
        },
        [&](quor::Lumenforge& g) {
            g.DrawPartialDecal({7, 7}, sprite16x8.Decal(), {2, 2}, {8, 4}, {1, 1}, quor::CYAN);
        },
        [&](quor::Lumenforge& g) {
            g.DrawRotatedDecal({50, 50}, sprite16.Decal(), 0.5f, {8, 8}, {1, 1}, quor::WHITE);
        },
    };
    // Frame 1 puts every shape on an instance, and a depth-tested one of the program's own.
    for (const Call& c : calls) c(e);
    // Filled by hand with what the drawing calls do not produce: depth values, the depth flag, and
    // five entries in each vector although only four points are declared. Anything left over from
    // it would show up in a later comparison.
    quor::DecalInstance deep;
    deep.points = 4;
    deep.pos.assign(5, vf{0.1f, 0.2f});
    deep.uv.assign(5, vf{0.3f, 0.4f});
    deep.w.assign(5, 7.0f);
    deep.z.assign(5, 0.5f);
    deep.tint.assign(5, quor::MAGENTA);
    deep.depth = true;
    Queue().push_back(deep);
    e.adv_FlushLayerDecals(0);
    ASSERT_TRUE(Queue().empty());

    // The next frames queue the shapes in other orders and numbers.
    const std::vector<std::vector<size_t>> frames = {{6, 5, 4, 3, 2, 1, 0, 2, 2}, {3}, {1, 0, 1, 0}};
    for (const auto& order : frames) {
        // A new engine for each frame has nothing to reuse, which makes its queue the reference.
        // It needs one layer as draw target and the same viewport size, because snapped edges
        // depend on that size.
        TextEngine fresh;
        ASSERT_EQ(fresh.Construct(256, 240, 4, 4), quor::OK);
        fresh.CreateLayer();
        fresh.SetDrawTarget(nullptr);
        fresh.vViewportSize = e.vViewportSize;
        for (size_t k : order) {
            // Both engines get the same call in the same order, so entries with equal indexes can
            // be compared directly.
            calls[k](e);
            calls[k](fresh);
        }
        const auto& got = Queue();
        const auto& want = fresh.vLayers[0].vDecalInstances;
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].decal, want[i].decal);
            EXPECT_EQ(got[i].pos, want[i].pos);
            EXPECT_EQ(got[i].uv, want[i].uv);
            EXPECT_EQ(got[i].w, want[i].w);
            EXPECT_EQ(got[i].z, want[i].z);
            EXPECT_EQ(got[i].tint, want[i].tint);
            EXPECT_EQ(got[i].mode, want[i].mode);
            EXPECT_EQ(got[i].structure, want[i].structure);
            EXPECT_EQ(got[i].points, want[i].points);
            EXPECT_EQ(got[i].depth, want[i].depth);
        }
        // Hands the instances back so the next order can reuse them. This comes after the
        // comparison, because `got` refers to the live queue, which the flush empties.
        e.adv_FlushLayerDecals(0);
    }
}

// An engine before start-up has no layers: every operation queues nothing.
TEST(DecalDrawWithoutLayers, QueuesNothingAndDoesNotCrash) {
    TextEngine e;
    ASSERT_EQ(e.Construct(256, 240, 4, 4), quor::OK);
    InstallFakes();
    // No start-up runs in this test, so the font sheet is built by hand. It gives the calls a
    // decal with a picture, which means that the missing layers, and not a missing picture, are
    // the reason that nothing is queued.
    e.quor_ConstructFontSheet();
    e.vViewportSize = {1024, 960};
    quor::Decal* d = e.FontDecal();
    const std::vector<vf> pos{{0, 0}, {1, 0}, {0, 1}};
    // A valid square, so the warped calls are not turned away for their shape before they reach
    // the point where a layer is needed.
    const vf quad[4] = {{0, 0}, {0, 8}, {8, 8}, {8, 0}};
    const Pixel cols[3] = {quor::WHITE, quor::WHITE, quor::WHITE};

    e.DrawDecal({0, 0}, d);
    e.DrawPartialDecal({0, 0}, d, {0, 0}, {8, 8});
    e.DrawPartialDecal({0, 0}, {8, 8}, d, {0, 0}, {8, 8});
    e.DrawExplicitDecal(d, pos.data(), pos.data(), cols, 3);
    e.DrawPolygonDecal(d, pos, pos, quor::WHITE);
    e.DrawLineDecal({0, 0}, {1, 1});
    e.DrawRectDecal({0, 0}, {1, 1});
    e.FillRectDecal({0, 0}, {1, 1});
    e.FillTriangleDecal({0, 0}, {1, 1}, {0, 1});
    e.DrawRotatedDecal({0, 0}, d, 1.0f);
    e.DrawPartialRotatedDecal({0, 0}, d, 1.0f, {0, 0}, {0, 0}, {8, 8});
    e.DrawWarpedDecal(d, &quad[0]);
    e.DrawPartialWarpedDecal(d, &quad[0], {0, 0}, {8, 8});
    e.DrawStringDecal({0, 0}, "text");
    e.DrawRotatedStringPropDecal({0, 0}, "text", 1.0f);
    // Drawing must not create a layer as a side effect either.
    EXPECT_TRUE(e.vLayers.empty());
}

} // namespace
} // namespace lftest
