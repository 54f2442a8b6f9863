/*
 * Checks which frame an animation shows at a given time and how that frame reaches the screen. The
 * strips are built so that a frame's source x gives away its index, and the time is asked for in
 * two ways: a query that takes an absolute time, and a clock that Update moves forward. The two
 * must agree in each mode. The drawing tests set the clock first, then compare the animation's
 * output with a plain partial sprite or decal call for the same cell.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include <quor/animation.h>

#include "drawing_fixture.h"
#include "text_fixture.h"

namespace {

using quor::Animation;
using Mode = Animation::Mode;

// Frames 0..n-1 at x = 16 * i with the durations given.
Animation Strip(std::vector<float> durations, Mode mode) {
    Animation a(mode);
    // The 16 pixel spacing lets a test recover the index from vPos.x: frame 2 sits at x = 32.
    for (size_t i = 0; i < durations.size(); ++i) a.AddFrame({int(i) * 16, 0}, {16, 16}, durations[i]);
    return a;
}

struct TimingCase {
    const char* name;
    Mode mode;
    std::vector<float> durations;
    float t;
    size_t expected;
};

TEST(Animation, FrameAtATimeFollowsTheMode) {
    const std::vector<float> three{0.25f, 0.5f, 0.25f};
    // A frame owns its start but not its end. Ping-pong plays the end frames once per cycle: with
    // five frames of 0.5, 0.5, 0, 0.5, 0.5 the way out takes 2.0 and the way back 1.0, so 2.6 is
    // past frame 3 (until 2.5), skips the empty frame 2 and lands on frame 1.
    const TimingCase cases[] = {
        {"loop start", Mode::LOOP, three, 0.0f, 0},
        {"loop boundary belongs to the next frame", Mode::LOOP, three, 0.25f, 1},
        {"loop long frame", Mode::LOOP, three, 0.7f, 1},
        {"loop last", Mode::LOOP, three, 0.8f, 2},
        {"loop wraps", Mode::LOOP, three, 1.0f, 0},
        {"loop many cycles", Mode::LOOP, three, 10.3f, 1},
        {"negative time shows the first", Mode::LOOP, three, -3.0f, 0},
        {"once holds the last", Mode::ONCE, three, 5.0f, 2},
        {"once at the end", Mode::ONCE, three, 1.0f, 2},
        {"once inside", Mode::ONCE, three, 0.3f, 1},
        // There (0.25 + 0.5 + 0.25) and back (0.5): cycle 1.5.
        {"ping-pong forward", Mode::PING_PONG, three, 0.9f, 2},
        {"ping-pong back through the middle", Mode::PING_PONG, three, 1.1f, 1},
        {"ping-pong round to the first", Mode::PING_PONG, three, 1.5f, 0},
        {"ping-pong second cycle", Mode::PING_PONG, three, 2.8f, 1},
        {"ping-pong of two is a loop", Mode::PING_PONG, {0.5f, 0.5f}, 1.2f, 0},
        {"ping-pong of one", Mode::PING_PONG, {0.5f}, 7.0f, 0},
        {"zero-length frames never show", Mode::LOOP, {0.5f, 0.0f, 0.5f}, 0.6f, 2},
        {"zero-length frames skipped on the way back", Mode::PING_PONG, {0.5f, 0.5f, 0.0f, 0.5f, 0.5f}, 2.6f, 1},
        {"all zero shows the first", Mode::LOOP, {0.0f, 0.0f}, 3.0f, 0},
    };
    for (const auto& c : cases) {
        const Animation a = Strip(c.durations, c.mode);
        EXPECT_EQ(a.FrameIndexAt(c.t), c.expected) << c.name;
        EXPECT_EQ(a.FrameAt(c.t).vPos.x, int(c.expected) * 16) << c.name;
    }
}

TEST(Animation, TheClockAgreesWithTheTimeQueryAndStaysWithinACycle) {
    for (Mode mode : {Mode::LOOP, Mode::PING_PONG, Mode::ONCE}) {
        // Binary fractions throughout, so that the sums are exact and the
        // two ways of reading the time must agree on every frame.
        Animation a = Strip({0.125f, 0.25f, 0.375f, 0.1875f}, mode);
        float total = 0.0f;
        for (int frame = 0; frame < 400; ++frame) {
            // Both steps are multiples of 1/128, as are the durations. The 400 steps add up to
            // about 8.33, several cycles of either repeating mode.
            const float dt = (frame % 3 == 0) ? 1.0f / 64.0f : 3.0f / 128.0f;
            a.Update(dt);
            total += dt;
            // Equality is allowed, so a clock may rest exactly on the end of its cycle.
            EXPECT_LE(a.GetTime(), a.GetCycleDuration());
            EXPECT_EQ(a.GetFrameIndex(), a.FrameIndexAt(total)) << int(mode) << " at " << total;
        }
        EXPECT_EQ(a.IsFinished(), mode == Mode::ONCE);
        a.Reset();
        EXPECT_FALSE(a.IsFinished());
        EXPECT_EQ(a.GetFrameIndex(), 0u);
    }
    // Nonsense steps leave the clock alone.
    Animation a = Strip({0.5f, 0.5f}, Mode::LOOP);
    // 0.6 is inside the second frame; the three bad steps that follow must leave exactly this
    // reading.
    a.Update(0.6f);
    a.Update(-1.0f);
    a.Update(std::numeric_limits<float>::quiet_NaN());
    a.Update(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(a.GetTime(), 0.6f);
}

TEST(Animation, GridCellsAreNumberedRowByRow) {
    const Animation a = Animation::FromGrid({16, 24}, 4, 3, 3, 0.1f, Mode::LOOP, {2, 1});
    ASSERT_EQ(a.GetFrameCount(), 3u);
    // With four columns, cells 3, 4 and 5 are the last of row 0 and the first two of row 1, each
    // shifted by the (2, 1) origin.
    const std::vector<quor::vi2d> expected{{2 + 48, 1}, {2, 1 + 24}, {2 + 16, 1 + 24}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.GetFrames()[i].vPos, expected[i]) << i;
        EXPECT_EQ(a.GetFrames()[i].vSize, quor::vi2d(16, 24));
    }
    // Zero columns gives an empty animation rather than a division by zero, and an empty animation
    // answers with a zero-sized frame.
    EXPECT_EQ(Animation::FromGrid({16, 16}, 0, 0, 4, 0.1f).GetFrameCount(), 0u);
    EXPECT_EQ(Animation().FrameAt(1.0f).vSize, quor::vi2d(0, 0));
}

// GoogleTest wants one fixture class per suite, so tests needing an engine cannot join the plain
// Animation suite.
class AnimationDraw : public lftest::DrawingTest {};

TEST_F(AnimationDraw, DrawsTheCurrentFrameAsAPartialSprite) {
    quor::Sprite sheet = lftest::Numbered(48, 16);
    Animation a = Strip({0.1f, 0.1f, 0.1f}, Mode::LOOP);
    // 0.15 falls in frame 1, hence source x 16 in the direct call below.
    a.Update(0.15f);
    a.Draw(engine, {5, 6}, &sheet, 2, quor::Sprite::HORIZONTAL);
    const auto byAnimation = engine.plots;
    engine.plots.clear();
    engine.DrawPartialSprite(5, 6, &sheet, 16, 0, 16, 16, 2, quor::Sprite::HORIZONTAL);
    EXPECT_EQ(byAnimation, engine.plots);
    engine.plots.clear();
    a.Draw(engine, {0, 0}, nullptr);
    Animation().Draw(engine, {0, 0}, &sheet);
    EXPECT_TRUE(engine.plots.empty());
}

class AnimationDecal : public lftest::TextTest {};

TEST_F(AnimationDecal, QueuesTheCurrentFrameAsAPartialDecal) {
    quor::Renderable sheet;
    sheet.Create(48, 16);
    Animation a = Strip({0.1f, 0.1f, 0.1f}, Mode::LOOP);
    a.SetTime(0.25f);
    a.DrawDecal(e, {8.0f, 8.0f}, sheet.Decal());
    e.DrawPartialDecal({8.0f, 8.0f}, sheet.Decal(), {32.0f, 0.0f}, {16.0f, 16.0f});
    // A null decal must queue nothing; the count of two below depends on it.
    a.DrawDecal(e, {8.0f, 8.0f}, nullptr);
    ASSERT_EQ(Queue().size(), 2u);
    EXPECT_EQ(Queue()[0].pos, Queue()[1].pos);
    EXPECT_EQ(Queue()[0].uv, Queue()[1].uv);
}

} // namespace
