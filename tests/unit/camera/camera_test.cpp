/*
 * Checks a 2D camera as plain arithmetic first and then through a drawing engine. The position
 * under test is the world point at the view's top-left corner. Follow moves it by way of the dead
 * zone and then the world bounds, and rounding it down gives the whole-pixel offset that world and
 * screen conversions share. The last test draws once through the camera and once by hand-shifted
 * calls, and compares the recorded plots.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include <quor/animation.h>
#include <quor/camera.h>

#include "drawing_fixture.h"

namespace {

using quor::Camera2D;
using quor::vf2d;
using quor::vi2d;

// A 100 x 80 view over a 400 x 300 world.
Camera2D MakeCamera(vf2d deadZone, bool bounds) {
    Camera2D cam({100.0f, 80.0f});
    cam.SetDeadZone(deadZone);
    if (bounds) cam.SetWorldBounds({0.0f, 0.0f}, {400.0f, 300.0f});
    return cam;
}

struct FollowCase {
    const char* name;
    vf2d deadZone;
    bool bounds;
    vf2d start;
    vf2d target;
    vf2d expected;
};

TEST(Camera2D, FollowMovesTheLeastThatKeepsTheTargetInTheDeadZone) {
    // With a 40 x 20 zone centred in the 100 x 80 view, the target may roam x 30 to 70 and y 30 to
    // 50 on screen; x 75 therefore moves the view by 5. Bounds limit the position to world less
    // view, 300 by 220. The infinite x also discards the finite y of 5.
    const FollowCase cases[] = {
        {"no zone centres the target", {0, 0}, false, {0, 0}, {150, 140}, {100, 100}},
        {"inside the zone nothing moves", {40, 20}, false, {0, 0}, {60, 45}, {0, 0}},
        {"past the right edge of the zone", {40, 20}, false, {0, 0}, {75, 40}, {5, 0}},
        {"past the top edge of the zone", {40, 20}, false, {0, 0}, {50, 20}, {0, -10}},
        {"zone larger than the view is cut to it", {500, 500}, false, {0, 0}, {130, 40}, {30, 0}},
        {"clamped at the world's top-left", {0, 0}, true, {50, 50}, {10, 10}, {0, 0}},
        {"clamped at the world's bottom-right", {0, 0}, true, {0, 0}, {395, 299}, {300, 220}},
        {"inside the world nothing is clamped", {0, 0}, true, {0, 0}, {200, 150}, {150, 110}},
        {"a target off the world keeps the view in it", {20, 20}, true, {100, 100}, {-500, 900}, {0, 220}},
        {"an endless target is ignored", {0, 0}, true, {30, 40}, {std::numeric_limits<float>::infinity(), 5}, {30, 40}},
    };
    for (const auto& c : cases) {
        Camera2D cam = MakeCamera(c.deadZone, c.bounds);
        cam.SetPosition(c.start);
        cam.Follow(c.target);
        EXPECT_FLOAT_EQ(cam.GetPosition().x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(cam.GetPosition().y, c.expected.y) << c.name;
    }
}

TEST(Camera2D, AWorldSmallerThanTheViewIsCentred) {
    Camera2D cam({100.0f, 80.0f});
    cam.SetWorldBounds({10.0f, 0.0f}, {60.0f, 300.0f});
    cam.Follow({500.0f, 500.0f});
    // The second bounds argument is a size: a 60 wide world leaves 40 of the 100 wide view over,
    // half on each side.
    EXPECT_FLOAT_EQ(cam.GetPosition().x, 10.0f - 20.0f);
    EXPECT_FLOAT_EQ(cam.GetPosition().y, 220.0f);
    // Bounds dropped: the camera follows freely again.
    cam.ClearWorldBounds();
    cam.CenterOn({500.0f, 500.0f});
    EXPECT_FLOAT_EQ(cam.GetPosition().x, 450.0f);
}

TEST(Camera2D, WorldAndScreenMeetAtWholePixels) {
    Camera2D cam({100.0f, 80.0f});
    cam.SetPosition({10.75f, -3.25f});
    // The offset rounds down, not towards zero, so -3.25 gives -4.
    EXPECT_EQ(cam.GetOffset(), vi2d(10, -4));
    EXPECT_EQ(cam.WorldToScreen(vi2d(10, 0)), vi2d(0, 4));
    EXPECT_EQ(cam.ScreenToWorld(vi2d(0, 4)), vi2d(10, 0));
    // Sprites and decals shift by the same whole pixels.
    EXPECT_FLOAT_EQ(cam.WorldToScreen(vf2d(12.5f, 0.0f)).x, 2.5f);
    // The view spans world x 10 to 110. A box that merely touches an edge, starting at 110 or
    // ending at 10, is not visible.
    EXPECT_TRUE(cam.IsVisible({109.0f, 0.0f}, {1.0f, 1.0f}));
    EXPECT_FALSE(cam.IsVisible({110.0f, 0.0f}, {1.0f, 1.0f}));
    EXPECT_FALSE(cam.IsVisible({0.0f, 0.0f}, {10.0f, 1.0f}));
    EXPECT_TRUE(cam.IsVisible({0.0f, 0.0f}, {11.0f, 1.0f}));
}

class CameraDraw : public lftest::DrawingTest {};

TEST_F(CameraDraw, SpriteCallsDrawWhereTheWorldPointShows) {
    quor::Sprite sheet = lftest::Numbered(32, 16);
    Camera2D cam({256.0f, 240.0f});
    cam.SetPosition({100.5f, 40.0f});
    cam.DrawPartialSprite(engine, {110, 50}, &sheet, {16, 0}, {16, 16}, 1, quor::Sprite::VERTICAL);
    cam.DrawSprite(engine, {90, 30}, &sheet);
    const quor::Animation anim = quor::Animation::FromGrid({16, 16}, 2, 0, 2, 0.1f);
    cam.DrawAnimation(engine, {120, 60}, &sheet, anim);
    const auto byCamera = engine.plots;
    // The camera's plots are copied out first, as both rounds record into the same list. Its
    // offset is (100, 40), so world (110, 50) becomes screen (10, 10).
    engine.plots.clear();
    engine.DrawPartialSprite(10, 10, &sheet, 16, 0, 16, 16, 1, quor::Sprite::VERTICAL);
    engine.DrawSprite(-10, -10, &sheet);
    engine.DrawPartialSprite(20, 20, &sheet, 0, 0, 16, 16);
    EXPECT_EQ(byCamera, engine.plots);
}

} // namespace
