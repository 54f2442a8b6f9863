#pragma once

#include <cmath>
#include <type_traits>

namespace quor {

/// Two-component vector, passed by value: v_2d<int> (vi2d) for pixel
/// positions and sizes, v_2d<float> (vf2d) for sub-pixel positions, texture
/// coordinates and scales. The two convert into each other; any operator with
/// a float operand gives a float vector.
template <class T>
struct v_2d {
    T x = 0; ///< First component: across, to the right on screen.
    T y = 0; ///< Second component: down on screen.

    /// (0, 0).
    constexpr v_2d() = default;
    /// (x_, y_).
    constexpr v_2d(T x_, T y_) : x(x_), y(y_) {}

    /// Length, sqrt(x*x + y*y) (float vectors).
    T mag() const requires std::is_same_v<T, float> { return std::sqrt(x * x + y * y); }

    /// The point t of the way from this vector to v (float vectors).
    v_2d lerp(const v_2d<float>& v, double t) const requires std::is_same_v<T, float> {
        const float a = float(1.0 - t);
        const float b = float(t);
        return v_2d(x * a + v.x * b, y * a + v.y * b);
    }

    /// Both components rounded down (float vectors).
    v_2d floor() const requires std::is_same_v<T, float> { return v_2d(std::floor(x), std::floor(y)); }
    /// Both components rounded up (float vectors).
    v_2d ceil() const requires std::is_same_v<T, float> { return v_2d(std::ceil(x), std::ceil(y)); }

    /// Either component differs (int vectors).
    bool operator!=(const v_2d& v) const requires std::is_same_v<T, int> { return x != v.x || y != v.y; }

    /// To an int vector, each component truncated toward zero.
    constexpr operator v_2d<int>() const requires std::is_same_v<T, float> {
        return v_2d<int>(static_cast<int>(x), static_cast<int>(y));
    }
    /// To a float vector.
    constexpr operator v_2d<float>() const requires std::is_same_v<T, int> {
        return v_2d<float>(static_cast<float>(x), static_cast<float>(y));
    }
};

/// Integer vector: pixel positions and sizes.
using vi2d = v_2d<int>;
/// Float vector: sub-pixel positions, texture coordinates and scales.
using vf2d = v_2d<float>;

/// @name Integer vector operators
/// Component by component; division truncates toward zero.
///@{
inline constexpr v_2d<int> operator*(const v_2d<int>& a, const v_2d<int>& b) { return {a.x * b.x, a.y * b.y}; } ///< (a.x*b.x, a.y*b.y).
inline constexpr v_2d<int> operator*(const v_2d<int>& a, int s) { return {a.x * s, a.y * s}; } ///< Scaled by s.
inline constexpr v_2d<int> operator/(const v_2d<int>& a, const v_2d<int>& b) { return {a.x / b.x, a.y / b.y}; } ///< (a.x/b.x, a.y/b.y).
inline constexpr v_2d<int> operator/(const v_2d<int>& a, int s) { return {a.x / s, a.y / s}; } ///< Divided by s.
inline constexpr v_2d<int> operator-(const v_2d<int>& a, const v_2d<int>& b) { return {a.x - b.x, a.y - b.y}; } ///< Difference.
///@}

/// @name Mixed operators
/// Any float operand makes the result a float vector.
///@{
inline constexpr v_2d<float> operator/(float s, const v_2d<int>& b) { return {s / float(b.x), s / float(b.y)}; } ///< (s/b.x, s/b.y).
inline constexpr v_2d<float> operator+(const v_2d<int>& a, const v_2d<float>& b) { return {float(a.x) + b.x, float(a.y) + b.y}; } ///< Sum.
inline constexpr v_2d<float> operator*(const v_2d<float>& a, const v_2d<int>& b) { return {a.x * float(b.x), a.y * float(b.y)}; } ///< (a.x*b.x, a.y*b.y).
///@}

/// @name Float vector operators
/// Component by component.
///@{
inline constexpr v_2d<float> operator+(const v_2d<float>& a, const v_2d<float>& b) { return {a.x + b.x, a.y + b.y}; } ///< Sum.
inline constexpr v_2d<float> operator-(const v_2d<float>& a, const v_2d<float>& b) { return {a.x - b.x, a.y - b.y}; } ///< Difference.
inline constexpr v_2d<float> operator*(const v_2d<float>& a, const v_2d<float>& b) { return {a.x * b.x, a.y * b.y}; } ///< (a.x*b.x, a.y*b.y).
inline constexpr v_2d<float> operator/(const v_2d<float>& a, const v_2d<float>& b) { return {a.x / b.x, a.y / b.y}; } ///< (a.x/b.x, a.y/b.y).
inline constexpr v_2d<float> operator*(const v_2d<float>& a, float s) { return {a.x * s, a.y * s}; } ///< Scaled by s.
inline constexpr v_2d<float> operator*(float s, const v_2d<float>& a) { return {a.x * s, a.y * s}; } ///< Scaled by s.
inline constexpr v_2d<float> operator/(const v_2d<float>& a, float s) { return {a.x / s, a.y / s}; } ///< Divided by s.
inline constexpr v_2d<float> operator/(float s, const v_2d<float>& a) { return {s / a.x, s / a.y}; } ///< (s/a.x, s/a.y).
/// Scales a by s and returns the new value as a copy (not a reference).
inline constexpr v_2d<float> operator*=(v_2d<float>& a, float s) { a = a * s; return a; }
///@}

} // namespace quor
