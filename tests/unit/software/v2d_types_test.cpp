// The vector's expression types, checked at compile time: every expression
// that compiled before the compound operators, equality and helpers existed
// keeps its type, and the ones that would silently truncate do not compile.
#include <gtest/gtest.h>

#include <quor/v_2d.h>

#include <type_traits>
#include <utility>

namespace {

using vi = quor::v_2d<int>;
using vf = quor::v_2d<float>;

// Stands for "does not compile".
struct Invalid {};

#define LF_BINARY(Name, op)                                            \
    template <class A, class B>                                        \
    struct Name {                                                      \
        using type = Invalid;                                          \
    };                                                                 \
    template <class A, class B>                                        \
        requires requires(A a, B b) { a op b; }                        \
    struct Name<A, B> {                                                \
        using type = decltype(std::declval<A>() op std::declval<B>()); \
    };
// Compound forms take the left operand as an lvalue.
#define LF_COMPOUND(Name, op)                                           \
    template <class A, class B>                                         \
    struct Name {                                                       \
        using type = Invalid;                                           \
    };                                                                  \
    template <class A, class B>                                         \
        requires requires(A & a, B b) { a op b; }                       \
    struct Name<A, B> {                                                 \
        using type = decltype(std::declval<A&>() op std::declval<B>()); \
    };

LF_BINARY(Add, +)
LF_BINARY(Sub, -)
LF_BINARY(Mul, *)
LF_BINARY(Div, /)
LF_BINARY(Eq, ==)
LF_BINARY(Ne, !=)
LF_COMPOUND(AddEq, +=)
LF_COMPOUND(SubEq, -=)
LF_COMPOUND(MulEq, *=)
LF_COMPOUND(DivEq, /=)

#define LF_TYPE(Op, A, B, R) static_assert(std::is_same_v<Op<A, B>::type, R>, #A " " #Op " " #B)

// Every binary and compound expression of vectors and scalars that compiled
// before, with the type it had. Note `vi + vi` is a float vector: both operands
// go through the int-plus-float operator.
LF_TYPE(Add, vi, vi, vf);
LF_TYPE(Add, vi, vf, vf);
LF_TYPE(Add, vf, vi, vf);
LF_TYPE(Add, vf, vf, vf);
LF_TYPE(Sub, vi, vi, vi);
LF_TYPE(Sub, vf, vf, vf);
LF_TYPE(Mul, vi, vi, vi);
LF_TYPE(Mul, vf, vi, vf);
LF_TYPE(Mul, vf, vf, vf);
LF_TYPE(Mul, vi, int, vi);
LF_TYPE(Mul, vi, double, vi);
LF_TYPE(Mul, vf, float, vf);
LF_TYPE(Mul, vf, double, vf);
LF_TYPE(Mul, int, vi, vf);
LF_TYPE(Mul, float, vi, vf);
LF_TYPE(Mul, double, vi, vf);
LF_TYPE(Mul, int, vf, vf);
LF_TYPE(Mul, float, vf, vf);
LF_TYPE(Mul, double, vf, vf);
LF_TYPE(Div, vi, vi, vi);
LF_TYPE(Div, vf, vf, vf);
LF_TYPE(Div, vi, int, vi);
LF_TYPE(Div, vi, double, vi);
LF_TYPE(Div, vf, float, vf);
LF_TYPE(Div, vf, double, vf);
LF_TYPE(Div, int, vi, vf);
LF_TYPE(Div, float, vi, vf);
LF_TYPE(Div, double, vi, vf);
LF_TYPE(Div, int, vf, vf);
LF_TYPE(Div, float, vf, vf);
LF_TYPE(Div, double, vf, vf);
LF_TYPE(Ne, vi, vi, bool);
LF_TYPE(Ne, vi, vf, bool);
LF_TYPE(MulEq, vf, int, vf);
LF_TYPE(MulEq, vf, float, vf);
LF_TYPE(MulEq, vf, double, vf);

// Some that did not compile and still do not (ambiguous, or no operator).
LF_TYPE(Add, vi, int, Invalid);
LF_TYPE(Add, vf, int, Invalid);
LF_TYPE(Eq, vi, vf, Invalid);
LF_TYPE(Eq, vf, vi, Invalid);
LF_TYPE(Ne, vf, vi, Invalid);

// The additions.
// Mixed vector and scalar operators that were ambiguous: a float operand gives
// a float vector.
LF_TYPE(Sub, vi, vf, vf);
LF_TYPE(Sub, vf, vi, vf);
LF_TYPE(Mul, vi, vf, vf);
LF_TYPE(Div, vi, vf, vf);
LF_TYPE(Div, vf, vi, vf);
LF_TYPE(Mul, vi, float, vf);
LF_TYPE(Div, vi, float, vf);
LF_TYPE(Mul, vf, int, vf);
LF_TYPE(Div, vf, int, vf);
LF_TYPE(Eq, vi, vi, bool);
LF_TYPE(Eq, vf, vf, bool);
LF_TYPE(Ne, vf, vf, bool);
LF_TYPE(AddEq, vi, vi, vi&);
LF_TYPE(SubEq, vi, vi, vi&);
LF_TYPE(MulEq, vi, vi, vi&);
LF_TYPE(DivEq, vi, vi, vi&);
LF_TYPE(MulEq, vi, int, vi&);
LF_TYPE(DivEq, vi, int, vi&);
LF_TYPE(AddEq, vf, vf, vf&);
LF_TYPE(SubEq, vf, vf, vf&);
LF_TYPE(MulEq, vf, vf, vf&);
LF_TYPE(DivEq, vf, vf, vf&);
LF_TYPE(DivEq, vf, float, vf&);
LF_TYPE(AddEq, vf, vi, vf&); // int to float loses nothing
// An int vector never takes a float vector or a float scalar in place: that
// would truncate on every step.
LF_TYPE(AddEq, vi, vf, Invalid);
LF_TYPE(SubEq, vi, vf, Invalid);
LF_TYPE(MulEq, vi, vf, Invalid);
LF_TYPE(DivEq, vi, vf, Invalid);
LF_TYPE(MulEq, vi, float, Invalid);
LF_TYPE(DivEq, vi, float, Invalid);
LF_TYPE(MulEq, vi, double, Invalid);

static_assert(std::is_same_v<decltype(-vi()), vi> && std::is_same_v<decltype(-vf()), vf>);
static_assert(std::is_same_v<decltype(+vi()), vi> && std::is_same_v<decltype(+vf()), vf>);
static_assert(std::is_same_v<decltype(vi().dot(vi())), int> && std::is_same_v<decltype(vf().dot(vf())), float>);
static_assert(std::is_same_v<decltype(vi().cross(vi())), int> && std::is_same_v<decltype(vf().cross(vf())), float>);
static_assert(std::is_same_v<decltype(vi().mag2()), int> && std::is_same_v<decltype(vf().mag2()), float>);
static_assert(std::is_same_v<decltype(vi().mag()), float> && std::is_same_v<decltype(vf().mag()), float>);
static_assert(std::is_same_v<decltype(vf().norm()), vf> && std::is_same_v<decltype(vi().perp()), vi>);
// The members that existed keep their types.
static_assert(std::is_same_v<decltype(vf().lerp(vf(), 0.5)), vf>);
static_assert(std::is_same_v<decltype(vf().floor()), vf> && std::is_same_v<decltype(vf().ceil()), vf>);
static_assert(std::is_convertible_v<vi, vf> && std::is_convertible_v<vf, vi>);
static_assert(!std::is_convertible_v<int, vi> && !std::is_convertible_v<float, vf>);

// Their values, and that the old mixed ones keep theirs (`vi * double`
// truncates the scalar; `vi + vi` and `2 * vi` are float vectors, exact to 2^24).
static_assert(vi(3, -4) * 1.5f == vf(4.5f, -6.0f) && vi(3, -4) / 2.0f == vf(1.5f, -2.0f));
static_assert(vi(3, -4) - vf(0.5f, 0.5f) == vf(2.5f, -4.5f) && vf(0.5f, 0.5f) - vi(3, -4) == vf(-2.5f, 4.5f));
static_assert(vi(3, -4) * vf(0.5f, 2.0f) == vf(1.5f, -8.0f) && vi(3, -4) / vf(2.0f, 0.5f) == vf(1.5f, -8.0f));
static_assert(vf(3.0f, -4.0f) / vi(2, 8) == vf(1.5f, -0.5f));
static_assert(vf(1.5f, 2.0f) * 2 == vf(3.0f, 4.0f) && vf(3.0f, 1.0f) / 2 == vf(1.5f, 0.5f));
constexpr double kOneAndAHalf = 1.5;
static_assert(vi(3, -4) * kOneAndAHalf == vi(3, -4) && vi(3, -4) / kOneAndAHalf == vi(3, -4));
static_assert(vi(3, 4) + vi(1, 2) == vf(4.0f, 6.0f) && 2 * vi(3, 4) == vf(6.0f, 8.0f));
static_assert(vi(16777217, 0) + vi(0, 0) == vf(16777216.0f, 0.0f));

// The motion line of a first program compiles, in float.
static_assert([] {
    vf pos(1.0f, 2.0f);
    const vf vel(2.0f, -4.0f);
    const float speed = 2.0f, dt = 0.5f;
    pos += vel * speed * dt;
    return pos == vf(3.0f, -2.0f);
}());

} // namespace
