// Text with the built-in font: measured, drawn by the CPU, or queued as one
// decal per character. Characters are signed bytes; the fixed-width forms give
// any code outside 32..127 a cell outside the sheet, which reads as clear, while
// the proportional forms skip such a code (no ink, no advance) because it has
// no spacing entry.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "quor/engine.h"
#include "software/pixel_sink.h"

namespace quor {

namespace {

constexpr int32_t nCell = 8;
constexpr int32_t nTabPixels = nCell * nTabSizeInSpaces;

// Sheet cell of a character; truncating division, so codes below 32 give
// negative cells, which lie outside the sheet.
struct Cell {
    int32_t x, y;
};
inline Cell CellOf(int32_t c) { return {((c - 32) % 16) * nCell, ((c - 32) / 16) * nCell}; }

inline int32_t Code(char ch) { return static_cast<signed char>(ch); }

// Spacing entry of a character, or null when it has none.
inline const v_2d<int>* Spacing(const std::vector<v_2d<int>>& table, int32_t c) {
    const size_t i = size_t(c - 32);
    return i < table.size() ? &table[i] : nullptr;
}

// The sheet column a character's ink starts at, its row and its advance in
// font pixels: the whole cell in fixed-width text (spacing null), the table's
// columns in proportional text. False for a character the table lacks.
struct Glyph {
    int32_t x, y, width;
};
inline bool GlyphOf(int32_t c, const std::vector<v_2d<int>>* spacing, Glyph& glyph) {
    const Cell o = CellOf(c);
    if (spacing == nullptr) {
        glyph = {o.x, o.y, nCell};
        return true;
    }
    const v_2d<int>* g = Spacing(*spacing, c);
    if (g == nullptr) return false;
    glyph = {g->x + o.x, o.y, g->y};
    return true;
}

// PlotGlyph below for MASK at scale 1: each font row becomes the bits of its
// clipped ink, gathered without a branch on the ink, and is stored under
// them in the wide MASK loop. At larger scales a run of ink is a block
// several pixels wide and tall, which the fills store well already.
inline void PlotInkRows(const RowWriter<Pixel::MASK>& out, const Sprite* sheet, int64_t px, int64_t py, int32_t sheetX,
                        int32_t sheetY, int32_t columns, Pixel col) {
    const DirectTarget& t = out.Target();
    const int64_t x0 = std::max<int64_t>(px, 0), x1 = std::min<int64_t>(px + columns, t.width);
    if (x0 >= x1) return;
    const int64_t n = x1 - x0;
    const uint64_t kept = n == 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1;
    for (int32_t j = 0; j < nCell; j++) {
        const int64_t y = py + j;
        if (y < 0 || y >= t.height) continue;
        uint64_t bits = 0;
        for (int32_t i = 0; i < columns; i++) bits |= uint64_t(sheet->GetPixel(sheetX + i, sheetY + j).r != 0) << i;
        uint64_t ink[direct::kInkPixels / 64] = {(bits >> (x0 - px)) & kept};
        if (ink[0] != 0) direct::MaskFill(t.At(int32_t(x0), int32_t(y)), size_t(t.width), 1, ink, n, col);
    }
}

// Plots the ink of `columns` sheet columns from (sheetX, sheetY) with the pen
// at (px, py), each font pixel an s x s block, column by column. Pen
// arithmetic is in 64 bits so no scale can overflow it.
template <class Writer>
void PlotGlyph(const Writer& out, const Sprite* sheet, int64_t px, int64_t py, int32_t sheetX, int32_t sheetY,
               int32_t columns, int64_t s, Pixel col) {
    const SinkBounds b = out.Bounds();
    if (px + columns * s <= b.x0 || py + nCell * s <= b.y0 || px >= b.x1 || py >= b.y1) return;
    if constexpr (std::is_same_v<Writer, RowWriter<Pixel::MASK>>) {
        if (s == 1 && columns <= 64) {
            PlotInkRows(out, sheet, px, py, sheetX, sheetY, columns, col);
            return;
        }
    }
    if constexpr (Writer::kRows) {
        // Rows store each pixel once, in any order: a row's run of ink is one block.
        for (int32_t j = 0; j < nCell; j++)
            for (int32_t i = 0; i < columns;) {
                if (sheet->GetPixel(sheetX + i, sheetY + j).r == 0) {
                    i++;
                    continue;
                }
                int32_t e = i + 1;
                while (e < columns && sheet->GetPixel(sheetX + e, sheetY + j).r != 0) e++;
                out.Block(px + i * s, py + j * s, px + e * s, py + (j + 1) * s, col);
                i = e;
            }
        return;
    }
    for (int32_t i = 0; i < columns; i++)
        for (int32_t j = 0; j < nCell; j++)
            if (sheet->GetPixel(sheetX + i, sheetY + j).r != 0)
                out.Block(px + i * s, py + j * s, px + (i + 1) * s, py + (j + 1) * s, col);
}

// A glyph whose blocks would wrap around the 32-bit range goes to Draw, which
// sees the wrapped positions.
bool WithinInt32(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    return x0 >= kMin && y0 >= kMin && x1 - 1 <= kMax && y1 - 1 <= kMax;
}

// Width and height in pixels of text at scale 1: fixed-width when spacing is
// null, else proportional. A line is one cell high.
v_2d<int> MeasureText(const std::vector<v_2d<int>>* spacing, const std::string& sText) {
    v_2d<int> size{0, 1}, pos{0, 1};
    for (const char ch : sText) {
        const int32_t c = Code(ch);
        if (c == '\n') {
            pos.y++;
            pos.x = 0;
        } else if (c == '\t') {
            pos.x += nTabPixels;
        } else if (Glyph g; GlyphOf(c, spacing, g)) {
            pos.x += g.width;
        }
        size.x = std::max(size.x, pos.x);
        size.y = std::max(size.y, pos.y);
    }
    return {size.x, size.y * nCell};
}

// Software text: fixed-width when spacing is null, else proportional. The
// pixel mode becomes MASK for opaque colours and ALPHA otherwise (a CUSTOM
// mode stays), only for the duration of the call. sinkFor gives, once the
// mode is set, where the glyphs' pixels go.
template <class SinkFn>
void DrawText(Lumenforge& engine, SinkFn&& sinkFor, const Sprite* sheet, const std::vector<v_2d<int>>* spacing,
              int32_t x, int32_t y, const std::string& sText, Pixel col, uint32_t scale) {
    const Pixel::Mode mode = engine.GetPixelMode();
    if (mode != Pixel::CUSTOM) engine.SetPixelMode(col.a == 255 ? Pixel::MASK : Pixel::ALPHA);
    const PixelSink sink = sinkFor().Reading(sheet);

    // A font pixel is one pixel at scale 0 too; only the pen stands still.
    const int64_t s = scale, block = scale > 1 ? scale : 1;
    int64_t sx = 0, sy = 0;
    for (const char ch : sText) {
        const int32_t c = Code(ch);
        if (c == '\n') {
            sx = 0;
            sy += nCell * s;
        } else if (c == '\t') {
            sx += nTabPixels * s;
        } else if (Glyph g; GlyphOf(c, spacing, g)) {
            const int64_t px = x + sx, py = y + sy;
            const PixelSink glyphSink =
                WithinInt32(px, py, px + g.width * block, py + nCell * block) ? sink : sink.PerPixel();
            glyphSink.Run([&](const auto& out) { PlotGlyph(out, sheet, px, py, g.x, g.y, g.width, block, col); });
            sx += g.width * s;
        }
    }
    engine.SetPixelMode(mode);
}

// Decal text: one partial decal of the font per visible character.
void QueueText(Lumenforge& engine, Decal* font, const std::vector<v_2d<int>>* spacing, const v_2d<float>& pos,
               const std::string& sText, Pixel col, const v_2d<float>& scale) {
    // Before Start the font has no texture to draw with.
    if (font == nullptr) return;
    v_2d<float> pen{0.0f, 0.0f};
    for (const char ch : sText) {
        const int32_t c = Code(ch);
        if (c == '\n') {
            pen.x = 0.0f;
            pen.y += float(nCell) * scale.y;
        } else if (c == '\t') {
            pen.x += float(nTabPixels) * scale.x;
        } else if (Glyph g; GlyphOf(c, spacing, g)) {
            engine.DrawPartialDecal(pos + pen, font, {float(g.x), float(g.y)}, {float(g.width), float(nCell)}, scale,
                                    col);
            pen.x += float(g.width) * scale.x;
        }
    }
}

// The rotated forms move the pivot instead of the glyph: a glyph further along
// the line has its top-left further from the pivot, so the pen goes down.
void QueueRotatedText(Lumenforge& engine, Decal* font, const std::vector<v_2d<int>>* spacing, const v_2d<float>& pos,
                      const std::string& sText, float fAngle, const v_2d<float>& center, Pixel col,
                      const v_2d<float>& scale) {
    if (font == nullptr) return;
    v_2d<float> pen = center;
    for (const char ch : sText) {
        const int32_t c = Code(ch);
        if (c == '\n') {
            pen.x = center.x;
            pen.y -= float(nCell);
        } else if (c == '\t') {
            pen.x -= float(nTabPixels);
        } else if (Glyph g; GlyphOf(c, spacing, g)) {
            engine.DrawPartialRotatedDecal(pos, font, fAngle, pen, {float(g.x), float(g.y)},
                                           {float(g.width), float(nCell)}, scale, col);
            pen.x -= float(g.width);
        }
    }
}

} // namespace

v_2d<int> Lumenforge::GetTextSize(const std::string& s) { return MeasureText(nullptr, s); }

v_2d<int> Lumenforge::GetTextSizeProp(const std::string& s) {
    quor_PrepareFontSheet();
    return MeasureText(&vGlyphSpacing, s);
}

void Lumenforge::DrawString(int32_t x, int32_t y, const std::string& sText, Pixel col, uint32_t scale) {
    quor_PrepareFontSheet();
    DrawText(
        *this, [this] { return quor_PixelSink(); }, fontRenderable.Sprite(), nullptr, x, y, sText, col, scale);
}

void Lumenforge::DrawString(const v_2d<int>& pos, const std::string& sText, Pixel col, uint32_t scale) {
    DrawString(pos.x, pos.y, sText, col, scale);
}

void Lumenforge::DrawStringProp(int32_t x, int32_t y, const std::string& sText, Pixel col, uint32_t scale) {
    quor_PrepareFontSheet();
    DrawText(
        *this, [this] { return quor_PixelSink(); }, fontRenderable.Sprite(), &vGlyphSpacing, x, y, sText, col, scale);
}

void Lumenforge::DrawStringProp(const v_2d<int>& pos, const std::string& sText, Pixel col, uint32_t scale) {
    DrawStringProp(pos.x, pos.y, sText, col, scale);
}

void Lumenforge::DrawStringDecal(const v_2d<float>& pos, const std::string& sText, const Pixel col,
                                 const v_2d<float>& scale) {
    QueueText(*this, fontRenderable.Decal(), nullptr, pos, sText, col, scale);
}

void Lumenforge::DrawStringPropDecal(const v_2d<float>& pos, const std::string& sText, const Pixel col,
                                     const v_2d<float>& scale) {
    QueueText(*this, fontRenderable.Decal(), &vGlyphSpacing, pos, sText, col, scale);
}

void Lumenforge::DrawRotatedStringDecal(const v_2d<float>& pos, const std::string& sText, const float fAngle,
                                        const v_2d<float>& center, const Pixel col, const v_2d<float>& scale) {
    QueueRotatedText(*this, fontRenderable.Decal(), nullptr, pos, sText, fAngle, center, col, scale);
}

void Lumenforge::DrawRotatedStringPropDecal(const v_2d<float>& pos, const std::string& sText, const float fAngle,
                                            const v_2d<float>& center, const Pixel col, const v_2d<float>& scale) {
    QueueRotatedText(*this, fontRenderable.Decal(), &vGlyphSpacing, pos, sText, fAngle, center, col, scale);
}

} // namespace quor
