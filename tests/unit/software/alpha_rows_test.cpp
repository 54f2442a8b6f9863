// The vector ALPHA runs against the per-pixel blend, in every row loop the
// CPU has: every source alpha over every pair of channel values, for blend
// factors at the ends, just below 1 and between; destinations of any alpha;
// rows of every short length; factors the loops leave to the per-pixel path.
// The MASK runs too: a source row over a target, and one colour under bits.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "row_loops.h"
#include "software/direct.h"

namespace {

using quor::Pixel;

Pixel Reference(Pixel d, Pixel s, float blend) { return quor::BlendOver(d, s, quor::WeightsOf(s.a, blend)); }

// Blend factors, each with the share of the channel pairs it is tried on:
// all of them at 1 and just below (where c = 1 - a rounds most), every fifth
// group elsewhere, so the sanitizer builds stay quick.
struct Factor {
    float blend;
    int stride;
};
std::vector<Factor> Factors() {
    std::vector<Factor> f = {{1.0f, 1}, {std::nextafter(1.0f, 0.0f), 1}, {0.0f, 5},
                             {0.5f, 5}, {std::nextafter(0.0f, 1.0f), 5}, {1e-3f, 5}};
    std::mt19937 g(19);
    for (int i = 0; i < 3; i++) f.push_back({std::uniform_real_distribution<float>(0.0f, 1.0f)(g), 5});
    return f;
}

// Three channel pairs a pixel: pair k is (k / 256, k % 256), each of the 65536
// once at stride 1. Destination alphas run through all values too.
struct Pairs {
    std::vector<Pixel> dst, src;
    Pairs(uint8_t alpha, int stride) {
        for (int k = 0; k < 65536; k += 3 * stride) {
            auto d = [&](int j) { return uint8_t(std::min(k + j, 65535) >> 8); };
            auto s = [&](int j) { return uint8_t(std::min(k + j, 65535) & 255); };
            dst.emplace_back(d(0), d(1), d(2), uint8_t(k / 3));
            src.emplace_back(s(0), s(1), s(2), alpha);
        }
    }
};

TEST(AlphaRows, EveryAlphaOverEveryChannelPairMatchesThePerPixelBlend) {
    lftest::RowLoopGuard guard;
    for (int alpha = 0; alpha < 256; alpha++)
        for (const auto& [blend, stride] : Factors()) {
            const Pairs pairs(uint8_t(alpha), stride);
            std::vector<Pixel> expected(pairs.dst.size());
            for (size_t i = 0; i < expected.size(); i++) expected[i] = Reference(pairs.dst[i], pairs.src[i], blend);
            for (const lftest::MaskLoop loop : lftest::RowLoops()) {
                quor::direct::UseMaskLoop(loop);
                std::vector<Pixel> dst = pairs.dst;
                quor::direct::Alpha(dst.data(), pairs.src.data(), int64_t(dst.size()), blend);
                for (size_t i = 0; i < dst.size(); i++)
                    ASSERT_EQ(dst[i].n, expected[i].n)
                        << "alpha " << alpha << ", blend " << blend << ", loop " << int(loop) << ", pixel " << i;
            }
        }
}

// One colour over a row of every destination value: per row, the colour's
// three channels take three source values, so at stride 1 the 86 rows see
// all 65536 pairs.
TEST(AlphaRows, OneColourOverEveryDestinationMatchesThePerPixelBlend) {
    lftest::RowLoopGuard guard;
    std::vector<Pixel> row(256);
    for (int d = 0; d < 256; d++) row[size_t(d)] = Pixel(uint8_t(d), uint8_t(255 - d), uint8_t(d * 7), uint8_t(d * 3));
    for (int alpha = 0; alpha < 256; alpha++)
        for (const auto& [blend, stride] : Factors())
            for (int s = 0; s < 256; s += 3 * stride) {
                const Pixel p(uint8_t(s), uint8_t(s + 1), uint8_t(s + 2), uint8_t(alpha));
                std::vector<Pixel> expected(row.size());
                for (size_t i = 0; i < row.size(); i++) expected[i] = Reference(row[i], p, blend);
                for (const lftest::MaskLoop loop : lftest::RowLoops()) {
                    quor::direct::UseMaskLoop(loop);
                    std::vector<Pixel> dst = row;
                    quor::direct::AlphaFill(dst.data(), int64_t(dst.size()), p, blend);
                    for (size_t i = 0; i < dst.size(); i++)
                        ASSERT_EQ(dst[i].n, expected[i].n) << "alpha " << alpha << ", blend " << blend << ", colour "
                                                           << s << ", loop " << int(loop) << ", pixel " << i;
                }
            }
}

// Rows of every length up to a few vectors, starting anywhere, never touch
// a pixel past their end; factors outside 0..1 (which the loops leave to the
// per-pixel arithmetic) give the per-pixel blend too.
TEST(AlphaRows, AnyLengthAndAnyFactorMatchThePerPixelBlend) {
    lftest::RowLoopGuard guard;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float factors[] = {0.75f, nan, -1.0f, 1.5f, 300.0f, 1e30f, -inf, inf};
    std::mt19937 g(5);
    auto colour = [&] { return Pixel(uint32_t(g())); };
    const Pixel guardPixel(1, 2, 3, 4);
    for (const lftest::MaskLoop loop : lftest::RowLoops()) {
        quor::direct::UseMaskLoop(loop);
        for (const float blend : factors)
            for (int64_t n = 0; n <= 70; n++)
                for (int64_t at = 0; at < 4; at++) {
                    std::vector<Pixel> src(static_cast<size_t>(n)), fill;
                    std::vector<Pixel> dst(static_cast<size_t>(n + 8), guardPixel);
                    for (auto& p : src) p = colour();
                    for (int64_t i = 0; i < n; i++) dst[size_t(at + i)] = colour();
                    fill = dst;
                    const Pixel one = colour();
                    std::vector<Pixel> expected = dst, expectedFill = dst;
                    for (int64_t i = 0; i < n; i++) {
                        Pixel& e = expected[size_t(at + i)];
                        e = Reference(e, src[size_t(i)], blend);
                        Pixel& f = expectedFill[size_t(at + i)];
                        f = Reference(f, one, blend);
                    }
                    quor::direct::Alpha(dst.data() + at, src.data(), n, blend);
                    quor::direct::AlphaFill(fill.data() + at, n, one, blend);
                    for (size_t i = 0; i < dst.size(); i++) {
                        ASSERT_EQ(dst[i].n, expected[i].n)
                            << "blend " << blend << ", n " << n << ", at " << at << ", loop " << int(loop) << ", " << i;
                        ASSERT_EQ(fill[i].n, expectedFill[i].n)
                            << "fill, blend " << blend << ", n " << n << ", at " << at << ", loop " << int(loop);
                    }
                }
    }
}

// MASK runs of every length up to the ink's limit, starting anywhere: a source
// row stores exactly its opaque pixels, a colour exactly where its bit is
// set, on each of a few rows apart; nothing past a run's end is touched.
TEST(MaskRows, AnyLengthStoresExactlyTheOpaqueOrInkedPixels) {
    lftest::RowLoopGuard guard;
    std::mt19937 g(7);
    const Pixel guardPixel(1, 2, 3, 4);
    auto source = [&] {
        const uint32_t r = g() % 3;
        return Pixel((uint32_t(g()) & 0x00FFFFFFu) | (r == 0 ? 0xFF000000u : (r == 1 ? 0u : g() << 24)));
    };
    for (const lftest::MaskLoop loop : lftest::RowLoops()) {
        quor::direct::UseMaskLoop(loop);
        for (int64_t n = 0; n <= quor::direct::kInkPixels; n += n < 40 ? 1 : 13)
            for (int64_t at = 0; at < 3; at++) {
                const size_t stride = size_t(n + 5);
                std::vector<Pixel> src(static_cast<size_t>(n)), dst(stride * 3, guardPixel);
                for (auto& p : src) p = source();
                for (int64_t i = 0; i < n; i++) dst[size_t(at + i)] = Pixel(uint32_t(g()));
                std::vector<Pixel> copied = dst, expected = dst;
                for (int64_t i = 0; i < n; i++)
                    if (src[size_t(i)].a == 255) expected[size_t(at + i)] = src[size_t(i)];
                quor::direct::Mask(copied.data() + at, src.data(), n);
                ASSERT_EQ(copied, expected) << "n " << n << ", at " << at << ", loop " << int(loop);

                uint64_t ink[quor::direct::kInkPixels / 64] = {};
                for (int64_t i = 0; i < n; i++)
                    if (g() % 3 != 0) ink[i >> 6] |= uint64_t(1) << (i & 63);
                const Pixel col(static_cast<uint32_t>(g()));
                std::vector<Pixel> filled = dst;
                expected = dst;
                for (size_t r = 0; r < 2; r++)
                    for (int64_t i = 0; i < n; i++)
                        if ((ink[i >> 6] >> (i & 63)) & 1) expected[r * stride + size_t(at + i)] = col;
                quor::direct::MaskFill(filled.data() + at, stride, 2, ink, n, col);
                ASSERT_EQ(filled, expected) << "ink, n " << n << ", at " << at << ", loop " << int(loop);
            }
    }
}

} // namespace
