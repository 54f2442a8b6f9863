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

    /// The vector itself.
    constexpr v_2d operator+() const { return *this; }
    /// The vector with both components negated.
    constexpr v_2d operator-() const { return v_2d(-x, -y); }

    /// x*x + y*y in the component type, so an int vector's stays exact.
    constexpr T mag2() const { return x * x + y * y; }
    /// Length of an int vector, in float (the float vector has its own mag above).
    float mag() const requires std::is_same_v<T, int> { return std::sqrt(float(mag2())); }
    /// The same direction at length 1; a zero vector gives NaN components.
    v_2d norm() const requires std::is_same_v<T, float> {
        const float r = 1.0f / mag();
        return v_2d(x * r, y * r);
    }
    /// Turned a quarter turn: (-y, x). On the screen, with y down, that is clockwise.
    constexpr v_2d perp() const { return v_2d(-y, x); }
    /// Dot product, x*v.x + y*v.y, in the component type.
    constexpr T dot(const v_2d& v) const { return x * v.x + y * v.y; }
    /// z of the 3D cross product: positive when v lies counter-clockwise of this in maths axes.
    constexpr T cross(const v_2d& v) const { return x * v.y - y * v.x; }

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
inline constexpr v_2d<int> operator*(const v_2d<int>& a, const v_2d<int>& b) {
    return {a.x * b.x, a.y * b.y};
} ///< (a.x*b.x, a.y*b.y).
inline constexpr v_2d<int> operator*(const v_2d<int>& a, int s) { return {a.x * s, a.y * s}; } ///< Scaled by s.
inline constexpr v_2d<int> operator/(const v_2d<int>& a, const v_2d<int>& b) {
    return {a.x / b.x, a.y / b.y};
} ///< (a.x/b.x, a.y/b.y).
inline constexpr v_2d<int> operator/(const v_2d<int>& a, int s) { return {a.x / s, a.y / s}; } ///< Divided by s.
inline constexpr v_2d<int> operator-(const v_2d<int>& a, const v_2d<int>& b) {
    return {a.x - b.x, a.y - b.y};
} ///< Difference.
///@}

/// @name Mixed operators
/// Any float operand makes the result a float vector. There is no int-with-int
/// `+`: `vi + vi` goes through the mixed sum and gives a float vector, and so
/// does `2 * vi`; a float holds every int only up to 2^24 (16,777,216), so
/// beyond that such a result is no longer exact. Convert back with v_2d<int>(v).
/// An int vector times or over a `double` stays an int vector, truncating the
/// scalar, as it always has; a `float` scalar gives a float vector.
///@{
inline constexpr v_2d<float> operator/(float s, const v_2d<int>& b) {
    return {s / float(b.x), s / float(b.y)};
} ///< (s/b.x, s/b.y).
inline constexpr v_2d<float> operator+(const v_2d<int>& a, const v_2d<float>& b) {
    return {float(a.x) + b.x, float(a.y) + b.y};
} ///< Sum.
inline constexpr v_2d<float> operator*(const v_2d<float>& a, const v_2d<int>& b) {
    return {a.x * float(b.x), a.y * float(b.y)};
} ///< (a.x*b.x, a.y*b.y).
inline constexpr v_2d<float> operator-(const v_2d<int>& a, const v_2d<float>& b) {
    return {float(a.x) - b.x, float(a.y) - b.y};
} ///< Difference.
inline constexpr v_2d<float> operator-(const v_2d<float>& a, const v_2d<int>& b) {
    return {a.x - float(b.x), a.y - float(b.y)};
} ///< Difference.
inline constexpr v_2d<float> operator*(const v_2d<int>& a, const v_2d<float>& b) {
    return {float(a.x) * b.x, float(a.y) * b.y};
} ///< (a.x*b.x, a.y*b.y).
inline constexpr v_2d<float> operator/(const v_2d<int>& a, const v_2d<float>& b) {
    return {float(a.x) / b.x, float(a.y) / b.y};
} ///< (a.x/b.x, a.y/b.y).
inline constexpr v_2d<float> operator/(const v_2d<float>& a, const v_2d<int>& b) {
    return {a.x / float(b.x), a.y / float(b.y)};
} ///< (a.x/b.x, a.y/b.y).
// The scalar forms are templates taking exactly float (or int), so that the
// int vector's `* double` and `/ double`, which meet no template, keep their type.
/// Scaled by a float: a float vector.
template <class F>
    requires std::is_same_v<F, float>
inline constexpr v_2d<float> operator*(const v_2d<int>& a, F s) { return {float(a.x) * s, float(a.y) * s}; }
/// Divided by a float: a float vector.
template <class F>
    requires std::is_same_v<F, float>
inline constexpr v_2d<float> operator/(const v_2d<int>& a, F s) { return {float(a.x) / s, float(a.y) / s}; }
/// A float vector scaled by an int.
template <class I>
    requires std::is_same_v<I, int>
inline constexpr v_2d<float> operator*(const v_2d<float>& a, I s) { return {a.x * float(s), a.y * float(s)}; }
/// A float vector divided by an int.
template <class I>
    requires std::is_same_v<I, int>
inline constexpr v_2d<float> operator/(const v_2d<float>& a, I s) { return {a.x / float(s), a.y / float(s)}; }
///@}

/// @name Float vector operators
/// Component by component.
///@{
inline constexpr v_2d<float> operator+(const v_2d<float>& a, const v_2d<float>& b) {
    return {a.x + b.x, a.y + b.y};
} ///< Sum.
inline constexpr v_2d<float> operator-(const v_2d<float>& a, const v_2d<float>& b) {
    return {a.x - b.x, a.y - b.y};
} ///< Difference.
inline constexpr v_2d<float> operator*(const v_2d<float>& a, const v_2d<float>& b) {
    return {a.x * b.x, a.y * b.y};
} ///< (a.x*b.x, a.y*b.y).
inline constexpr v_2d<float> operator/(const v_2d<float>& a, const v_2d<float>& b) {
    return {a.x / b.x, a.y / b.y};
} ///< (a.x/b.x, a.y/b.y).
inline constexpr v_2d<float> operator*(const v_2d<float>& a, float s) { return {a.x * s, a.y * s}; } ///< Scaled by s.
inline constexpr v_2d<float> operator*(float s, const v_2d<float>& a) { return {a.x * s, a.y * s}; } ///< Scaled by s.
inline constexpr v_2d<float> operator/(const v_2d<float>& a, float s) { return {a.x / s, a.y / s}; } ///< Divided by s.
inline constexpr v_2d<float> operator/(float s, const v_2d<float>& a) {
    return {s / a.x, s / a.y};
} ///< (s/a.x, s/a.y).
/// Scales a by s and returns the new value as a copy (not a reference).
inline constexpr v_2d<float> operator*=(v_2d<float>& a, float s) {
    a = a * s;
    return a;
}
///@}

// A template, so that it only ever compares two vectors of one type: an int
// vector is never truncated into a float one's comparison, and `vi != vf`
// keeps its meaning (the int vector's operator!=).
/// Both components equal (two vectors of the same type); != follows from it
/// for float vectors.
template <class T>
constexpr bool operator==(const v_2d<T>& a, const v_2d<T>& b) {
    return a.x == b.x && a.y == b.y;
}

/// @name Compound assignment
/// Component by component in the vector's own type; each returns the changed
/// vector. (The older `vf *= float` above returns a copy.) Adding or scaling an
/// int vector by float values does not compile: convert on purpose.
///@{
inline constexpr v_2d<int>& operator+=(v_2d<int>& a, const v_2d<int>& b) {
    a.x += b.x;
    a.y += b.y;
    return a;
} ///< Adds b.
inline constexpr v_2d<int>& operator-=(v_2d<int>& a, const v_2d<int>& b) {
    a.x -= b.x;
    a.y -= b.y;
    return a;
} ///< Subtracts b.
inline constexpr v_2d<int>& operator*=(v_2d<int>& a, const v_2d<int>& b) {
    a.x *= b.x;
    a.y *= b.y;
    return a;
} ///< Multiplies by b, component by component.
inline constexpr v_2d<int>& operator/=(v_2d<int>& a, const v_2d<int>& b) {
    a.x /= b.x;
    a.y /= b.y;
    return a;
} ///< Divides by b, truncating.
inline constexpr v_2d<int>& operator*=(v_2d<int>& a, int s) {
    a.x *= s;
    a.y *= s;
    return a;
} ///< Scales by s.
inline constexpr v_2d<int>& operator/=(v_2d<int>& a, int s) {
    a.x /= s;
    a.y /= s;
    return a;
} ///< Divides by s, truncating.
// A float vector added into an int one would be truncated on every step, so
// those do not compile; convert on purpose with v_2d<int>(v) if that is meant.
v_2d<int>& operator+=(v_2d<int>& a, const v_2d<float>& b) = delete; ///< Does not compile: would truncate b.
v_2d<int>& operator-=(v_2d<int>& a, const v_2d<float>& b) = delete; ///< Does not compile: would truncate b.
v_2d<int>& operator*=(v_2d<int>& a, const v_2d<float>& b) = delete; ///< Does not compile: would truncate the product.
v_2d<int>& operator/=(v_2d<int>& a, const v_2d<float>& b) = delete; ///< Does not compile: would truncate the quotient.
v_2d<int>& operator*=(v_2d<int>& a, float s) = delete;              ///< Does not compile: would truncate the product.
v_2d<int>& operator/=(v_2d<int>& a, float s) = delete;              ///< Does not compile: would truncate the quotient.

inline constexpr v_2d<float>& operator+=(v_2d<float>& a, const v_2d<float>& b) {
    a.x += b.x;
    a.y += b.y;
    return a;
} ///< Adds b.
inline constexpr v_2d<float>& operator-=(v_2d<float>& a, const v_2d<float>& b) {
    a.x -= b.x;
    a.y -= b.y;
    return a;
} ///< Subtracts b.
inline constexpr v_2d<float>& operator*=(v_2d<float>& a, const v_2d<float>& b) {
    a.x *= b.x;
    a.y *= b.y;
    return a;
} ///< Multiplies by b, component by component.
inline constexpr v_2d<float>& operator/=(v_2d<float>& a, const v_2d<float>& b) {
    a.x /= b.x;
    a.y /= b.y;
    return a;
} ///< Divides by b, component by component.
inline constexpr v_2d<float>& operator/=(v_2d<float>& a, float s) {
    a.x /= s;
    a.y /= s;
    return a;
} ///< Divides by s.
///@}

} // namespace quor
