#pragma once

// The draw target seen as rows of pixels, for the primitives' fast paths.
// Every routine here stores exactly what Draw would store for the same
// pixels: the engine takes these paths only when Draw is its own (see
// draw_override.cpp) and the pixel mode is NORMAL, MASK or ALPHA; the pixel
// sink (pixel_sink.h) makes that choice.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "quor/pixel.h"
#include "quor/sprite.h"

namespace quor {

// Keeps the low 8 bits of a truncated blend result. The blend factor may hold
// a NaN (SetPixelBlend stores one as given); converting that to an integer is
// undefined, so a value outside the int range gives 0 instead.
inline uint8_t BlendChannel(float v) {
    return (v > -2147483648.0f && v < 2147483648.0f) ? uint8_t(int32_t(v)) : uint8_t(0);
}

// The ALPHA mode's weights for a source alpha: a for the source, c for the
// destination. Draw and the row forms both use these, so they agree exactly.
struct BlendWeights {
    float a, c;
};
inline BlendWeights WeightsOf(uint8_t alpha, float blend) {
    const float a = (float(alpha) / 255.0f) * blend;
    return {a, 1.0f - a};
}
inline Pixel BlendOver(Pixel d, Pixel p, BlendWeights w) {
    const float r = float(d.r) * w.c + float(p.r) * w.a;
    const float g = float(d.g) * w.c + float(p.g) * w.a;
    const float b = float(d.b) * w.c + float(p.b) * w.a;
    return Pixel(BlendChannel(r), BlendChannel(g), BlendChannel(b));
}

namespace direct {

// Four pixels at once; plain vector extensions, which both g++ and clang++
// lower to SSE2 on x86-64 whatever the optimisation level.
using Quad = uint32_t __attribute__((vector_size(16)));
inline Quad Load(const Pixel* p) {
    Quad q;
    std::memcpy(&q, p, sizeof q);
    return q;
}
inline void Store(Pixel* p, Quad q) { std::memcpy(static_cast<void*>(p), &q, sizeof q); }

inline void Fill(Pixel* __restrict dst, int64_t n, Pixel p) {
    const Quad q = {p.n, p.n, p.n, p.n};
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        Store(dst + i, q);
        Store(dst + i + 4, q);
    }
    for (; i < n; i++) dst[i] = p;
}

// Short rows, a blit's usual case, are copied inline rather than through a
// call of memcpy.
inline void Copy(Pixel* __restrict dst, const Pixel* __restrict src, int64_t n) {
    if (n >= 64) {
        std::memcpy(static_cast<void*>(dst), src, size_t(n) * sizeof(Pixel));
        return;
    }
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) Store(dst + i, Load(src + i));
    for (; i < n; i++) dst[i] = src[i];
}

// MASK: a source pixel is stored only when its alpha is 255. Selected, not
// branched on, so a row of mixed pixels costs the same as a solid one. V is
// the vector the body works in: Quad here, a wider one inside functions built
// for a wider instruction set (blit.cpp), which is why this is always inlined
// and passes no vector by value.
template <class V>
[[gnu::always_inline]] inline void MaskWith(Pixel* __restrict dst, const Pixel* __restrict src, int64_t n) {
    constexpr int64_t k = int64_t(sizeof(V) / sizeof(Pixel));
    int64_t i = 0;
    for (; i + 2 * k <= n; i += 2 * k) {
        V s0, s1, d0, d1;
        std::memcpy(&s0, src + i, sizeof s0);
        std::memcpy(&s1, src + i + k, sizeof s1);
        std::memcpy(&d0, dst + i, sizeof d0);
        std::memcpy(&d1, dst + i + k, sizeof d1);
        // Alpha is the top byte: opaque exactly when the other bits, set, give all ones.
        const V keep0 = (V)((s0 | 0x00FFFFFFu) == 0xFFFFFFFFu);
        const V keep1 = (V)((s1 | 0x00FFFFFFu) == 0xFFFFFFFFu);
        d0 = (s0 & keep0) | (d0 & ~keep0);
        d1 = (s1 & keep1) | (d1 & ~keep1);
        std::memcpy(static_cast<void*>(dst + i), &d0, sizeof d0);
        std::memcpy(static_cast<void*>(dst + i + k), &d1, sizeof d1);
    }
    for (; i + 4 <= n; i += 4) {
        Quad s, d;
        std::memcpy(&s, src + i, sizeof s);
        std::memcpy(&d, dst + i, sizeof d);
        const Quad keep = (Quad)((s | 0x00FFFFFFu) == 0xFFFFFFFFu);
        d = (s & keep) | (d & ~keep);
        std::memcpy(static_cast<void*>(dst + i), &d, sizeof d);
    }
    for (; i < n; i++)
        if (src[i].a == 255) dst[i] = src[i];
}

// Eight pixels at once: only used inside functions built for AVX2.
using Octo = uint32_t __attribute__((vector_size(32)));

// The row loops of MASK and ALPHA runs, narrowest first.
// The engine uses the widest one the CPU has (see blit.cpp); tests switch to
// each of the others in turn to hold them to the same pictures. Asking for a
// loop the CPU lacks gives the widest it has.
enum class MaskLoop : uint8_t { PORTABLE, AVX2, AVX512 };
MaskLoop CurrentMaskLoop();
void UseMaskLoop(MaskLoop loop);

// ALPHA runs, a vector at a time in the loop chosen above (alpha_rows.cpp),
// each pixel exactly as BlendOver gives it: n pixels of src blended over dst
// (which must not overlap), and n pixels of colour p blended over dst.
void Alpha(Pixel* __restrict dst, const Pixel* __restrict src, int64_t n, float blend);
void AlphaFill(Pixel* dst, int64_t n, Pixel p, float blend);
// Alpha over h rows of w pixels, the rows of dst and src the strides apart,
// with the loop chosen once for the block.
void AlphaRows(Pixel* dst, size_t dstStride, const Pixel* src, size_t srcStride, int64_t w, int64_t h, float blend);

// A MASK run in the loop chosen above (blit.cpp): n pixels of src over dst
// (which must not overlap), each stored only when its alpha is 255.
void Mask(Pixel* __restrict dst, const Pixel* __restrict src, int64_t n);

// Colour p stored at pixel k of n (at most kInkPixels) where bit k of ink is
// set, on `rows` rows `stride` pixels apart from dst on; MASK text's rows.
constexpr int64_t kInkPixels = 256;
void MaskFill(Pixel* dst, size_t stride, int64_t rows, const uint64_t* ink, int64_t n, Pixel p);

// How each pixel mode with a row form stores: one pixel (Put), a run of one
// colour (Fill) and a run read from a source that does not overlap it
// (Copy). The pixel sink's row writers are built on these, one per mode.
template <Pixel::Mode M>
struct ModeStore;

template <>
struct ModeStore<Pixel::NORMAL> {
    static void Put(Pixel& d, Pixel p, float) { d = p; }
    static void Fill(Pixel* dst, int64_t n, Pixel p, float) { direct::Fill(dst, n, p); }
    static void Copy(Pixel* dst, const Pixel* src, int64_t n, float) { direct::Copy(dst, src, n); }
};

template <>
struct ModeStore<Pixel::MASK> {
    static void Put(Pixel& d, Pixel p, float) {
        if (p.a == 255) d = p;
    }
    static void Fill(Pixel* dst, int64_t n, Pixel p, float) {
        if (p.a == 255) direct::Fill(dst, n, p);
    }
    static void Copy(Pixel* dst, const Pixel* src, int64_t n, float) { direct::Mask(dst, src, n); }
};

template <>
struct ModeStore<Pixel::ALPHA> {
    static void Put(Pixel& d, Pixel p, float blend) { d = BlendOver(d, p, WeightsOf(p.a, blend)); }
    static void Fill(Pixel* dst, int64_t n, Pixel p, float blend) { direct::AlphaFill(dst, n, p, blend); }
    static void Copy(Pixel* dst, const Pixel* src, int64_t n, float blend) { direct::Alpha(dst, src, n, blend); }
};

} // namespace direct

// The draw target seen as rows, with the mode and blend factor to store by.
struct DirectTarget {
    // The target; 0 x 0 (and data null) when nothing can be drawn, which
    // includes a missing target and a pixel mode Draw does not know.
    Sprite* sprite = nullptr;
    Pixel* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    Pixel::Mode mode = Pixel::NORMAL;
    float blend = 1.0f;

    bool Contains(int64_t x, int64_t y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    Pixel* At(int32_t x, int32_t y) const { return data + size_t(y) * size_t(width) + size_t(x); }
};

} // namespace quor
