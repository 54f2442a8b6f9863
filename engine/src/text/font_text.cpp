// Text with a loaded font (quor::Font): UTF-8, laid out by the font's
// advances, kerning and line height, drawn from its glyph cache. Software
// text stores a monochrome glyph's ink rows through the pixel sink, as the
// built-in font's text does; decal text queues one partial decal of an atlas
// page per glyph. A null font hands the call to the built-in font's form.

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "quor/engine.h"
#include "quor/font.h"
#include "software/pixel_sink.h"
#include "text/font_atlas.h"

namespace quor {

namespace {

// Bits [from, from + n) of a row of ink words, into out (n at most 256).
inline void InkBits(const uint64_t* row, int32_t words, int64_t from, int64_t n, uint64_t* out) {
    for (int64_t k = 0; k < (n + 63) / 64; k++) {
        const int64_t bit = from + k * 64, w = bit / 64, sh = bit % 64;
        uint64_t v = w < words ? row[w] >> sh : 0;
        if (sh != 0 && w + 1 < words) v |= row[w + 1] << (64 - sh);
        const int64_t left = n - k * 64;
        if (left < 64) v &= (uint64_t(1) << left) - 1;
        out[k] = v;
    }
}

// A monochrome glyph's ink at pen (px, py), each font pixel an s x s block.
template <class Writer>
void PlotMono(const Writer& out, const GlyphSlot& g, const uint64_t* ink, int64_t px, int64_t py, int64_t s,
              Pixel col) {
    const auto inkAt = [&](int32_t x, int32_t y) { return (ink[size_t(y * g.inkWords + x / 64)] >> (x % 64)) & 1u; };
    if constexpr (std::is_same_v<Writer, RowWriter<Pixel::MASK>>) {
        if (s == 1 && g.w <= direct::kInkPixels) {
            const DirectTarget& t = out.Target();
            const int64_t x0 = std::max<int64_t>(px, 0), x1 = std::min<int64_t>(px + g.w, t.width);
            if (x0 >= x1) return;
            const int64_t y0 = std::max<int64_t>(py, 0), y1 = std::min<int64_t>(py + g.h, t.height);
            uint64_t bits[direct::kInkPixels / 64];
            for (int64_t y = y0; y < y1; y++) {
                const uint64_t* row = ink + size_t((y - py) * g.inkWords);
                InkBits(row, g.inkWords, x0 - px, x1 - x0, bits);
                direct::MaskFill(t.At(int32_t(x0), int32_t(y)), size_t(t.width), 1, bits, x1 - x0, col);
            }
            return;
        }
    }
    if constexpr (Writer::kRows) {
        for (int32_t j = 0; j < g.h; j++)
            for (int32_t i = 0; i < g.w;) {
                if (!inkAt(i, j)) {
                    i++;
                    continue;
                }
                int32_t e = i + 1;
                while (e < g.w && inkAt(e, j)) e++;
                out.Block(px + i * s, py + j * s, px + e * s, py + (j + 1) * s, col);
                i = e;
            }
        return;
    }
    for (int32_t i = 0; i < g.w; i++)
        for (int32_t j = 0; j < g.h; j++)
            if (inkAt(i, j)) out.Block(px + i * s, py + j * s, px + (i + 1) * s, py + (j + 1) * s, col);
}

// An anti-aliased glyph: each covered pixel in col with its alpha scaled by
// the coverage.
template <class Writer>
void PlotCoverage(const Writer& out, const GlyphSlot& g, const Sprite& page, int64_t px, int64_t py, int64_t s,
                  Pixel col) {
    for (int32_t i = 0; i < g.w; i++)
        for (int32_t j = 0; j < g.h; j++) {
            const uint32_t c = page.GetPixel(g.x + i, g.y + j).a;
            if (c == 0) continue;
            Pixel p = col;
            p.a = uint8_t((uint32_t(col.a) * c + 127) / 255);
            out.Block(px + i * s, py + j * s, px + (i + 1) * s, py + (j + 1) * s, p);
        }
}

} // namespace

v_2d<int> Lumenforge::GetTextSize(const std::string& utf8, const Font* font) {
    if (font == nullptr) return GetTextSize(utf8);
    return font->GetTextSize(utf8);
}

void Lumenforge::DrawString(int32_t x, int32_t y, const std::string& utf8, Pixel col, uint32_t scale,
                            const Font* font) {
    if (font == nullptr) {
        DrawString(x, y, utf8, col, scale);
        return;
    }
    Font::Atlas* atlas = font->quor_Atlas();
    if (atlas == nullptr) return;
    const Pixel::Mode mode = GetPixelMode();
    if (mode != Pixel::CUSTOM) SetPixelMode(atlas->mono && col.a == 255 ? Pixel::MASK : Pixel::ALPHA);
    const PixelSink sink = quor_PixelSink();
    const int64_t s = std::max<uint32_t>(scale, 1);
    atlas->Layout(utf8, [&](const GlyphSlot& g, int32_t gx, int32_t gy) {
        if (g.page < 0) return;
        const int64_t px = x + (int64_t(gx) + g.left) * s, py = y + (int64_t(gy) + g.top) * s;
        const SinkBounds b = sink.Rows() ? SinkBounds{0, 0, sink.Rows()->width, sink.Rows()->height}
                                         : SinkBounds{INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX};
        if (px + g.w * s <= b.x0 || py + g.h * s <= b.y0 || px >= b.x1 || py >= b.y1) return;
        // Blocks that would wrap around the 32-bit range go to Draw, which sees the wrapped positions.
        const bool within =
            px >= INT32_MIN && py >= INT32_MIN && px + g.w * s - 1 <= INT32_MAX && py + g.h * s - 1 <= INT32_MAX;
        const PixelSink glyphSink = within ? sink : sink.PerPixel();
        glyphSink.Run([&](const auto& out) {
            if (atlas->mono)
                PlotMono(out, g, atlas->ink.data() + g.ink, px, py, s, col);
            else
                PlotCoverage(out, g, *atlas->pages[size_t(g.page)]->Sprite(), px, py, s, col);
        });
    });
    SetPixelMode(mode);
}

void Lumenforge::DrawString(const v_2d<int>& pos, const std::string& utf8, Pixel col, uint32_t scale,
                            const Font* font) {
    DrawString(pos.x, pos.y, utf8, col, scale, font);
}

void Lumenforge::DrawStringDecal(const v_2d<float>& pos, const std::string& utf8, Pixel col, const v_2d<float>& scale,
                                 const Font* font) {
    if (font == nullptr) {
        DrawStringDecal(pos, utf8, col, scale);
        return;
    }
    Font::Atlas* atlas = font->quor_Atlas();
    if (atlas == nullptr) return;
    // Every glyph is cached before the pages are uploaded once.
    atlas->Layout(utf8, [](const GlyphSlot&, int32_t, int32_t) {});
    atlas->UpdatePages();
    atlas->Layout(utf8, [&](const GlyphSlot& g, int32_t gx, int32_t gy) {
        if (g.page < 0) return;
        const v_2d<float> at{pos.x + float(gx + g.left) * scale.x, pos.y + float(gy + g.top) * scale.y};
        DrawPartialDecal(at, atlas->pages[size_t(g.page)]->Decal(), {float(g.x), float(g.y)}, {float(g.w), float(g.h)},
                         scale, col);
    });
}

} // namespace quor
