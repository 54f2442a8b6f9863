#include <algorithm>
#include <cstdint>
#include <limits>

#include "quor/engine.h"
#include "software/direct.h"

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

// Rows of an unscaled, unmirrored blit in NORMAL sampling: source rows off
// the sprite and columns beside it read BLANK, as GetPixel gives there.
template <class RunFn>
void PlainRows(const DirectTarget& t, const Sprite& sprite, int64_t cx0, int64_t cy0, int64_t cy1, int64_t Y0,
               int32_t oy, int32_t h, bool flipY, int64_t c0, int64_t in0, int64_t in1, int64_t n, RunFn run) {
    const int64_t sw = sprite.width, sh = sprite.height;
    for (int64_t cy = cy0; cy < cy1; cy++) {
        const int64_t j = cy - Y0;
        const int32_t row = Wrap(oy, flipY ? h - 1 - j : j);
        Pixel* dst = t.At(int32_t(cx0), int32_t(cy));
        if (row < 0 || row >= sh) {
            t.FillRun(dst, n, BLANK);
            continue;
        }
        if (in0 > 0) t.FillRun(dst, in0, BLANK);
        if (in1 > in0) run(dst + in0, &sprite.pixels[size_t(row) * size_t(sw) + size_t(c0 + in0)], in1 - in0);
        if (n > in1) t.FillRun(dst + in1, n - in1, BLANK);
    }
}

// MASK rows of the same case. A BLANK pixel (alpha 0) stores nothing in
// MASK mode, so rows off the sprite and columns beside it are skipped.
template <class V>
[[gnu::always_inline]] inline void MaskRows(const DirectTarget& t, const Sprite& sprite, int64_t cx0, int64_t cy0,
                                            int64_t cy1, int64_t Y0, int32_t oy, int32_t h, bool flipY, int64_t c0,
                                            int64_t in0, int64_t in1) {
    const int64_t sw = sprite.width, sh = sprite.height;
    if (in1 <= in0) return;
    for (int64_t cy = cy0; cy < cy1; cy++) {
        const int64_t j = cy - Y0;
        const int32_t row = Wrap(oy, flipY ? h - 1 - j : j);
        if (row < 0 || row >= sh) continue;
        direct::MaskWith<V>(t.At(int32_t(cx0 + in0), int32_t(cy)),
                            sprite.pixels.data() + size_t(row) * size_t(sw) + size_t(c0 + in0), in1 - in0);
    }
}

// The wide loop is compiled for AVX2 whatever the build's flags, and only
// called after the CPU said it has AVX2 (asked once, see WideMask). Other
// targets and compilers keep the portable loop.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QUOR_WIDE_MASK 1
__attribute__((target("avx2"))) void MaskRowsWide(const DirectTarget& t, const Sprite& sprite, int64_t cx0,
                                                  int64_t cy0, int64_t cy1, int64_t Y0, int32_t oy, int32_t h,
                                                  bool flipY, int64_t c0, int64_t in0, int64_t in1) {
    MaskRows<direct::Octo>(t, sprite, cx0, cy0, cy1, Y0, oy, h, flipY, c0, in0, in1);
}

bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
#define QUOR_WIDE_MASK 0
bool CpuHasAvx2() { return false; }
#endif

bool& WideMaskFlag() {
    static bool on = CpuHasAvx2();
    return on;
}

// Draws the region straight into the target's rows. False when the exact
// per-pixel order matters and the caller must walk pixel by pixel: the
// sprite is the target and what is read may be what is written, or the
// destination positions wrap around the 32-bit range.
bool BlitDirect(const DirectTarget& t, int32_t x, int32_t y, const Sprite& sprite, int32_t ox, int32_t oy, int32_t w,
                int32_t h, uint32_t scale, uint8_t flip) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    const int64_t s = scale > 1 ? scale : 1;
    const int64_t X0 = x, Y0 = y, X1 = X0 + w * s, Y1 = Y0 + h * s;
    if (X1 - 1 > kMax || Y1 - 1 > kMax) return false;

    const int64_t cx0 = std::max<int64_t>(X0, 0), cx1 = std::min<int64_t>(X1, t.width);
    const int64_t cy0 = std::max<int64_t>(Y0, 0), cy1 = std::min<int64_t>(Y1, t.height);
    if (cx0 >= cx1 || cy0 >= cy1) return true;

    const bool plain = sprite.sampleMode == Sprite::NORMAL;
    const int64_t sw = sprite.width, sh = sprite.height;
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
        switch (t.mode) {
        case Pixel::NORMAL:
            PlainRows(t, sprite, cx0, cy0, cy1, Y0, oy, h, flipY, c0, in0, in1, n,
                      [](Pixel* d, const Pixel* p, int64_t m) { direct::Copy(d, p, m); });
            break;
        case Pixel::MASK:
#if QUOR_WIDE_MASK
            if (WideMaskFlag()) {
                MaskRowsWide(t, sprite, cx0, cy0, cy1, Y0, oy, h, flipY, c0, in0, in1);
                break;
            }
#endif
            MaskRows<direct::Quad>(t, sprite, cx0, cy0, cy1, Y0, oy, h, flipY, c0, in0, in1);
            break;
        default:
            PlainRows(t, sprite, cx0, cy0, cy1, Y0, oy, h, flipY, c0, in0, in1, n,
                      [&t](Pixel* d, const Pixel* p, int64_t m) { direct::Alpha(d, p, m, t.blend); });
            break;
        }
        return true;
    }

    Pixel buffer[256];
    for (int64_t cy = cy0; cy < cy1; cy++) {
        const int64_t j = s == 1 ? cy - Y0 : (cy - Y0) / s;
        const int32_t row = Wrap(oy, flipY ? h - 1 - j : j);
        Pixel* dst = t.At(int32_t(cx0), int32_t(cy));

        if (plain && (row < 0 || row >= sh)) {
            t.FillRun(dst, n, BLANK);
            continue;
        }
        const SourceRow source{sprite, row, ox, w, s, flipX};
        for (int64_t k = 0; k < n; k += 256) {
            const int64_t m = std::min<int64_t>(256, n - k);
            source.Fetch(cx0 - X0 + k, m, buffer);
            t.CopyRun(dst + k, buffer, m);
        }
    }
    return true;
}

} // namespace

bool direct::WideMask() { return WideMaskFlag(); }
void direct::SetWideMask(bool on) { WideMaskFlag() = on && CpuHasAvx2(); }

// Per pixel, every destination pixel goes through the virtual Draw, which
// drops what falls off the target and applies the pixel mode. The call order
// (columns from the left, each column top to bottom) is visible in the
// blending modes and to Draw overrides, so flips only change which source
// pixel is read, never the order of the writes. Without an override each
// destination pixel is written once, so rows clipped up front give the same
// picture.
void Lumenforge::DrawPartialSprite(int32_t x, int32_t y, Sprite* sprite, int32_t ox, int32_t oy, int32_t w,
                                   int32_t h, uint32_t scale, uint8_t flip) {
    if (sprite == nullptr || w <= 0 || h <= 0) return;
    if (DirectTarget t; quor_DirectTarget(t) && BlitDirect(t, x, y, *sprite, ox, oy, w, h, scale, flip)) return;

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

    if (scale > 1) {
        // Destination coordinates in unsigned arithmetic: a wrap is defined and
        // lands off the target, where Draw drops it.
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
                        Draw(int32_t(bx + is), int32_t(by + js), sprite->GetPixel(Wrap(ox, sx), Wrap(oy, sy)));
            }
        }
    } else {
        int32_t sx = sx0;
        for (int32_t i = 0; i < w; i++, sx += dx) {
            int32_t sy = sy0;
            for (int32_t j = 0; j < h; j++, sy += dy)
                Draw(Wrap(x, i), Wrap(y, j), sprite->GetPixel(Wrap(ox, sx), Wrap(oy, sy)));
        }
    }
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
