#pragma once

#include <cstdint>

namespace quor {

constexpr uint8_t nDefaultAlpha = 0xFF;
constexpr uint32_t nDefaultPixel = uint32_t(nDefaultAlpha) << 24;

// A 32-bit RGBA colour. The four channels sit in memory as r, g, b, a, so an
// array of pixels is a tightly packed RGBA image that the renderer uploads as is.
struct Pixel {
    union {
        uint32_t n = nDefaultPixel;
        struct {
            uint8_t r;
            uint8_t g;
            uint8_t b;
            uint8_t a;
        };
    };

    // How Draw writes a pixel.
    enum Mode : int32_t { NORMAL = 0, MASK = 1, ALPHA = 2, CUSTOM = 3 };

    constexpr Pixel() = default;
    constexpr Pixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = nDefaultAlpha)
        : n(uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16) | (uint32_t(alpha) << 24)) {}
    constexpr Pixel(uint32_t p) : n(p) {}

    bool operator==(const Pixel& p) const { return n == p.n; }
    bool operator!=(const Pixel& p) const { return n != p.n; }

    Pixel operator*(float f) const;
    Pixel operator/(float f) const;
    Pixel& operator*=(float f);
    Pixel& operator/=(float f);
    Pixel operator+(const Pixel& p) const;
    Pixel operator-(const Pixel& p) const;
    Pixel& operator+=(const Pixel& p);
    Pixel& operator-=(const Pixel& p);
    Pixel operator*(const Pixel& p) const;
    Pixel& operator*=(const Pixel& p);
    Pixel inv() const;
};

static_assert(sizeof(Pixel) == 4, "Pixel must be exactly four bytes");

// Each channel is the low 8 bits of 255 * x truncated: no clamping.
Pixel PixelF(float red, float green, float blue, float alpha = 1.0f);
// (p2 * t) + (p1 * (1 - t)), built from the saturating operators.
Pixel PixelLerp(const Pixel& p1, const Pixel& p2, float t);

inline constexpr Pixel GREY(192, 192, 192), DARK_GREY(128, 128, 128), VERY_DARK_GREY(64, 64, 64),
    RED(255, 0, 0), DARK_RED(128, 0, 0), VERY_DARK_RED(64, 0, 0),
    YELLOW(255, 255, 0), DARK_YELLOW(128, 128, 0), VERY_DARK_YELLOW(64, 64, 0),
    GREEN(0, 255, 0), DARK_GREEN(0, 128, 0), VERY_DARK_GREEN(0, 64, 0),
    CYAN(0, 255, 255), DARK_CYAN(0, 128, 128), VERY_DARK_CYAN(0, 64, 64),
    BLUE(0, 0, 255), DARK_BLUE(0, 0, 128), VERY_DARK_BLUE(0, 0, 64),
    MAGENTA(255, 0, 255), DARK_MAGENTA(128, 0, 128), VERY_DARK_MAGENTA(64, 0, 64),
    WHITE(255, 255, 255), BLACK(0, 0, 0), BLANK(0, 0, 0, 0);

} // namespace quor
