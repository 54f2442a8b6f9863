#include "quor/pixel.h"

#include <algorithm>

namespace quor {

namespace {

// max with 0 first, then min with 255; the comparison order turns a NaN into 0.
inline uint8_t ClampF(float v) {
    v = (v > 0.0f) ? v : 0.0f;
    v = (v < 255.0f) ? v : 255.0f;
    return static_cast<uint8_t>(v);
}

inline uint8_t ClampI(int v) { return static_cast<uint8_t>(std::min(255, std::max(0, v))); }

} // namespace

Pixel Pixel::operator*(float f) const {
    return Pixel(ClampF(float(r) * f), ClampF(float(g) * f), ClampF(float(b) * f), a);
}

Pixel Pixel::operator/(float f) const {
    return Pixel(ClampF(float(r) / f), ClampF(float(g) / f), ClampF(float(b) / f), a);
}

Pixel& Pixel::operator*=(float f) {
    *this = *this * f;
    return *this;
}

Pixel& Pixel::operator/=(float f) {
    *this = *this / f;
    return *this;
}

Pixel Pixel::operator+(const Pixel& p) const {
    return Pixel(ClampI(int(r) + int(p.r)), ClampI(int(g) + int(p.g)), ClampI(int(b) + int(p.b)), a);
}

Pixel Pixel::operator-(const Pixel& p) const {
    return Pixel(ClampI(int(r) - int(p.r)), ClampI(int(g) - int(p.g)), ClampI(int(b) - int(p.b)), a);
}

Pixel& Pixel::operator+=(const Pixel& p) {
    *this = *this + p;
    return *this;
}

Pixel& Pixel::operator-=(const Pixel& p) {
    *this = *this - p;
    return *this;
}

Pixel Pixel::operator*(const Pixel& p) const {
    return Pixel(ClampF(float(r) * float(p.r) / 255.0f), ClampF(float(g) * float(p.g) / 255.0f),
                 ClampF(float(b) * float(p.b) / 255.0f), ClampF(float(a) * float(p.a) / 255.0f));
}

Pixel& Pixel::operator*=(const Pixel& p) {
    *this = *this * p;
    return *this;
}

Pixel Pixel::inv() const { return Pixel(ClampI(255 - r), ClampI(255 - g), ClampI(255 - b), a); }

namespace {

// Low 8 bits of 255 * x truncated toward zero, so out-of-range values wrap
// modulo 256. Floats beyond the int range are whole multiples of 256 and give
// 0; NaN gives 0 too, rather than an undefined conversion.
inline uint8_t LowByte(float x) {
    const float v = x * 255.0f;
    if (v > -2147483648.0f && v < 2147483648.0f) return static_cast<uint8_t>(static_cast<int32_t>(v));
    return 0;
}

} // namespace

Pixel PixelF(float red, float green, float blue, float alpha) {
    return Pixel(LowByte(red), LowByte(green), LowByte(blue), LowByte(alpha));
}

Pixel PixelLerp(const Pixel& p1, const Pixel& p2, float t) { return (p2 * t) + (p1 * (1.0f - t)); }

} // namespace quor
