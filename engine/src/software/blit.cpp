#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "quor/engine.h"
#include "software/direct.h"
#include "software/pixel_sink.h"

namespace quor {

namespace {

// Coordinates wrap like the hardware's 32-bit adds, without the undefined
// behaviour of a signed overflow.
inline int32_t Wrap(int32_t a, int64_t b) { return int32_t(uint32_t(a) + uint32_t(uint64_t(b))); }

// The source pixels of one destination row, for runs of destination columns.
// Destination column X0 + k reads source column i = k / scale, mirrored when
// flipped, exactly the pixel the per-pixel walk hands to Draw there.
struct SourceRow {
    const Sprite& sprite;
    int32_t row; // source row, as the per-pixel walk computes it
    int32_t ox, w;
    int64_t scale;
    bool flipX;

    Pixel At(int64_t i) const {
        const int64_t si = flipX ? w - 1 - i : i;
        return sprite.GetPixel(Wrap(ox, si), row);
    }

    // n pixels for destination columns from k on (k counted from X0).
    void Fetch(int64_t k, int64_t n, Pixel* out) const {
        int64_t i = k / scale, r = k % scale;
        Pixel p = At(i);
        for (int64_t m = 0; m < n; m++) {
            out[m] = p;
            if (++r == scale && m + 1 < n) {
                r = 0;
                p = At(++i);
            }
        }
    }
};

// One unscaled, unmirrored blit in NORMAL sampling: destination rows cy0 ..
// cy1 - 1, n columns from cx0 on. Of each row, columns in0 .. in1 - 1 read
// the source row from column c0 + in0 on; source rows off the sprite and
// columns beside it read BLANK, as GetPixel gives there.
struct PlainBlit {
    const DirectTarget& t;
    const Sprite& sprite;
    int64_t cx0, cy0, cy1, Y0;
    int32_t oy, h;
    bool flipY;
    int64_t c0, in0, in1, n;

    // The source row of destination row cy, as the per-pixel walk computes it.
    int32_t Row(int64_t cy) const {
        const int64_t j = cy - Y0;
        return Wrap(oy, flipY ? h - 1 - j : j);
    }
    bool OnSprite(int32_t row) const { return row >= 0 && row < sprite.height; }
    // Column in0 of the source row.
    const Pixel* Source(int32_t row) const {
        return sprite.pixels.data() + size_t(row) * size_t(sprite.width) + size_t(c0 + in0);
    }
};

template <class Writer>
void PlainRows(const PlainBlit& b, const Writer& out) {
    for (int64_t cy = b.cy0; cy < b.cy1; cy++) {
        const int32_t row = b.Row(cy);
        Pixel* dst = b.t.At(int32_t(b.cx0), int32_t(cy));
        if (!b.OnSprite(row)) {
            out.FillRun(dst, b.n, BLANK);
            continue;
        }
        if (b.in0 > 0) out.FillRun(dst, b.in0, BLANK);
        if (b.in1 > b.in0) out.CopyRun(dst + b.in0, b.Source(row), b.in1 - b.in0);
        if (b.n > b.in1) out.FillRun(dst + b.in1, b.n - b.in1, BLANK);
    }
}

// MASK rows of the same blit. A BLANK pixel (alpha 0) stores nothing in MASK
// mode, so rows off the sprite and columns beside it are skipped. V is the
// vector the row loop works in (see direct::MaskWith).
template <class V>
[[gnu::always_inline]] inline void MaskRows(const PlainBlit& b) {
    if (b.in1 <= b.in0) return;
    for (int64_t cy = b.cy0; cy < b.cy1; cy++) {
        const int32_t row = b.Row(cy);
        if (b.OnSprite(row))
            direct::MaskWith<V>(b.t.At(int32_t(b.cx0 + b.in0), int32_t(cy)), b.Source(row), b.in1 - b.in0);
    }
}

// How the MASK loop is chosen: the loops below are compiled for AVX2 and
// AVX-512 whatever the build's flags, and the widest one the CPU runs
// (asked once, as the program starts) is used from then on. Other targets
// and compilers only have the portable loop.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QUOR_WIDE_MASK 1

__attribute__((target("avx2"))) void MaskRowsAvx2(const PlainBlit& b) { MaskRows<direct::Octo>(b); }

// Sixteen pixels a step, stored under a mask of the opaque ones, so the
// target is never read. Lanes outside `lanes` are not read from the source
// either: they load as 0, alpha 0, and are never stored.
__attribute__((target("avx512f"), always_inline)) inline void MaskStep(Pixel* dst, const Pixel* src, __mmask16 lanes) {
    const __m512i s = _mm512_maskz_loadu_epi32(lanes, src);
    const __m512i opaque = _mm512_or_si512(s, _mm512_set1_epi32(0x00FFFFFF));
    _mm512_mask_storeu_epi32(dst, _mm512_cmpeq_epi32_mask(opaque, _mm512_set1_epi32(-1)), s);
}

// A row of any length: whole steps, then one partial step for the rest.
__attribute__((target("avx512f"), always_inline)) inline void MaskRow512(Pixel* dst, const Pixel* src, int64_t n) {
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) MaskStep(dst + i, src + i, 0xFFFF);
    if (i < n) MaskStep(dst + i, src + i, __mmask16((1u << (n - i)) - 1u));
}

// A row's last pixels take one partial step, not a loop of single pixels.
// The row walk is written out here rather than shared with MaskRows: g++
// will not inline an AVX-512 body into a template built for the base target.
__attribute__((target("avx512f"))) void MaskRowsAvx512(const PlainBlit& b) {
    if (b.in1 <= b.in0) return;
    const int64_t n = b.in1 - b.in0;
    for (int64_t cy = b.cy0; cy < b.cy1; cy++) {
        const int32_t row = b.Row(cy);
        if (!b.OnSprite(row)) continue;
        MaskRow512(b.t.At(int32_t(b.cx0 + b.in0), int32_t(cy)), b.Source(row), n);
    }
}

direct::MaskLoop WidestMaskLoop() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return direct::MaskLoop::AVX512;
    if (__builtin_cpu_supports("avx2")) return direct::MaskLoop::AVX2;
    return direct::MaskLoop::PORTABLE;
}
#else
#define QUOR_WIDE_MASK 0
direct::MaskLoop WidestMaskLoop() { return direct::MaskLoop::PORTABLE; }
#endif

// Chosen before main; until then (a blit from another file's static
// initialiser) it reads as zero, the portable loop, which is always right.
direct::MaskLoop maskLoop = WidestMaskLoop();
inline direct::MaskLoop& MaskLoopInUse() { return maskLoop; }

// ---- A region wholly inside the sprite ----
//
// The commonest blit, a cell of a sheet: no row off the sprite, no BLANK
// columns, so once clipped to the target it is a block of rows. Rows are
// walked by pointer, and the widths of cells get a row copy of constant size,
// which the compiler turns into a few vector moves of the width the loop is
// built for. The loops read the block into locals first: their stores may
// alias anything, and would otherwise make every row reload it.
struct Inside {
    Pixel* dst;
    const Pixel* src;
    size_t dstStride, srcStride;
    int32_t w, h;
};

// W pixels a row, in vectors of V.
template <int W, class V>
[[gnu::always_inline]] inline void CopyInsideOf(const Inside& r) {
    constexpr int kPer = int(sizeof(V) / sizeof(Pixel)), kVectors = W / kPer;
    static_assert(kVectors * kPer == W);
    Pixel* d = r.dst;
    const Pixel* s = r.src;
    const size_t ds = r.dstStride, ss = r.srcStride;
    for (int32_t j = r.h; j > 0; j--, d += ds, s += ss) {
        V v[kVectors];
        for (int k = 0; k < kVectors; k++) std::memcpy(&v[k], s + k * kPer, sizeof(V));
        for (int k = 0; k < kVectors; k++) std::memcpy(static_cast<void*>(d + k * kPer), &v[k], sizeof(V));
    }
}

template <class V>
[[gnu::always_inline]] inline void CopyInside(const Inside& r) {
    switch (r.w) {
    case 8: CopyInsideOf<8, direct::Quad>(r); return;
    case 16: CopyInsideOf<16, V>(r); return;
    case 32: CopyInsideOf<32, V>(r); return;
    default: {
        Pixel* d = r.dst;
        const Pixel* s = r.src;
        const size_t ds = r.dstStride, ss = r.srcStride;
        const int32_t w = r.w;
        for (int32_t j = r.h; j > 0; j--, d += ds, s += ss) direct::Copy(d, s, w);
        return;
    }
    }
}

template <class V>
[[gnu::always_inline]] inline void MaskInside(const Inside& r) {
    Pixel* d = r.dst;
    const Pixel* s = r.src;
    const size_t ds = r.dstStride, ss = r.srcStride;
    const int32_t w = r.w;
    if (w == 16) { // the width of a cell, known to the compiler
        for (int32_t j = r.h; j > 0; j--, d += ds, s += ss) direct::MaskWith<V>(d, s, 16);
        return;
    }
    for (int32_t j = r.h; j > 0; j--, d += ds, s += ss) direct::MaskWith<V>(d, s, w);
}

void AlphaInside(const Inside& r, float blend) {
    direct::AlphaRows(r.dst, r.dstStride, r.src, r.srcStride, r.w, r.h, blend);
}

// One loop a pixel mode (NORMAL, MASK, ALPHA) for the block, so a cell pays
// one indirect call to reach its rows.
using CellLoop = void (*)(const Inside&, float);
void CopyInsidePortable(const Inside& r, float) { CopyInside<direct::Quad>(r); }
void MaskInsidePortable(const Inside& r, float) { MaskInside<direct::Quad>(r); }

#if QUOR_WIDE_MASK
__attribute__((target("avx2"))) void CopyInsideAvx2(const Inside& r, float) { CopyInside<direct::Octo>(r); }
__attribute__((target("avx2"))) void MaskInsideAvx2(const Inside& r, float) { MaskInside<direct::Octo>(r); }

using Hexa = uint32_t __attribute__((vector_size(64)));
__attribute__((target("avx512f"))) void CopyInsideAvx512(const Inside& r, float) { CopyInside<Hexa>(r); }

// Rows of up to 16 pixels take one masked step each.
__attribute__((target("avx512f"))) void MaskInsideAvx512(const Inside& r, float) {
    Pixel* d = r.dst;
    const Pixel* s = r.src;
    const size_t ds = r.dstStride, ss = r.srcStride;
    const int32_t w = r.w;
    if (w <= 16) {
        const __mmask16 lanes = __mmask16((1u << w) - 1u);
        for (int32_t j = r.h; j > 0; j--, d += ds, s += ss) MaskStep(d, s, lanes);
        return;
    }
    for (int32_t j = r.h; j > 0; j--, d += ds, s += ss) MaskRow512(d, s, w);
}

// Runs read from a buffer or a row: scaled and mirrored blits, MASK text.
__attribute__((target("avx2"))) void MaskRunAvx2(Pixel* dst, const Pixel* src, int64_t n) {
    direct::MaskWith<direct::Octo>(dst, src, n);
}
__attribute__((target("avx512f"))) void MaskRunAvx512(Pixel* dst, const Pixel* src, int64_t n) {
    MaskRow512(dst, src, n);
}

// Eight pixels a step under the bits of their ink; steps with no ink store nothing.
__attribute__((target("avx2"))) void MaskFillAvx2(Pixel* dst, size_t stride, int64_t rows, const uint64_t* ink,
                                                  int64_t n, Pixel p) {
    const __m256i colour = _mm256_set1_epi32(int32_t(p.n));
    const __m256i lane = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    for (int64_t r = 0; r < rows; r++, dst += stride)
        for (int64_t i = 0; i < n; i += 8) {
            const uint32_t bits = uint32_t(ink[i >> 6] >> (i & 63)) & 0xFFu;
            if (bits == 0) continue;
            const __m256i on = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(int32_t(bits)), lane), lane);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(dst + i), on, colour);
        }
}
__attribute__((target("avx512f"))) void MaskFillAvx512(Pixel* dst, size_t stride, int64_t rows, const uint64_t* ink,
                                                       int64_t n, Pixel p) {
    const __m512i colour = _mm512_set1_epi32(int32_t(p.n));
    for (int64_t r = 0; r < rows; r++, dst += stride)
        for (int64_t i = 0; i < n; i += 16) {
            const auto bits = __mmask16(ink[i >> 6] >> (i & 63));
            if (bits != 0) _mm512_mask_storeu_epi32(dst + i, bits, colour);
        }
}
#endif

// The portable loops until the widest is chosen with the MASK loop (a blit
// from another file's static initialiser sees these), then that one's.
constinit CellLoop cellLoops[3] = {CopyInsidePortable, MaskInsidePortable, AlphaInside};

void ChooseCellLoops(direct::MaskLoop loop) {
    switch (loop) {
#if QUOR_WIDE_MASK
    case direct::MaskLoop::AVX512:
        cellLoops[Pixel::NORMAL] = CopyInsideAvx512;
        cellLoops[Pixel::MASK] = MaskInsideAvx512;
        return;
    case direct::MaskLoop::AVX2:
        cellLoops[Pixel::NORMAL] = CopyInsideAvx2;
        cellLoops[Pixel::MASK] = MaskInsideAvx2;
        return;
#endif
    default:
        cellLoops[Pixel::NORMAL] = CopyInsidePortable;
        cellLoops[Pixel::MASK] = MaskInsidePortable;
        return;
    }
}
[[maybe_unused]] const bool cellLoopsChosen = (ChooseCellLoops(maskLoop), true);

// The region as a block of target rows by pointer, clipped once, when it is
// an unscaled, unmirrored region wholly inside a sprite in NORMAL sampling
// that is not the target, placed where no position wraps, and both hold all
// their pixels; false otherwise. Nothing lies on the target when r.w or r.h
// is 0.
inline bool CellOf(Sprite& target, int32_t x, int32_t y, const Sprite& sprite, int32_t ox, int32_t oy, int32_t w,
                   int32_t h, uint32_t scale, uint8_t flip, Inside& r) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    const int64_t sw = sprite.width, sh = sprite.height;
    const int64_t tw = target.width, th = target.height;
    if (scale > 1 || (flip & (Sprite::HORIZONTAL | Sprite::VERTICAL)) != 0 || sprite.sampleMode != Sprite::NORMAL ||
        &sprite == &target || (ox | oy) < 0 || int64_t(ox) + w > sw || int64_t(oy) + h > sh ||
        int64_t(x) + w - 1 > kMax || int64_t(y) + h - 1 > kMax || sprite.pixels.size() < size_t(sw) * size_t(sh) ||
        target.pixels.size() < size_t(tw) * size_t(th))
        return false;
    // The block's first column and row on the target, and how far into the
    // region they lie.
    const int32_t cx = std::max(x, 0), cy = std::max(y, 0);
    const int64_t cw = std::min<int64_t>(int64_t(x) + w, tw) - cx;
    const int64_t ch = std::min<int64_t>(int64_t(y) + h, th) - cy;
    if (cw <= 0 || ch <= 0) {
        r.w = r.h = 0;
        return true;
    }
    const size_t sx = size_t(ox) + size_t(cx - int64_t(x)), sy = size_t(oy) + size_t(cy - int64_t(y));
    r = {target.pixels.data() + size_t(cy) * size_t(tw) + size_t(cx),
         sprite.pixels.data() + sy * size_t(sw) + sx,
         size_t(tw),
         size_t(sw),
         int32_t(cw),
         int32_t(ch)};
    return true;
}

// Draws the region straight into the target's rows through out, a row
// writer. False when the exact per-pixel order matters and the caller must
// walk pixel by pixel: the sprite is the target and what is read may be what
// is written, or the destination positions wrap around the 32-bit range.
template <Pixel::Mode M>
bool BlitRows(const RowWriter<M>& out, int32_t x, int32_t y, const Sprite& sprite, int32_t ox, int32_t oy, int32_t w,
              int32_t h, uint32_t scale, uint8_t flip) {
    const DirectTarget& t = out.Target();
    if (t.sprite == nullptr) return true; // nothing is stored
    const int64_t sw = sprite.width, sh = sprite.height;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (Inside r; CellOf(*t.sprite, x, y, sprite, ox, oy, w, h, scale, flip, r)) {
        if (r.w > 0 && r.h > 0) cellLoops[M](r, t.blend);
        return true;
    }

    const int64_t s = scale > 1 ? scale : 1;
    const int64_t X0 = x, Y0 = y, X1 = X0 + w * s, Y1 = Y0 + h * s;
    if (X1 - 1 > kMax || Y1 - 1 > kMax) return false;

    const int64_t cx0 = std::max<int64_t>(X0, 0), cx1 = std::min<int64_t>(X1, t.width);
    const int64_t cy0 = std::max<int64_t>(Y0, 0), cy1 = std::min<int64_t>(Y1, t.height);
    if (cx0 >= cx1 || cy0 >= cy1) return true;

    const bool plain = sprite.sampleMode == Sprite::NORMAL;
    if (sw > 0 && sh > 0 && sprite.pixels.size() < size_t(sw) * size_t(sh)) return false;
    if (&sprite == t.sprite) {
        // Reads outside the region never happen in NORMAL sampling; elsewhere
        // any pixel may be read.
        if (!plain) return false;
        const int64_t rx0 = std::max<int64_t>(ox, 0), rx1 = std::min<int64_t>(int64_t(ox) + w, sw);
        const int64_t ry0 = std::max<int64_t>(oy, 0), ry1 = std::min<int64_t>(int64_t(oy) + h, sh);
        if (rx0 < cx1 && cx0 < rx1 && ry0 < cy1 && cy0 < ry1) return false;
    }

    const bool flipX = (flip & Sprite::HORIZONTAL) != 0, flipY = (flip & Sprite::VERTICAL) != 0;
    const int64_t n = cx1 - cx0;

    if (plain && s == 1 && !flipX) {
        // The common case: one run of the source row, BLANK either side. The
        // run's columns are the same on every row, so only rows vary.
        const int64_t c0 = int64_t(ox) + (cx0 - X0);
        const int64_t in0 = std::clamp<int64_t>(-c0, 0, n);
        const int64_t in1 = std::clamp<int64_t>(sw - c0, in0, n);
        const PlainBlit b{t, sprite, cx0, cy0, cy1, Y0, oy, h, flipY, c0, in0, in1, n};
        if constexpr (M == Pixel::MASK) {
            switch (MaskLoopInUse()) {
#if QUOR_WIDE_MASK
            case direct::MaskLoop::AVX512: MaskRowsAvx512(b); break;
            case direct::MaskLoop::AVX2: MaskRowsAvx2(b); break;
#endif
            default: MaskRows<direct::Quad>(b); break;
            }
        } else {
            PlainRows(b, out);
        }
        return true;
    }

    // A row that fits the buffer is fetched once for the s target rows it
    // covers; what is read never overlaps what is written (checked above).
    Pixel buffer[256];
    int64_t fetched = -1;
    for (int64_t cy = cy0; cy < cy1; cy++) {
        const int64_t j = s == 1 ? cy - Y0 : (cy - Y0) / s;
        const int32_t row = Wrap(oy, flipY ? h - 1 - j : j);
        Pixel* dst = t.At(int32_t(cx0), int32_t(cy));

        if (plain && (row < 0 || row >= sh)) {
            out.FillRun(dst, n, BLANK);
            continue;
        }
        if (n <= 256 && j == fetched) {
            out.CopyRun(dst, buffer, n);
            continue;
        }
        fetched = j;
        const SourceRow source{sprite, row, ox, w, s, flipX};
        for (int64_t k = 0; k < n; k += 256) {
            const int64_t m = std::min<int64_t>(256, n - k);
            source.Fetch(cx0 - X0 + k, m, buffer);
            out.CopyRun(dst + k, buffer, m);
        }
    }
    return true;
}

} // namespace

direct::MaskLoop direct::CurrentMaskLoop() { return MaskLoopInUse(); }
void direct::UseMaskLoop(MaskLoop loop) {
    MaskLoopInUse() = std::min(loop, WidestMaskLoop());
    ChooseCellLoops(MaskLoopInUse());
}

namespace {

// The portable form: the runs of set bits, each one fill.
void MaskFillPortable(Pixel* dst, size_t stride, int64_t rows, const uint64_t* ink, int64_t n, Pixel p) {
    for (int64_t r = 0; r < rows; r++, dst += stride)
        for (int64_t w = 0; w * 64 < n; w++)
            for (uint64_t bits = ink[w]; bits != 0;) {
                const int start = __builtin_ctzll(bits);
                const uint64_t rest = ~(bits >> start);
                const int len = rest == 0 ? 64 - start : __builtin_ctzll(rest);
                direct::Fill(dst + w * 64 + start, len, p);
                bits = len + start >= 64 ? 0 : bits & (~uint64_t(0) << (start + len));
            }
}

} // namespace

void direct::MaskFill(Pixel* dst, size_t stride, int64_t rows, const uint64_t* ink, int64_t n, Pixel p) {
    switch (MaskLoopInUse()) {
#if QUOR_WIDE_MASK
    case MaskLoop::AVX512: MaskFillAvx512(dst, stride, rows, ink, n, p); return;
    case MaskLoop::AVX2: MaskFillAvx2(dst, stride, rows, ink, n, p); return;
#endif
    default: MaskFillPortable(dst, stride, rows, ink, n, p); return;
    }
}

void direct::Mask(Pixel* __restrict dst, const Pixel* __restrict src, int64_t n) {
    switch (MaskLoopInUse()) {
#if QUOR_WIDE_MASK
    case MaskLoop::AVX512: MaskRunAvx512(dst, src, n); return;
    case MaskLoop::AVX2: MaskRunAvx2(dst, src, n); return;
#endif
    default: MaskWith<Quad>(dst, src, n); return;
    }
}

// Per pixel, every destination pixel goes through the virtual Draw, which
// drops what falls off the target and applies the pixel mode. The call order
// (columns from the left, each column top to bottom) is visible in the
// blending modes and to Draw overrides, so flips only change which source
// pixel is read, never the order of the writes. Without an override each
// destination pixel is written once, so rows clipped up front give the same
// picture; where they cannot be used, the rows take the pixels one by one in
// the same order.
void Lumenforge::DrawPartialSprite(int32_t x, int32_t y, Sprite* sprite, int32_t ox, int32_t oy, int32_t w, int32_t h,
                                   uint32_t scale, uint8_t flip) {
    if (sprite == nullptr || w <= 0 || h <= 0) return;

    // A cell, the commonest call, goes straight to the rows where the pixel
    // sink would send it there: its set-up costs as much as a 16 x 16 copy.
    if (Inside r; pDrawTarget != nullptr && uint32_t(nPixelMode) <= uint32_t(Pixel::ALPHA) &&
                  CellOf(*pDrawTarget, x, y, *sprite, ox, oy, w, h, scale, flip, r) && quor_DrawIsOwn()) {
        if (r.w > 0 && r.h > 0) cellLoops[nPixelMode](r, fBlendFactor);
        return;
    }

    int32_t sx0 = 0, dx = 1;
    int32_t sy0 = 0, dy = 1;
    if (flip & Sprite::HORIZONTAL) {
        sx0 = w - 1;
        dx = -1;
    }
    if (flip & Sprite::VERTICAL) {
        sy0 = h - 1;
        dy = -1;
    }

    quor_PixelSink().Run([&](const auto& out) {
        if constexpr (std::decay_t<decltype(out)>::kRows)
            if (BlitRows(out, x, y, *sprite, ox, oy, w, h, scale, flip)) return;

        if (scale > 1) {
            // Destination coordinates in unsigned arithmetic: a wrap is defined and
            // lands off the target, where nothing is stored.
            int32_t sx = sx0;
            for (int32_t i = 0; i < w; i++, sx += dx) {
                const uint32_t bx = uint32_t(x) + uint32_t(i) * scale;
                int32_t sy = sy0;
                for (int32_t j = 0; j < h; j++, sy += dy) {
                    const uint32_t by = uint32_t(y) + uint32_t(j) * scale;
                    // Read afresh for every destination pixel: when the sprite is
                    // its own draw target, an earlier pixel of the block may have
                    // changed it (blending modes, custom functions, Draw overrides).
                    for (uint32_t is = 0; is < scale; is++)
                        for (uint32_t js = 0; js < scale; js++)
                            out.Plot(int32_t(bx + is), int32_t(by + js), sprite->GetPixel(Wrap(ox, sx), Wrap(oy, sy)));
                }
            }
        } else {
            int32_t sx = sx0;
            for (int32_t i = 0; i < w; i++, sx += dx) {
                int32_t sy = sy0;
                for (int32_t j = 0; j < h; j++, sy += dy)
                    out.Plot(Wrap(x, i), Wrap(y, j), sprite->GetPixel(Wrap(ox, sx), Wrap(oy, sy)));
            }
        }
    });
}

void Lumenforge::DrawPartialSprite(const v_2d<int>& pos, Sprite* sprite, const v_2d<int>& sourcepos,
                                   const v_2d<int>& size, uint32_t scale, uint8_t flip) {
    DrawPartialSprite(pos.x, pos.y, sprite, sourcepos.x, sourcepos.y, size.x, size.y, scale, flip);
}

void Lumenforge::DrawSprite(int32_t x, int32_t y, Sprite* sprite, uint32_t scale, uint8_t flip) {
    if (sprite == nullptr) return;
    DrawPartialSprite(x, y, sprite, 0, 0, sprite->width, sprite->height, scale, flip);
}

void Lumenforge::DrawSprite(const v_2d<int>& pos, Sprite* sprite, uint32_t scale, uint8_t flip) {
    DrawSprite(pos.x, pos.y, sprite, scale, flip);
}

} // namespace quor
