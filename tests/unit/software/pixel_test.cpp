/*
 * Pins the byte layout, named colours and arithmetic of Pixel, with no engine or target involved.
 * Most tests build a table of computed results beside expected ones and compare them through Same,
 * which prints all four channels on a mismatch. Two overflow rules are kept apart: the operators
 * and PixelLerp saturate at 0 and 255, while PixelF wraps modulo 256. Fractions are cut off, not
 * rounded, in both.
 */
#include <gtest/gtest.h>

#include <quor/pixel.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

using quor::Pixel;

::testing::AssertionResult Same(const Pixel& actual, const Pixel& expected) {
    // Channels are cast to int because a uint8_t streams as a character, which would make the
    // message unreadable.
    if (actual == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ", " << int(actual.a) << "), want (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a)
                                         << ")";
}

TEST(Pixel, IsFourBytesInRgbaOrder) {
    static_assert(sizeof(Pixel) == 4);
    const Pixel p(0x11, 0x22, 0x33, 0x44);
    uint8_t bytes[4];
    std::memcpy(bytes, &p, 4);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x33);
    EXPECT_EQ(bytes[3], 0x44);
    // This value holds on a little-endian machine, where red, the first byte in memory, is the
    // lowest byte of n.
    EXPECT_EQ(p.n, 0x44332211u);

    EXPECT_TRUE(Same(Pixel(0x44332211u), p));
    EXPECT_TRUE(Same(Pixel(), Pixel(0, 0, 0, 255)));
    EXPECT_EQ(Pixel().n, quor::nDefaultPixel);
    EXPECT_EQ(quor::nDefaultPixel, 0xFF000000u);
    EXPECT_EQ(Pixel(1, 2, 3).a, quor::nDefaultAlpha);
}

TEST(Pixel, NamedColours) {
    const struct {
        const char* name;
        Pixel colour;
        uint8_t r, g, b, a;
    } cases[] = {
        {"GREY", quor::GREY, 192, 192, 192, 255},
        {"DARK_GREY", quor::DARK_GREY, 128, 128, 128, 255},
        {"VERY_DARK_GREY", quor::VERY_DARK_GREY, 64, 64, 64, 255},
        {"RED", quor::RED, 255, 0, 0, 255},
        {"DARK_RED", quor::DARK_RED, 128, 0, 0, 255},
        {"VERY_DARK_RED", quor::VERY_DARK_RED, 64, 0, 0, 255},
        {"YELLOW", quor::YELLOW, 255, 255, 0, 255},
        {"DARK_YELLOW", quor::DARK_YELLOW, 128, 128, 0, 255},
        {"VERY_DARK_YELLOW", quor::VERY_DARK_YELLOW, 64, 64, 0, 255},
        {"GREEN", quor::GREEN, 0, 255, 0, 255},
        {"DARK_GREEN", quor::DARK_GREEN, 0, 128, 0, 255},
        {"VERY_DARK_GREEN", quor::VERY_DARK_GREEN, 0, 64, 0, 255},
        {"CYAN", quor::CYAN, 0, 255, 255, 255},
        {"DARK_CYAN", quor::DARK_CYAN, 0, 128, 128, 255},
        {"VERY_DARK_CYAN", quor::VERY_DARK_CYAN, 0, 64, 64, 255},
        {"BLUE", quor::BLUE, 0, 0, 255, 255},
        {"DARK_BLUE", quor::DARK_BLUE, 0, 0, 128, 255},
        {"VERY_DARK_BLUE", quor::VERY_DARK_BLUE, 0, 0, 64, 255},
        {"MAGENTA", quor::MAGENTA, 255, 0, 255, 255},
        {"DARK_MAGENTA", quor::DARK_MAGENTA, 128, 0, 128, 255},
        {"VERY_DARK_MAGENTA", quor::VERY_DARK_MAGENTA, 64, 0, 64, 255},
        {"WHITE", quor::WHITE, 255, 255, 255, 255},
        {"BLACK", quor::BLACK, 0, 0, 0, 255},
        {"BLANK", quor::BLANK, 0, 0, 0, 0},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.colour, Pixel(c.r, c.g, c.b, c.a))) << c.name;

    // Equality compares all four channels.
    EXPECT_NE(quor::BLANK, quor::BLACK);
    // EXPECT_NE exercises != and this line ==, so both operators are covered by a pair that
    // differs in alpha alone.
    EXPECT_FALSE(quor::BLANK == quor::BLACK);
    EXPECT_TRUE(quor::BLACK == Pixel(0, 0, 0));
}

TEST(Pixel, SaturatingOperators) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Pixel p(200, 100, 50, 128);
    // Products are cut to 0..255 and then truncated: 200 * 1.5 = 300 becomes 255, and 3 * 0.5 =
    // 1.5 becomes 1. A zero channel times infinity, or divided by zero, is NaN and gives 0, while
    // a nonzero channel gives 255. Modulating divides by 255, so 200 * 128 / 255 = 100.4 becomes
    // 100. Only modulation changes alpha; the other operators keep that of the left operand.
    const struct {
        const char* name;
        Pixel result;
        Pixel expected;
    } cases[] = {
        {"scale up saturates, alpha kept", p * 1.5f, Pixel(255, 150, 75, 128)},
        {"scale truncates", Pixel(3, 5, 7, 1) * 0.5f, Pixel(1, 2, 3, 1)},
        {"negative factor", p * -2.0f, Pixel(0, 0, 0, 128)},
        {"NaN factor", p * nan, Pixel(0, 0, 0, 128)},
        {"infinite factor", Pixel(0, 1, 255, 9) * inf, Pixel(0, 255, 255, 9)},
        {"divide", Pixel(201, 100, 51, 9) / 2.0f, Pixel(100, 50, 25, 9)},
        {"divide below one", Pixel(100, 200, 0, 9) / 0.5f, Pixel(200, 255, 0, 9)},
        {"divide by zero", Pixel(0, 10, 255, 9) / 0.0f, Pixel(0, 255, 255, 9)},
        {"divide by negative", p / -1.0f, Pixel(0, 0, 0, 128)},
        {"add saturates, alpha of left", Pixel(200, 100, 50, 7) + Pixel(100, 100, 250, 99), Pixel(255, 200, 255, 7)},
        {"subtract floors at zero", Pixel(10, 20, 30, 40) - Pixel(20, 10, 40, 0), Pixel(0, 10, 0, 40)},
        {"modulate includes alpha", Pixel(200, 100, 50, 77) * Pixel(128, 255, 0, 255), Pixel(100, 100, 0, 77)},
        {"modulate alpha by alpha", Pixel(255, 255, 255, 128) * Pixel(255, 255, 255, 128), Pixel(255, 255, 255, 64)},
        {"inverse keeps alpha", Pixel(0, 128, 255, 7).inv(), Pixel(255, 127, 0, 7)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.result, c.expected)) << c.name;
}

TEST(Pixel, CompoundOperatorsChangeInPlaceAndReturnSelf) {
    // One pixel is carried through all the steps, so each expected value builds on the one before
    // and the order can't be changed.
    Pixel p(200, 100, 50, 128);
    // Comparing addresses proves that the operator returns the object itself, not a copy.
    EXPECT_EQ(&(p *= 1.5f), &p);
    EXPECT_TRUE(Same(p, Pixel(255, 150, 75, 128)));
    EXPECT_EQ(&(p /= 3.0f), &p);
    EXPECT_TRUE(Same(p, Pixel(85, 50, 25, 128)));
    EXPECT_EQ(&(p += Pixel(200, 0, 1, 0)), &p);
    // Red is 85 + 200 = 285, held at 255; the right side's alpha of 0 is ignored.
    EXPECT_TRUE(Same(p, Pixel(255, 50, 26, 128)));
    EXPECT_EQ(&(p -= Pixel(5, 60, 6, 255)), &p);
    EXPECT_TRUE(Same(p, Pixel(250, 0, 20, 128)));
    EXPECT_EQ(&(p *= Pixel(255, 255, 128, 128)), &p);
    // Blue is 20 * 128 / 255, about 10.04, stored as 10, and alpha is 128 * 128 / 255, about
    // 64.25, stored as 64.
    EXPECT_TRUE(Same(p, Pixel(250, 0, 10, 64)));
}

TEST(Pixel, PixelFWrapsInsteadOfClamping) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each channel is scaled by 255, truncated toward zero and kept modulo 256. So 1.5 gives 382 -
    // 256 = 126, and -0.5 gives -127, stored as 256 - 127 = 129. A NaN channel becomes 0.
    const struct {
        const char* name;
        Pixel result;
        Pixel expected;
    } cases[] = {
        {"unit range", quor::PixelF(1.0f, 0.5f, 0.0f, 1.0f), Pixel(255, 127, 0, 255)},
        {"alpha defaults to one", quor::PixelF(0.0f, 0.0f, 1.0f), Pixel(0, 0, 255, 255)},
        {"above one wraps", quor::PixelF(1.5f, 2.0f, 0.25f, 0.0f), Pixel(126, 254, 63, 0)},
        {"below zero wraps", quor::PixelF(-0.5f, -1.0f, 0.0f, 1.0f), Pixel(129, 1, 0, 255)},
        // 255 * 1e10 is a whole multiple of 256 in single precision.
        {"far out of range", quor::PixelF(1e10f, -1e10f, nan, 1.0f), Pixel(0, 0, 0, 255)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.result, c.expected)) << c.name;
}

TEST(Pixel, PixelLerpTakesSecondAlpha) {
    const Pixel half(255, 255, 255, 128);
    // The two weighted colours saturate separately before they are added. At t = 2 with 200 on
    // both sides, 400 becomes 255 and -200 becomes 0, so the sum is 255 and not the 200 of a plain
    // interpolation. Alpha isn't interpolated: even at t = 0 it is the second colour's 60.
    const struct {
        const char* name;
        Pixel result;
        Pixel expected;
    } cases[] = {
        {"midpoint truncates", quor::PixelLerp(quor::BLACK, half, 0.5f), Pixel(127, 127, 127, 128)},
        {"t = 0 is first colour", quor::PixelLerp(Pixel(10, 20, 30, 40), Pixel(90, 80, 70, 60), 0.0f),
         Pixel(10, 20, 30, 60)},
        {"t = 1 is second", quor::PixelLerp(Pixel(10, 20, 30, 40), Pixel(90, 80, 70, 60), 1.0f), Pixel(90, 80, 70, 60)},
        {"quarter", quor::PixelLerp(Pixel(100, 0, 200), Pixel(200, 100, 0), 0.25f), Pixel(125, 25, 150)},
        {"beyond one saturates", quor::PixelLerp(Pixel(200, 0, 0), Pixel(200, 0, 0), 2.0f), Pixel(255, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.result, c.expected)) << c.name;
}

} // namespace
