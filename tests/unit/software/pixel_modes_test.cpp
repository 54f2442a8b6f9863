/*
 * Checks what Draw returns and stores in each pixel mode, then the calls around it: clearing, the
 * blend factor, pixel transfer and the font sprite. A test sets the mode on the engine, draws
 * through the recording override and reads the fixture's target back. The mode, blend factor and
 * custom function stay set between calls, so tests that loop over cases set the changing parts
 * again before each draw.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "drawing_fixture.h"

namespace {

using lftest::DrawingTest;
using quor::Pixel;

TEST_F(DrawingTest, NoTargetDropsEveryPixel) {
    engine.DropTarget();
    for (auto mode : {Pixel::NORMAL, Pixel::MASK, Pixel::ALPHA, Pixel::CUSTOM}) {
        engine.SetPixelMode(mode);
        EXPECT_FALSE(engine.Draw(1, 1, quor::WHITE)) << mode;
    }
    engine.Clear(quor::RED); // must not crash
    // The fixture still holds the sprite after it is dropped as target, so it can show that
    // neither Draw nor Clear reached it.
    EXPECT_EQ(target.GetPixel(1, 1), quor::BLACK);
}

TEST_F(DrawingTest, NormalWritesAnyAlphaAndReportsOffTarget) {
    EXPECT_TRUE(engine.Draw(3, 4, quor::BLANK));
    EXPECT_EQ(target.GetPixel(3, 4), quor::BLANK);
    // Column 256 is already outside for a write, even though the line clipper accepts it as an
    // endpoint.
    EXPECT_FALSE(engine.Draw(256, 0, quor::WHITE));
    EXPECT_FALSE(engine.Draw(-1, 0, quor::WHITE));
    EXPECT_EQ(engine.GetPixelMode(), Pixel::NORMAL);
}

TEST_F(DrawingTest, MaskWritesOnlyFullyOpaquePixels) {
    engine.SetPixelMode(Pixel::MASK);
    EXPECT_EQ(engine.GetPixelMode(), Pixel::MASK);

    EXPECT_FALSE(engine.Draw(0, 0, Pixel(10, 20, 30, 254)));
    // Draw returning false must also mean that the old pixel is untouched; alpha 254 is the
    // closest value that still fails.
    EXPECT_EQ(target.GetPixel(0, 0), quor::BLACK);
    EXPECT_FALSE(engine.Draw(0, 0, quor::BLANK));
    EXPECT_EQ(target.GetPixel(0, 0), quor::BLACK);

    EXPECT_TRUE(engine.Draw(0, 0, Pixel(10, 20, 30, 255)));
    EXPECT_EQ(target.GetPixel(0, 0), Pixel(10, 20, 30, 255));
}

struct AlphaCase {
    float blend;
    Pixel src;
    Pixel dst;
    Pixel expected;
};

TEST_F(DrawingTest, AlphaBlendsByAlphaTimesFactorAndWritesOpaque) {
    // First row: the weight is 128/255, so red is 128 and blue is exactly 127 on paper. In single
    // precision the blue product falls just under 127 and truncation stores 126. Destination alpha
    // takes no part: with 40 or 0 there, the result is still stored with alpha 255.
    const AlphaCase cases[] = {
        {1.0f, Pixel(255, 0, 0, 128), Pixel(0, 0, 255, 255), Pixel(128, 0, 126, 255)},
        {0.0f, Pixel(255, 255, 255, 255), Pixel(10, 20, 30, 40), Pixel(10, 20, 30, 255)},
        {1.0f, Pixel(200, 100, 50, 0), quor::BLANK, Pixel(0, 0, 0, 255)},
        {1.0f, Pixel(200, 100, 50, 255), Pixel(1, 2, 3, 0), Pixel(200, 100, 50, 255)},
        {0.5f, Pixel(200, 100, 0, 255), Pixel(0, 0, 200, 255), Pixel(100, 50, 100, 255)},
    };
    engine.SetPixelMode(Pixel::ALPHA);
    for (const auto& c : cases) {
        engine.SetPixelBlend(c.blend);
        // Puts the destination back for every case, because the last blend overwrote it and would
        // feed into this one.
        target.SetPixel(5, 5, c.dst);
        EXPECT_TRUE(engine.Draw(5, 5, c.src));
        EXPECT_EQ(target.GetPixel(5, 5), c.expected)
            << "blend " << c.blend << " src " << lftest::Plot{0, 0, c.src} << " dst " << lftest::Plot{0, 0, c.dst};
    }
    EXPECT_FALSE(engine.Draw(-1, 5, quor::WHITE));
}

TEST_F(DrawingTest, SetPixelBlendClampsIntoUnitRange) {
    const std::pair<float, float> cases[] = {{1.7f, 1.0f}, {-3.0f, 0.0f}, {0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (auto [in, out] : cases) {
        engine.SetPixelBlend(in);
        EXPECT_EQ(engine.BlendFactor(), out) << in;
    }
    engine.SetPixelBlend(std::numeric_limits<float>::quiet_NaN());
    // NaN never equals itself, so the table's equality check can't cover it; clamping has to let
    // it through unchanged.
    EXPECT_TRUE(std::isnan(engine.BlendFactor()));
}

TEST_F(DrawingTest, AlphaWithNaNBlendFactorWritesOpaqueBlackInsteadOfGarbage) {
    engine.SetPixelMode(Pixel::ALPHA);
    engine.SetPixelBlend(std::numeric_limits<float>::quiet_NaN());
    target.SetPixel(2, 2, Pixel(50, 60, 70, 255));
    EXPECT_TRUE(engine.Draw(2, 2, Pixel(200, 100, 50, 128)));
    // Converting NaN to an integer is undefined in C++, so the stored zeros pin a defined result
    // for the colour channels, while alpha is still written as 255.
    EXPECT_EQ(target.GetPixel(2, 2), Pixel(0, 0, 0, 255));
}

TEST_F(DrawingTest, CustomFunctionGetsNewPixelThenExistingAndItsResultIsStored) {
    struct Call {
        int x, y;
        Pixel src, dst;
    };
    std::vector<Call> calls;
    // Starts from another mode so that the check below proves that installing a function switches
    // to CUSTOM by itself.
    engine.SetPixelMode(Pixel::ALPHA);
    engine.SetPixelMode([&](int x, int y, const Pixel& s, const Pixel& d) {
        calls.push_back({x, y, s, d});
        // The sum shows that both pixels arrive, here 10 + 5 = 15, and the alpha of 3 shows that
        // the result is stored as returned, not made opaque.
        return Pixel(uint8_t(s.r + d.r), 1, 2, 3);
    });
    EXPECT_EQ(engine.GetPixelMode(), Pixel::CUSTOM);

    target.SetPixel(7, 8, Pixel(5, 0, 0, 255));
    EXPECT_TRUE(engine.Draw(7, 8, Pixel(10, 0, 0, 255)));
    EXPECT_EQ(target.GetPixel(7, 8), Pixel(15, 1, 2, 3));

    // Called even off the target, where the read gives BLANK and the write fails.
    EXPECT_FALSE(engine.Draw(-4, 8, Pixel(10, 0, 0, 255)));

    // Must stop the test on a wrong count, because the lines below index the vector directly.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].x, 7);
    EXPECT_EQ(calls[0].y, 8);
    EXPECT_EQ(calls[0].src, Pixel(10, 0, 0, 255));
    EXPECT_EQ(calls[0].dst, Pixel(5, 0, 0, 255));
    EXPECT_EQ(calls[1].x, -4);
    EXPECT_EQ(calls[1].dst, quor::BLANK);

    // Switching modes keeps the function installed.
    engine.SetPixelMode(Pixel::NORMAL);
    engine.SetPixelMode(Pixel::CUSTOM);
    EXPECT_TRUE(engine.Draw(0, 0, Pixel(1, 0, 0, 255)));
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(DrawingTest, CustomWithoutFunctionDrawsNothing) {
    engine.SetPixelMode(Pixel::CUSTOM);
    EXPECT_FALSE(engine.Draw(1, 1, quor::WHITE));
    EXPECT_EQ(target.GetPixel(1, 1), quor::BLACK);
}

TEST_F(DrawingTest, UnknownModeDrawsNothing) {
    // A value outside the named modes must fall through to drawing nothing and returning false.
    engine.SetPixelMode(Pixel::Mode(9));
    EXPECT_FALSE(engine.Draw(1, 1, quor::WHITE));
    EXPECT_EQ(target.GetPixel(1, 1), quor::BLACK);
}

TEST_F(DrawingTest, VectorDrawGoesThroughTheOverride) {
    EXPECT_TRUE(engine.Draw(quor::v_2d<int>(3, 9), quor::RED));
    // Exactly one record means the vector form reaches the overridden Draw once, neither skipping
    // it nor calling it twice.
    ASSERT_EQ(engine.plots.size(), 1u);
    EXPECT_EQ(engine.plots[0], (lftest::Plot{3, 9, quor::RED}));
    EXPECT_EQ(target.GetPixel(3, 9), quor::RED);
}

TEST_F(DrawingTest, ClearIgnoresModeAndOverrideAndFillsWholeTarget) {
    engine.SetPixelMode(Pixel::MASK);
    // With the override swallowing pixels and MASK refusing alpha 0, a Clear that went through
    // Draw would leave the target unchanged.
    engine.passThrough = false;
    engine.Clear(quor::BLANK);
    EXPECT_TRUE(engine.plots.empty());
    // ASSERT ends the test at the first wrong pixel instead of reporting the whole sprite.
    for (const Pixel& p : target.pixels) ASSERT_EQ(p, quor::BLANK);

    // The target's own size counts, not the screen's.
    quor::Sprite small(3, 2);
    engine.SetDrawTarget(&small);
    engine.Clear(quor::GREEN);
    for (const Pixel& p : small.pixels) EXPECT_EQ(p, quor::GREEN);
    EXPECT_EQ(target.GetPixel(0, 0), quor::BLANK);
}

TEST_F(DrawingTest, ClearBufferForwardsToTheRenderer) {
    engine.ClearBuffer(quor::RED, true);
    engine.ClearBuffer(quor::RED, false);
    // The flag chooses whether depth is cleared too, and the log keeps call order. The software
    // target must stay black.
    EXPECT_EQ(fakes.renderer->Matching("ClearBuffer"), (std::vector<std::string>{"ClearBuffer depth", "ClearBuffer"}));
    EXPECT_EQ(target.GetPixel(0, 0), quor::BLACK);
}

TEST_F(DrawingTest, PixelTransferFlagAndFontSprite) {
    engine.EnablePixelTransfer(false);
    // The getter has the opposite sense of the setter: enabling false reads back as suspended
    // true.
    EXPECT_TRUE(engine.TransferSuspended());
    engine.EnablePixelTransfer(true);
    EXPECT_FALSE(engine.TransferSuspended());

    // The font sprite is null until a font is built, so callers can't count on it before then.
    EXPECT_EQ(engine.GetFontSprite(), nullptr);
    engine.MakeFont(128, 48);
    ASSERT_NE(engine.GetFontSprite(), nullptr);
    EXPECT_EQ(engine.GetFontSprite(), engine.FontSprite());
    EXPECT_EQ(engine.GetFontSprite()->width, 128);
}

} // namespace
