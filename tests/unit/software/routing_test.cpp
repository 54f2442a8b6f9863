/*
 * Proves that the software primitives write pixels only through the virtual Draw, so a subclass
 * that overrides it sees each one. AllPrimitives supplies named callables, and the test runs each
 * twice on a 32 x 32 target: first with the override swallowing pixels, then with it passing them
 * on. The first run catches writes that go around Draw, and the second checks that the recorded
 * plots alone explain the final image.
 */
#include <functional>
#include <vector>

#include "drawing_fixture.h"

namespace {

using lftest::DrawingTest;
using quor::Pixel;
using quor::v_2d;

struct Primitive {
    const char* name;
    // Gets the engine and a source sprite; the entries that use no sprite leave that parameter
    // unnamed.
    std::function<void(lftest::RecordingEngine&, quor::Sprite&)> draw;
};

// Every software primitive, each in a form that reaches a few dozen pixels,
// some of them off the target.
std::vector<Primitive> AllPrimitives() {
    // The lambdas copy this colour with [=], which they need because they outlive this function's
    // locals.
    const Pixel c(40, 80, 120, 255);
    return {
        {"Draw v_2d", [=](auto& e, auto&) { e.Draw(v_2d<int>(5, 5), c); }},
        {"DrawLine", [=](auto& e, auto&) { e.DrawLine(-5, 3, 40, 29, c, 0xF0F0F0F0); }},
        {"DrawLine v_2d", [=](auto& e, auto&) { e.DrawLine(v_2d<int>(2, 30), v_2d<int>(30, 2), c, 0xFFFFFFFF); }},
        {"DrawCircle", [=](auto& e, auto&) { e.DrawCircle(10, 10, 12, c, 0xA5); }},
        {"FillCircle", [=](auto& e, auto&) { e.FillCircle(v_2d<int>(20, 4), 9, c); }},
        {"DrawRect", [=](auto& e, auto&) { e.DrawRect(-2, 4, 20, 9, c); }},
        {"FillRect", [=](auto& e, auto&) { e.FillRect(v_2d<int>(28, 28), v_2d<int>(9, 9), c); }},
        {"DrawTriangle", [=](auto& e, auto&) { e.DrawTriangle(1, 1, 30, 12, 8, 31, c); }},
        {"FillTriangle",
         [=](auto& e, auto&) { e.FillTriangle(v_2d<int>(1, 1), v_2d<int>(40, 12), v_2d<int>(8, 31), c); }},
        {"DrawSprite", [=](auto& e, auto& s) { e.DrawSprite(-3, 20, &s, 2, 3); }},
        {"DrawPartialSprite", [=](auto& e, auto& s) { e.DrawPartialSprite(25, 1, &s, 1, 1, 6, 5, 1, 1); }},
        {"FillTexturedTriangle",
         [=](auto& e, auto& s) {
             e.FillTexturedTriangle({{2, 2}, {38, 9}, {11, 36}}, {{0, 0}, {1, 0}, {0, 1}},
                                    {c, quor::WHITE, quor::YELLOW}, &s);
         }},
        {"FillTexturedPolygon",
         [=](auto& e, auto& s) {
             e.FillTexturedPolygon({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {c, c, c, c},
                                   &s, quor::DecalStructure::FAN);
         }},
    };
}

// A 32 x 32 target makes most primitives spill over its edges.
class RoutingTest : public DrawingTest {
protected:
    // Replaces the fixture's default size, so target and the replay sprite below must both stay 32
    // x 32.
    RoutingTest() : DrawingTest(32, 32) {}
};

TEST_F(RoutingTest, EveryPixelOfEveryPrimitivePassesThroughTheOverride) {
    quor::Sprite src = lftest::Numbered(8, 8);
    for (const auto& prim : AllPrimitives()) {
        // Swallowed by the override: nothing may reach the target another way.
        for (auto& p : target.pixels) p = quor::BLACK;
        engine.plots.clear();
        engine.passThrough = false;
        prim.draw(engine, src);
        // Without this, a primitive that drew nothing would pass the black check below for no
        // reason.
        EXPECT_FALSE(engine.plots.empty()) << prim.name;
        for (const Pixel& p : target.pixels) ASSERT_EQ(p, quor::BLACK) << prim.name << " wrote around Draw";

        // Passed on: the target is exactly the recorded pixels, replayed.
        engine.plots.clear();
        // The target needs no second reset: the swallowed run has just been shown to leave it
        // black.
        engine.passThrough = true;
        prim.draw(engine, src);
        quor::Sprite replay(32, 32);
        // Replayed in recorded order, so where a primitive hits a pixel twice the later colour
        // wins, as it did on the target. Plots beyond the edges are in the list too and must leave
        // no trace in either sprite.
        for (const auto& d : engine.plots) replay.SetPixel(d.x, d.y, d.p);
        EXPECT_TRUE(replay.pixels == target.pixels) << prim.name;
    }
}

} // namespace
