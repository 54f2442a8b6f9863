// Image fonts: a sheet of equal cells, one glyph per cell in code point
// order. A glyph is the ink of its cell (alpha 128 or more), trimmed to the
// columns that hold ink, with one pixel of space after it.

#include <algorithm>
#include <vector>

#include "quor/sprite.h"
#include "text/glyph_source.h"

namespace quor {

namespace {

// Construction turns the whole sheet into a 0 or 255 ink array, and later calls read only that
// array, never the sheet. A caller maps a code point to an index with GlyphIndex, then passes that
// index to Rasterise, which cuts the glyph out of its cell. OpenImageFont checks the cell size
// before constructing one, because the constructor divides by it.
class ImageSource final : public GlyphSource {
public:
    ImageSource(const Sprite& sheet, char32_t first, int32_t cw, int32_t ch)
        : firstCodePoint(first), cellW(cw), cellH(ch), columns(sheet.width / cw),
          cells(size_t(sheet.width / cw) * size_t(sheet.height / ch)) {
        ink.resize(cells * size_t(cw) * size_t(ch));
        // Cells are stored one after another, not in sheet rows, so a glyph is one contiguous run.
        // With 8 x 16 cells, cell 2 starts at byte 256. Sheet pixels beyond the last whole column
        // or row are left out.
        for (size_t c = 0; c < cells; c++) {
            const int32_t ox = int32_t(c % size_t(columns)) * cw, oy = int32_t(c / size_t(columns)) * ch;
            for (int32_t y = 0; y < ch; y++)
                for (int32_t x = 0; x < cw; x++)
                    ink[(c * size_t(ch) + size_t(y)) * size_t(cw) + size_t(x)] =
                        sheet.GetPixel(ox + x, oy + y).a >= 128 ? 255 : 0;
        }
        // Ascent equals the cell height, as does each bitmap's top, so bitmaps start exactly at
        // the top of the line.
        metrics = {ch, ch, ch};
    }

    FontMetrics Metrics() const override { return metrics; }

    // Index 0 is the missing glyph; cell k is index k + 1.
    uint32_t GlyphIndex(char32_t cp) const override {
        // The first test keeps the unsigned subtraction from wrapping. With a first code point of
        // 32, 'A' (65) gives index 34.
        return cp >= firstCodePoint && cp - firstCodePoint < cells ? uint32_t(cp - firstCodePoint) + 1 : 0;
    }

    bool Rasterise(uint32_t index, GlyphBitmap& out) override {
        if (index == 0) {
            // A hollow box a little narrower than a cell.
            const int32_t w = std::max(cellW - 1, 1);
            out = {w, cellH, 0, cellH, w + 1, std::vector<uint8_t>(size_t(w) * size_t(cellH), 0)};
            for (int32_t y = 0; y < cellH; y++)
                for (int32_t x = 0; x < w; x++)
                    if (y == 0 || y == cellH - 1 || x == 0 || x == w - 1)
                        out.coverage[size_t(y) * size_t(w) + size_t(x)] = 255;
            return true;
        }
        // The index is not checked here: it must be one GlyphIndex returned.
        const uint8_t* cell = ink.data() + size_t(index - 1) * size_t(cellW) * size_t(cellH);
        // Start values that any ink column replaces; last stays -1 only for a blank cell.
        int32_t first = cellW, last = -1;
        for (int32_t y = 0; y < cellH; y++)
            for (int32_t x = 0; x < cellW; x++)
                if (cell[y * cellW + x] != 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        if (last < 0) {
            // A blank cell, such as a space, has no bitmap but still advances half a cell.
            out = {0, 0, 0, 0, std::max(cellW / 2, 1), {}};
            return true;
        }
        const int32_t w = last - first + 1;
        // Left is 0, so blank columns before the ink vanish: ink in columns 2 to 5 gives width 4
        // and advance 5. Rows are not trimmed, which keeps the glyph's height on the line.
        out = {w, cellH, 0, cellH, w + 1, std::vector<uint8_t>(size_t(w) * size_t(cellH))};
        for (int32_t y = 0; y < cellH; y++)
            for (int32_t x = 0; x < w; x++)
                out.coverage[size_t(y) * size_t(w) + size_t(x)] = cell[y * cellW + first + x];
        return true;
    }

    int32_t Kerning(uint32_t, uint32_t) const override { return 0; }
    bool HasKerning() const override { return false; }

private:
    char32_t firstCodePoint;
    int32_t cellW, cellH, columns;
    size_t cells;
    std::vector<uint8_t> ink;
    FontMetrics metrics;
};

} // namespace

std::unique_ptr<GlyphSource> OpenImageFont(const Sprite& sheet, char32_t firstCodePoint, int32_t cellWidth,
                                           int32_t cellHeight, std::string& reason) {
    // Also guarantees at least one column and one cell.
    if (cellWidth <= 0 || cellHeight <= 0 || cellWidth > sheet.width || cellHeight > sheet.height) {
        reason = "the cell size " + std::to_string(cellWidth) + " x " + std::to_string(cellHeight) +
                 " does not fit the " + std::to_string(sheet.width) + " x " + std::to_string(sheet.height) + " sheet";
        return nullptr;
    }
    if (cellWidth > 1024 || cellHeight > 1024) {
        reason = "the cells are larger than 1024 pixels";
        return nullptr;
    }
    return std::make_unique<ImageSource>(sheet, firstCodePoint, cellWidth, cellHeight);
}

} // namespace quor
