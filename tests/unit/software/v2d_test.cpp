/*
 * Pins down the arithmetic of the two-component vector for int and float. Result types are checked
 * at compile time by the static assertions, so a wrong promotion stops the build; the tests then
 * check values. Same compares both components exactly and prints both vectors on failure, which
 * works because the operator tables expect whole numbers, halves and quarters that a float holds
 * without error.
 */
#include <gtest/gtest.h>

#include <quor/v_2d.h>

#include <type_traits>

namespace {

using vi = quor::v_2d<int>;
using vf = quor::v_2d<float>;

// Result types follow the components: int with int stays int, any float makes float.
static_assert(sizeof(vi) == 2 * sizeof(int) && sizeof(vf) == 2 * sizeof(float));
static_assert(std::is_same_v<decltype(vi() * vi()), vi>);
static_assert(std::is_same_v<decltype(vi() * 2), vi>);
static_assert(std::is_same_v<decltype(vi() / vi()), vi>);
static_assert(std::is_same_v<decltype(vi() / 2), vi>);
// Minus keeps int, but plus does not: int plus int gives a float vector, which EqualityAndHelpers
// checks by value.
static_assert(std::is_same_v<decltype(vi() - vi()), vi>);
static_assert(std::is_same_v<decltype(1.0f / vi()), vf>);
static_assert(std::is_same_v<decltype(vi() + vf()), vf>);
static_assert(std::is_same_v<decltype(vf() * vi()), vf>);
static_assert(std::is_same_v<decltype(vf() * 2.0f), vf>);
static_assert(std::is_same_v<decltype(2.0f * vf()), vf>);
static_assert(std::is_same_v<decltype(vf().mag()), float>);
// floor rounds the values but keeps float components; going to int takes a separate conversion.
static_assert(std::is_same_v<decltype(vf().floor()), vf>);

::testing::AssertionResult Same(const vi& a, const vi& b) {
    if (a.x == b.x && a.y == b.y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

::testing::AssertionResult Same(const vf& a, const vf& b) {
    // No tolerance is applied, so results that are not exact in binary may need EXPECT_FLOAT_EQ on
    // each component instead.
    if (a.x == b.x && a.y == b.y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

TEST(V2d, IntegerOperators) {
    // -7 / 2 is -3.5 and becomes -3, where flooring would give -4; likewise 9 / -4 = -2.25 becomes
    // -2.
    const struct {
        const char* name;
        vi result, expected;
    } cases[] = {
        {"default", vi(), vi(0, 0)},
        {"times vector", vi(3, -4) * vi(5, 6), vi(15, -24)},
        {"times scalar", vi(3, -4) * 3, vi(9, -12)},
        {"divide truncates toward zero", vi(-7, 7) / 2, vi(-3, 3)},
        {"divide by vector", vi(-7, 9) / vi(2, -4), vi(-3, -2)},
        {"minus", vi(1, 2) - vi(5, -5), vi(-4, 7)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.result, c.expected)) << c.name;

    EXPECT_FALSE(vi(1, 2) != vi(1, 2));
    // One differing component, either of the two, is enough for vectors to be unequal.
    EXPECT_TRUE(vi(1, 2) != vi(1, 3));
    EXPECT_TRUE(vi(0, 2) != vi(1, 2));
}

TEST(V2d, FloatAndMixedOperators) {
    // Negative inputs tell the roundings apart: floor takes -1.5 to -2 and ceil takes it to -1.
    const struct {
        const char* name;
        vf result, expected;
    } cases[] = {
        {"default", vf(), vf(0.0f, 0.0f)},
        {"scalar over int vector", 1.0f / vi(2, -4), vf(0.5f, -0.25f)},
        {"int plus float", vi(1, -2) + vf(0.5f, 0.25f), vf(1.5f, -1.75f)},
        {"float times int", vf(0.5f, 3.0f) * vi(3, -2), vf(1.5f, -6.0f)},
        {"plus", vf(1.0f, 2.0f) + vf(0.5f, -3.0f), vf(1.5f, -1.0f)},
        {"minus", vf(1.0f, 2.0f) - vf(0.5f, -3.0f), vf(0.5f, 5.0f)},
        {"times", vf(1.5f, 2.0f) * vf(2.0f, -3.0f), vf(3.0f, -6.0f)},
        {"divide", vf(3.0f, 1.0f) / vf(2.0f, -4.0f), vf(1.5f, -0.25f)},
        {"times scalar", vf(1.5f, -2.0f) * 2.0f, vf(3.0f, -4.0f)},
        {"scalar times", 2.0f * vf(1.5f, -2.0f), vf(3.0f, -4.0f)},
        {"divide by scalar", vf(3.0f, -1.0f) / 2.0f, vf(1.5f, -0.5f)},
        {"scalar over vector", 3.0f / vf(2.0f, -4.0f), vf(1.5f, -0.75f)},
        {"floor", vf(-1.5f, 2.7f).floor(), vf(-2.0f, 2.0f)},
        {"ceil", vf(-1.5f, 2.7f).ceil(), vf(-1.0f, 3.0f)},
        {"from int", vf(vi(-3, 4)), vf(-3.0f, 4.0f)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.result, c.expected)) << c.name;

    // Conversion to int truncates toward zero.
    EXPECT_TRUE(Same(vi(vf(-1.5f, 2.7f)), vi(-1, 2)));
    EXPECT_FLOAT_EQ(vf(3.0f, -4.0f).mag(), 5.0f);

    vf a(1.5f, -2.0f);
    // The operator must change a in place and also yield the new value, so both are checked.
    const vf returned = (a *= 2.0f);
    EXPECT_TRUE(Same(a, vf(3.0f, -4.0f)));
    EXPECT_TRUE(Same(returned, a));
}

TEST(V2d, LerpEndsAtItsOperands) {
    const vf a(1.25f, -7.5f), b(-3.0f, 100.0f);
    // The ends must be met exactly, not merely closely. At a quarter of the way, 0 + 0.25 * 4 = 1
    // and 10 + 0.25 * 10 = 12.5.
    EXPECT_TRUE(Same(a.lerp(b, 0.0), a));
    EXPECT_TRUE(Same(a.lerp(b, 1.0), b));
    EXPECT_TRUE(Same(vf(0.0f, 10.0f).lerp(vf(4.0f, 20.0f), 0.25), vf(1.0f, 12.5f)));
}

TEST(V2d, CompoundOperatorsMatchTheirBinaryForms) {
    // Each line works on the result of the one before, so the steps cannot be reordered or removed
    // singly: (7, -9), (8, -7), (-2, 3), (-6, -6), (-1, -1), (-5, -5), (-2, -2).
    vi i(7, -9);
    EXPECT_TRUE(Same(i += vi(1, 2), vi(8, -7)));
    EXPECT_TRUE(Same(i -= vi(10, -10), vi(-2, 3)));
    EXPECT_TRUE(Same(i *= vi(3, -2), vi(-6, -6)));
    EXPECT_TRUE(Same(i /= vi(4, 4), vi(-1, -1))); // truncates toward zero, like i / v
    EXPECT_TRUE(Same(i *= 5, vi(-5, -5)));
    EXPECT_TRUE(Same(i /= 2, vi(-5, -5) / 2));
    // Compares addresses, since a returned copy would have equal values and still break chained
    // assignments.
    vi& ref = (i += vi(1, 1));
    EXPECT_EQ(&ref, &i);

    vf f(1.5f, -2.0f);
    EXPECT_TRUE(Same(f += vf(0.5f, 0.5f), vf(2.0f, -1.5f)));
    EXPECT_TRUE(Same(f -= vf(1.0f, 1.0f), vf(1.0f, -2.5f)));
    EXPECT_TRUE(Same(f *= vf(3.0f, 2.0f), vf(3.0f, -5.0f)));
    EXPECT_TRUE(Same(f /= vf(2.0f, -4.0f), vf(1.5f, 1.25f)));
    EXPECT_TRUE(Same(f /= 0.5f, vf(3.0f, 2.5f)));
    // An int vector on the right is added to the float components, and the fraction of 2.5
    // survives as 1.5.
    EXPECT_TRUE(Same(f += vi(1, -1), vf(4.0f, 1.5f)));
}

TEST(V2d, EqualityAndHelpers) {
    EXPECT_TRUE(vi(1, 2) == vi(1, 2));
    EXPECT_FALSE(vi(1, 2) == vi(2, 1));
    EXPECT_TRUE(vf(0.5f, 2.0f) != vf(0.5f, 2.5f));
    // Floating-point comparison treats the two zeros as equal; comparing the bytes would not.
    EXPECT_TRUE(vf(0.0f, -0.0f) == vf(-0.0f, 0.0f));
    // An int vector compared with a float one still truncates the float one,
    // as it always has.
    EXPECT_FALSE(vi(1, 1) != vf(1.75f, 1.0f));
    // And int plus int is still the float vector it always was.
    EXPECT_TRUE(Same(vi(2, 3) + vi(-5, 1), vf(-3.0f, 4.0f)));

    EXPECT_TRUE(Same(-vi(3, -4), vi(-3, 4)));
    EXPECT_TRUE(Same(+vf(3.0f, -4.0f), vf(3.0f, -4.0f)));
    EXPECT_EQ(vi(3, -4).dot(vi(2, 5)), -14);
    // cross is x1 * y2 - y1 * x2, here 1 * 1 - 0 * 0 = 1. Swapping the operands flips the sign,
    // and parallel vectors such as (2, 3) and (4, 6) give 12 - 12 = 0.
    EXPECT_EQ(vi(1, 0).cross(vi(0, 1)), 1);
    EXPECT_FLOAT_EQ(vf(2.0f, 3.0f).cross(vf(4.0f, 6.0f)), 0.0f);
    // perp maps (x, y) to (-y, x), so its dot product with the original is zero: 1 * -2 + 2 * 1.
    EXPECT_TRUE(Same(vi(1, 2).perp(), vi(-2, 1)));
    EXPECT_EQ(vi(1, 2).dot(vi(1, 2).perp()), 0);
    // mag2 is 9 + 16 and stays exact in int; mag takes the square root, 5, and norm divides by it.
    EXPECT_EQ(vi(3, -4).mag2(), 25);
    EXPECT_FLOAT_EQ(vi(3, -4).mag(), 5.0f);
    EXPECT_TRUE(Same(vf(3.0f, -4.0f).norm(), vf(0.6f, -0.8f)));
}

} // namespace
