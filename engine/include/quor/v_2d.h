#pragma once

#include <cmath>
#include <type_traits>

namespace quor {

// Two-component vector: v_2d<int> for pixel positions and sizes, v_2d<float>
// for sub-pixel positions, texture coordinates and scales.
template <class T>
struct v_2d {
    T x = 0;
    T y = 0;

    constexpr v_2d() = default;
    constexpr v_2d(T x_, T y_) : x(x_), y(y_) {}

    T mag() const requires std::is_same_v<T, float> { return std::sqrt(x * x + y * y); }

    v_2d lerp(const v_2d<float>& v, double t) const requires std::is_same_v<T, float> {
        const float a = float(1.0 - t);
        const float b = float(t);
        return v_2d(x * a + v.x * b, y * a + v.y * b);
    }

    v_2d floor() const requires std::is_same_v<T, float> { return v_2d(std::floor(x), std::floor(y)); }
    v_2d ceil() const requires std::is_same_v<T, float> { return v_2d(std::ceil(x), std::ceil(y)); }

    bool operator!=(const v_2d& v) const requires std::is_same_v<T, int> { return x != v.x || y != v.y; }

    constexpr operator v_2d<int>() const requires std::is_same_v<T, float> {
        return v_2d<int>(static_cast<int>(x), static_cast<int>(y));
    }
    constexpr operator v_2d<float>() const requires std::is_same_v<T, int> {
        return v_2d<float>(static_cast<float>(x), static_cast<float>(y));
    }
};

using vi2d = v_2d<int>;
using vf2d = v_2d<float>;

// Integer vectors.
inline constexpr v_2d<int> operator*(const v_2d<int>& a, const v_2d<int>& b) { return {a.x * b.x, a.y * b.y}; }
inline constexpr v_2d<int> operator*(const v_2d<int>& a, int s) { return {a.x * s, a.y * s}; }
inline constexpr v_2d<int> operator/(const v_2d<int>& a, const v_2d<int>& b) { return {a.x / b.x, a.y / b.y}; }
inline constexpr v_2d<int> operator/(const v_2d<int>& a, int s) { return {a.x / s, a.y / s}; }
inline constexpr v_2d<int> operator-(const v_2d<int>& a, const v_2d<int>& b) { return {a.x - b.x, a.y - b.y}; }

// Mixed: any float operand makes the result float.
inline constexpr v_2d<float> operator/(float s, const v_2d<int>& b) { return {s / float(b.x), s / float(b.y)}; }
inline constexpr v_2d<float> operator+(const v_2d<int>& a, const v_2d<float>& b) { return {float(a.x) + b.x, float(a.y) + b.y}; }
inline constexpr v_2d<float> operator*(const v_2d<float>& a, const v_2d<int>& b) { return {a.x * float(b.x), a.y * float(b.y)}; }

// Float vectors.
inline constexpr v_2d<float> operator+(const v_2d<float>& a, const v_2d<float>& b) { return {a.x + b.x, a.y + b.y}; }
inline constexpr v_2d<float> operator-(const v_2d<float>& a, const v_2d<float>& b) { return {a.x - b.x, a.y - b.y}; }
inline constexpr v_2d<float> operator*(const v_2d<float>& a, const v_2d<float>& b) { return {a.x * b.x, a.y * b.y}; }
inline constexpr v_2d<float> operator/(const v_2d<float>& a, const v_2d<float>& b) { return {a.x / b.x, a.y / b.y}; }
inline constexpr v_2d<float> operator*(const v_2d<float>& a, float s) { return {a.x * s, a.y * s}; }
inline constexpr v_2d<float> operator*(float s, const v_2d<float>& a) { return {a.x * s, a.y * s}; }
inline constexpr v_2d<float> operator/(const v_2d<float>& a, float s) { return {a.x / s, a.y / s}; }
inline constexpr v_2d<float> operator/(float s, const v_2d<float>& a) { return {s / a.x, s / a.y}; }
inline constexpr v_2d<float> operator*=(v_2d<float>& a, float s) { a = a * s; return a; }

} // namespace quor
