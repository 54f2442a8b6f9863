// ALPHA rows a vector at a time, storing exactly what the per-pixel blend
// (BlendOver with WeightsOf, direct.h) stores, pixel for pixel:
//   - the same float operations in the same order: a = (alpha / 255) * blend,
//     c = 1 - a, then for each channel d * c + s * a, every product and sum
//     rounded to float on its own. The engine is built with
//     -ffp-contract=off, so no product is fused into the add, in these loops
//     or in Draw, whatever instructions the CPU or the build's flags allow;
//   - the same conversions: channels 0..255 become floats exactly at any
//     width, and a result is truncated to an int whose low byte is stored;
//   - the destination's own alpha is never used and the result is opaque.
// The truncation is where a vector needs care: converting a float outside
// the int range (or a NaN) is undefined in C++, where BlendChannel gives 0.
// With a blend factor in 0..1 every channel sum lies in 0..510, so the loops
// take only such factors; any other (a NaN, or a value a subclass stored in
// fBlendFactor itself) goes through the per-pixel arithmetic.

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "software/direct.h"

namespace quor::direct {

namespace {

// The vectors of one width: pixels as unsigned words, the same as signed
// ints (whose conversions to and from float the CPU has at every width),
// and floats.
struct W4 {
    using U = uint32_t __attribute__((vector_size(16)));
    using S = int32_t __attribute__((vector_size(16)));
    using F = float __attribute__((vector_size(16)));
};
struct W8 {
    using U = uint32_t __attribute__((vector_size(32)));
    using S = int32_t __attribute__((vector_size(32)));
    using F = float __attribute__((vector_size(32)));
};
struct W16 {
    using U = uint32_t __attribute__((vector_size(64)));
    using S = int32_t __attribute__((vector_size(64)));
    using F = float __attribute__((vector_size(64)));
};

// Channel `shift` of every lane of v, as floats.
template <class W>
[[gnu::always_inline]] inline void ChannelOf(const typename W::U& v, int shift, typename W::F& out) {
    out = __builtin_convertvector((typename W::S)((v >> shift) & 0xFFu), typename W::F);
}

// Truncated sums of the three channels packed back into opaque pixels. With
// a factor in 0..1 a sum is below 256 (each weight and product is rounded
// by at most half a unit in the last place), so no channel spills into the
// next and the masks of BlendChannel's low byte have nothing to clear.
template <class W>
[[gnu::always_inline]] inline void Pack(const typename W::F& r, const typename W::F& g, const typename W::F& b,
                                        typename W::U& out) {
    using U = typename W::U;
    using S = typename W::S;
    out = (U) __builtin_convertvector(r, S) | ((U) __builtin_convertvector(g, S) << 8) |
          ((U) __builtin_convertvector(b, S) << 16) | 0xFF000000u;
}

// One vector of source pixels blended over one of destination pixels, each
// with the weights of its own alpha, in vectors of width W; always inlined, so the body is built for the
// instruction set of the loop that calls it and passes no vector by value.
template <class W>
[[gnu::always_inline]] inline void BlendStep(Pixel* dst, const Pixel* src, float blend) {
    using F = typename W::F;
    typename W::U s, d;
    std::memcpy(&s, src, sizeof s);
    std::memcpy(&d, dst, sizeof d);
    const F a = __builtin_convertvector((typename W::S)(s >> 24), F) / 255.0f * blend;
    const F c = 1.0f - a;
    F ds, ss, r, g, b;
    ChannelOf<W>(d, 0, ds);
    ChannelOf<W>(s, 0, ss);
    r = ds * c + ss * a;
    ChannelOf<W>(d, 8, ds);
    ChannelOf<W>(s, 8, ss);
    g = ds * c + ss * a;
    ChannelOf<W>(d, 16, ds);
    ChannelOf<W>(s, 16, ss);
    b = ds * c + ss * a;
    typename W::U out;
    Pack<W>(r, g, b, out);
    std::memcpy(static_cast<void*>(dst), &out, sizeof out);
}

// The weights and the source's products of a one-colour run, worked out once:
// the per-pixel blend forms the same products for every pixel.
struct FillTerms {
    float c, r, g, b;
};
inline FillTerms TermsOf(Pixel p, float blend) {
    const BlendWeights w = WeightsOf(p.a, blend);
    return {w.c, float(p.r) * w.a, float(p.g) * w.a, float(p.b) * w.a};
}

template <class W>
[[gnu::always_inline]] inline void FillStep(Pixel* dst, const FillTerms& t) {
    typename W::U d;
    std::memcpy(&d, dst, sizeof d);
    typename W::F ds, r, g, b;
    ChannelOf<W>(d, 0, ds);
    r = ds * t.c + t.r;
    ChannelOf<W>(d, 8, ds);
    g = ds * t.c + t.g;
    ChannelOf<W>(d, 16, ds);
    b = ds * t.c + t.b;
    typename W::U out;
    Pack<W>(r, g, b, out);
    std::memcpy(static_cast<void*>(dst), &out, sizeof out);
}

// A row: whole vectors, then the last pixels padded out to one more vector
// in a buffer of the row's own width, so every pixel takes the same steps.
template <class W>
[[gnu::always_inline]] inline void BlendRow(Pixel* dst, const Pixel* src, int64_t n, float blend) {
    constexpr int64_t k = int64_t(sizeof(typename W::U) / sizeof(Pixel));
    int64_t i = 0;
    for (; i + k <= n; i += k) BlendStep<W>(dst + i, src + i, blend);
    if (i == n) return;
    Pixel d[k] = {}, s[k] = {};
    const size_t bytes = size_t(n - i) * sizeof(Pixel);
    std::memcpy(static_cast<void*>(d), dst + i, bytes);
    std::memcpy(static_cast<void*>(s), src + i, bytes);
    BlendStep<W>(d, s, blend);
    std::memcpy(static_cast<void*>(dst + i), d, bytes);
}

template <class W>
[[gnu::always_inline]] inline void FillRow(Pixel* dst, int64_t n, const FillTerms& t) {
    constexpr int64_t k = int64_t(sizeof(typename W::U) / sizeof(Pixel));
    int64_t i = 0;
    for (; i + 2 * k <= n; i += 2 * k) {
        FillStep<W>(dst + i, t);
        FillStep<W>(dst + i + k, t);
    }
    for (; i + k <= n; i += k) FillStep<W>(dst + i, t);
    if (i == n) return;
    Pixel d[k] = {};
    const size_t bytes = size_t(n - i) * sizeof(Pixel);
    std::memcpy(static_cast<void*>(d), dst + i, bytes);
    FillStep<W>(d, t);
    std::memcpy(static_cast<void*>(dst + i), d, bytes);
}

// A block of rows (see AlphaRows), each a row as above.
struct BlendBlock {
    Pixel* dst;
    const Pixel* src;
    size_t dstStride, srcStride;
    int64_t w, h;
    float blend;
};
template <class W>
[[gnu::always_inline]] inline void BlendRows(const BlendBlock& b) {
    Pixel* d = b.dst;
    const Pixel* s = b.src;
    for (int64_t j = 0; j < b.h; j++, d += b.dstStride, s += b.srcStride) BlendRow<W>(d, s, b.w, b.blend);
}

void BlendRowPortable(Pixel* dst, const Pixel* src, int64_t n, float blend) { BlendRow<W4>(dst, src, n, blend); }
void BlendRowsPortable(const BlendBlock& b) { BlendRows<W4>(b); }
void FillRowPortable(Pixel* dst, int64_t n, const FillTerms& t) { FillRow<W4>(dst, n, t); }

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QUOR_WIDE_ALPHA 1
__attribute__((target("avx2"))) void BlendRowAvx2(Pixel* dst, const Pixel* src, int64_t n, float blend) {
    BlendRow<W8>(dst, src, n, blend);
}
__attribute__((target("avx2"))) void FillRowAvx2(Pixel* dst, int64_t n, const FillTerms& t) { FillRow<W8>(dst, n, t); }
__attribute__((target("avx512f"))) void BlendRowAvx512(Pixel* dst, const Pixel* src, int64_t n, float blend) {
    BlendRow<W16>(dst, src, n, blend);
}
__attribute__((target("avx2"))) void BlendRowsAvx2(const BlendBlock& b) { BlendRows<W8>(b); }
__attribute__((target("avx512f"))) void BlendRowsAvx512(const BlendBlock& b) { BlendRows<W16>(b); }
__attribute__((target("avx512f"))) void FillRowAvx512(Pixel* dst, int64_t n, const FillTerms& t) {
    FillRow<W16>(dst, n, t);
}
#else
#define QUOR_WIDE_ALPHA 0
#endif

// The loops rely on sums in 0..510 (see the top of this file), and on float
// arithmetic carried out in float, as it is in vectors: where the scalar
// code keeps wider intermediates (x87), every row keeps the per-pixel blend.
inline bool InRange(float blend) {
#if FLT_EVAL_METHOD == 0
    return blend >= 0.0f && blend <= 1.0f;
#else
    (void)blend;
    return false;
#endif
}

} // namespace

void Alpha(Pixel* __restrict dst, const Pixel* __restrict src, int64_t n, float blend) {
    if (n <= 0) return;
    // A few pixels cost less one by one than padded out to a vector.
    if (n < 4 || !InRange(blend)) {
        for (int64_t i = 0; i < n; i++) dst[i] = BlendOver(dst[i], src[i], WeightsOf(src[i].a, blend));
        return;
    }
    switch (CurrentMaskLoop()) {
#if QUOR_WIDE_ALPHA
    case MaskLoop::AVX512: BlendRowAvx512(dst, src, n, blend); break;
    case MaskLoop::AVX2: BlendRowAvx2(dst, src, n, blend); break;
#endif
    default: BlendRowPortable(dst, src, n, blend); break;
    }
}

void AlphaRows(Pixel* dst, size_t dstStride, const Pixel* src, size_t srcStride, int64_t w, int64_t h, float blend) {
    if (w <= 0 || h <= 0) return;
    if (w < 4 || !InRange(blend)) {
        for (int64_t j = 0; j < h; j++) Alpha(dst + size_t(j) * dstStride, src + size_t(j) * srcStride, w, blend);
        return;
    }
    const BlendBlock b{dst, src, dstStride, srcStride, w, h, blend};
    switch (CurrentMaskLoop()) {
#if QUOR_WIDE_ALPHA
    case MaskLoop::AVX512: BlendRowsAvx512(b); break;
    case MaskLoop::AVX2: BlendRowsAvx2(b); break;
#endif
    default: BlendRowsPortable(b); break;
    }
}

void AlphaFill(Pixel* dst, int64_t n, Pixel p, float blend) {
    if (n <= 0) return;
    if (n < 4 || !InRange(blend)) {
        const BlendWeights w = WeightsOf(p.a, blend);
        for (int64_t i = 0; i < n; i++) dst[i] = BlendOver(dst[i], p, w);
        return;
    }
    const FillTerms t = TermsOf(p, blend);
    switch (CurrentMaskLoop()) {
#if QUOR_WIDE_ALPHA
    case MaskLoop::AVX512: FillRowAvx512(dst, n, t); break;
    case MaskLoop::AVX2: FillRowAvx2(dst, n, t); break;
#endif
    default: FillRowPortable(dst, n, t); break;
    }
}

} // namespace quor::direct
