#pragma once

/// \file
/// Fonts loaded from files: TrueType, OpenType and bitmap fonts, and image
/// fonts cut from a sheet, for the engine's text calls that take a font.

#include <cstdint>
#include <memory>
#include <string>

#include "quor/result_code.h"
#include "quor/v_2d.h"

namespace quor {

class ResourcePack;
class Sprite;

/// A font loaded from a file, for DrawString, DrawStringDecal and
/// GetTextSize with a font. Each glyph is rasterised once, the first time it
/// is drawn or measured, into the font's atlas (a sprite and its decal);
/// after that, drawing it allocates nothing. Text is UTF-8: an ill-formed
/// sequence draws U+FFFD and a code point the font lacks draws the font's
/// missing glyph. Use a font on the engine thread only; movable, not copyable.
///
/// \code
/// quor::Font font;
/// if (font.LoadFromFile("assets/dialogue.ttf", 16) != quor::OK)
///     std::cerr << quor::GetLastFileError() << '\n';
/// DrawString({8, 8}, "Grüße, Ωμέγα", quor::WHITE, 1, &font);
/// \endcode
class Font {
public:
    /// How outline glyphs become pixels.
    enum Raster : uint8_t {
        MONO,        ///< Every pixel on or off: crisp on the pixel grid, as pixel art needs.
        ANTIALIASED, ///< Edge pixels partly covered, drawn with that much alpha.
    };

    /// No font: IsLoaded() is false and text drawn with it draws nothing.
    Font();
    ~Font();
    Font(Font&&) noexcept;            ///< Takes the other font's glyphs; it is left with none.
    Font& operator=(Font&&) noexcept; ///< Takes the other font's glyphs; it is left with none.
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Loads a TrueType or OpenType font at pixelHeight pixels per em, or a
    /// bitmap font (BDF, PCF, also gzipped .pcf.gz) at the strike nearest to
    /// pixelHeight; from the pack when one is given, else from disk. OK, or
    /// NO_FILE when the file cannot be read and FAIL when it is not a font this
    /// build reads; GetLastFileError() then names the file and the reason, and
    /// the font is left as it was. pixelHeight runs from 1 to 1024.
    [[nodiscard]] ResultCode LoadFromFile(const std::string& file, int pixelHeight, ResourcePack* pack = nullptr,
                                          Raster raster = MONO);
    /// Loads an image font: a PNG sheet of equal cells on a grid, left to
    /// right and top to bottom, the first cell holding firstCodePoint and each
    /// next cell the next code point. A pixel with alpha of 128 or more is ink;
    /// the text's colour comes from the call that draws it. Each glyph is as
    /// wide as its ink plus one pixel; an empty cell (a space) advances half a
    /// cell. A line is one cell high. Results as for LoadFromFile.
    [[nodiscard]] ResultCode LoadFromImage(const std::string& file, char32_t firstCodePoint, const v_2d<int>& cellSize,
                                           ResourcePack* pack = nullptr);
    /// As LoadFromImage, from a sheet already in memory (copied). FAIL when a
    /// cell is empty-sized or larger than the sheet.
    [[nodiscard]] ResultCode LoadFromSprite(const Sprite& sheet, char32_t firstCodePoint, const v_2d<int>& cellSize);

    /// A font has been loaded.
    bool IsLoaded() const;
    /// The size the glyphs are drawn at, in pixels (a bitmap font's strike).
    int32_t PixelHeight() const;
    /// Pixels from the top of a line to the top of the next; 0 with no font.
    int32_t LineHeight() const;
    /// Pixels from the top of a line down to its baseline.
    int32_t Ascent() const;
    /// The font has a glyph of its own for cp (not its missing glyph).
    bool HasGlyph(char32_t cp) const;
    /// Width and height in pixels of UTF-8 text drawn with this font at scale
    /// 1: the widest line's advances, and the line height times the lines.
    v_2d<int> GetTextSize(const std::string& utf8) const;

    /// Engine-internal: the glyph cache and atlas behind the font.
    struct Atlas;
    /// Engine-internal: the glyph cache, or null before a load.
    Atlas* quor_Atlas() const { return pAtlas.get(); }

private:
    std::unique_ptr<Atlas> pAtlas;
};

} // namespace quor
