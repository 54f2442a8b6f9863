#pragma once

// Where a loaded font's glyphs come from: a font file read by a back end
// (backends/freetype) or an image sheet (text/image_font.cpp). The font asks
// for each glyph once and keeps it in its atlas.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quor/font.h"

namespace quor {

class Sprite;

// One glyph as rasterised: coverage 0..255 per pixel (0 or 255 for
// monochrome), placed relative to the pen on the baseline.
struct GlyphBitmap {
    int32_t width = 0, height = 0;
    int32_t left = 0; // pen x to the bitmap's left column
    int32_t top = 0;  // baseline up to the bitmap's top row
    int32_t advance = 0;
    std::vector<uint8_t> coverage; // width x height, row by row
};

struct FontMetrics {
    int32_t pixelHeight = 0; // the size the glyphs are drawn at
    int32_t ascent = 0;      // top of a line to its baseline
    int32_t lineHeight = 0;  // top of a line to the top of the next
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual FontMetrics Metrics() const = 0;
    // The font's index of a code point; 0 when the font lacks it, which is
    // also the index of its missing glyph.
    virtual uint32_t GlyphIndex(char32_t cp) const = 0;
    // False when the glyph cannot be rasterised; the font then draws nothing
    // for it and does not advance.
    virtual bool Rasterise(uint32_t index, GlyphBitmap& out) = 0;
    // Pixels added between two glyphs (usually negative); 0 without kerning.
    virtual int32_t Kerning(uint32_t left, uint32_t right) const = 0;
    virtual bool HasKerning() const = 0;
};

// The font file reader of this build. On failure returns null and sets
// reason to the reader's own words.
std::unique_ptr<GlyphSource> OpenFontFile(std::vector<uint8_t> bytes, int32_t pixelHeight, Font::Raster raster,
                                          std::string& reason);

// stb_truetype's reader (backends/stb), OpenFontFile in the browser and on Windows;
// also built natively by the tests, to hold it to FreeType's.
std::unique_ptr<GlyphSource> OpenStbFont(std::vector<uint8_t> bytes, int32_t pixelHeight, Font::Raster raster,
                                         std::string& reason);

// A grid sheet of glyphs, copied (the sheet need not outlive it). Null with
// a reason when the cell size does not fit the sheet.
std::unique_ptr<GlyphSource> OpenImageFont(const Sprite& sheet, char32_t firstCodePoint, int32_t cellWidth,
                                           int32_t cellHeight, std::string& reason);

} // namespace quor
