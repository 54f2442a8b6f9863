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
static_assert(std::is_same_v<decltype(vi() - vi()), vi>);
static_assert(std::is_same_v<decltype(1.0f / vi()), vf>);
static_assert(std::is_same_v<decltype(vi() + vf()), vf>);
static_assert(std::is_same_v<decltype(vf() * vi()), vf>);
static_assert(std::is_same_v<decltype(vf() * 2.0f), vf>);
static_assert(std::is_same_v<decltype(2.0f * vf()), vf>);
static_assert(std::is_same_v<decltype(vf().mag()), float>);
static_assert(std::is_same_v<decltype(vf().floor()), vf>);

::testing::AssertionResult Same(const vi& a, const vi& b) {
    if (a.x == b.x && a.y == b.y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

::testing::AssertionResult Same(const vf& a, const vf& b) {
    if (a.x == b.x && a.y == b.y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

TEST(V2d, IntegerOperators) {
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
    EXPECT_TRUE(vi(1, 2) != vi(1, 3));
    EXPECT_TRUE(vi(0, 2) != vi(1, 2));
}

TEST(V2d, FloatAndMixedOperators) {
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
    const vf returned = (a *= 2.0f);
    EXPECT_TRUE(Same(a, vf(3.0f, -4.0f)));
    EXPECT_TRUE(Same(returned, a));
}

TEST(V2d, LerpEndsAtItsOperands) {
    const vf a(1.25f, -7.5f), b(-3.0f, 100.0f);
    EXPECT_TRUE(Same(a.lerp(b, 0.0), a));
    EXPECT_TRUE(Same(a.lerp(b, 1.0), b));
    EXPECT_TRUE(Same(vf(0.0f, 10.0f).lerp(vf(4.0f, 20.0f), 0.25), vf(1.0f, 12.5f)));
}

} // namespace
