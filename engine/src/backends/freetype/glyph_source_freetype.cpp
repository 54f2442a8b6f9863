// Font files through FreeType: outline fonts at a pixel size, bitmap fonts at
// their nearest strike. Monochrome glyphs use FreeType's mono hinting target
// and mono renderer, so every pixel is on or off as the font's own hints
// place it.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "text/glyph_source.h"

namespace quor {

namespace {

// FreeType's own words for its error codes, from its error list.
#undef FTERRORS_H_
// FT_ERRORS_H expands its list through these three macros, so including it below supplies the
// initialiser of kFreeTypeErrors: a code and text per error, closed by a row with a null message.
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;
const struct {
    int code;
    const char* message;
} kFreeTypeErrors[] =
#include FT_ERRORS_H

    std::string Reason(FT_Error err) {
    // The null test skips the closing row, whose code is 0.
    for (const auto& e : kFreeTypeErrors)
        if (e.message != nullptr && e.code == err) {
            std::string s = e.message;
            if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = char(s[0] - 'A' + 'a');
            return s;
        }
    return "FreeType error " + std::to_string(err);
}

// Limits each side of a glyph bitmap, and so the coverage buffer to 2048 * 2048 bytes.
constexpr unsigned kMaxGlyphSide = 2048;

// 26.6 fixed point to whole pixels, kept to a range no real font leaves, so
// that a damaged one cannot overflow the layout's arithmetic.
inline int32_t Pixels(FT_Pos v) {
    // Adding 32, half of 64, rounds to the nearest pixel: 95 gives 1, 96 gives 2.
    const FT_Pos p = (v + 32) >> 6;
    return int32_t(p < -8192 ? -8192 : (p > 8192 ? 8192 : p));
}

// One open font at one size. Open must succeed before the other calls, because they use face
// without checking it. Rasterise loads into the face's single glyph slot, so each call overwrites
// the last glyph there, and calls on one source must not overlap.
class FreeTypeSource final : public GlyphSource {
public:
    // The face goes before the library that owns it. The null checks cover an Open that stopped
    // halfway, and bytes is still alive here because members are destroyed after this body.
    ~FreeTypeSource() override {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }

    bool Open(std::vector<uint8_t> data, int32_t pixelHeight, Font::Raster r, std::string& reason) {
        // Moved first, because FreeType keeps the pointer passed below rather than copying the
        // data.
        bytes = std::move(data);
        raster = r;
        FT_Error err = FT_Init_FreeType(&library);
        if (err == 0) err = FT_New_Memory_Face(library, bytes.data(), FT_Long(bytes.size()), 0, &face);
        if (err != 0) {
            reason = Reason(err);
            return false;
        }
        if (face->num_glyphs <= 0) {
            reason = "the font has no glyphs";
            return false;
        }
        // GlyphIndex passes Unicode code points, so it needs this map selected.
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
            reason = "the font has no Unicode character map";
            return false;
        }
        if (FT_IS_SCALABLE(face)) {
            // A width of 0 means the same as the height.
            err = FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight));
        } else if (face->num_fixed_sizes > 0) {
            // Finds the strike with the smallest height difference. The strict comparison keeps
            // the earlier one on a tie: for 14 asked, strikes of 12 then 16 select 12.
            int best = 0;
            for (int i = 1; i < face->num_fixed_sizes; i++)
                if (std::abs(face->available_sizes[i].height - pixelHeight) <
                    std::abs(face->available_sizes[best].height - pixelHeight))
                    best = i;
            err = FT_Select_Size(face, best);
        } else {
            reason = "the font has neither outlines nor bitmaps";
            return false;
        }
        if (err != 0) {
            reason = Reason(err);
            return false;
        }
        const FT_Size_Metrics& m = face->size->metrics;
        // A bitmap font reports its strike's own size, which can differ from the one asked for.
        metrics.pixelHeight = FT_IS_SCALABLE(face) ? pixelHeight : int32_t(m.y_ppem);
        metrics.ascent = Pixels(m.ascender);
        metrics.lineHeight = Pixels(m.height);
        // The descender is normally negative, so subtracting it adds the depth below the baseline:
        // 640 and -192 give 832, or 13 pixels.
        if (metrics.lineHeight <= 0) metrics.lineHeight = Pixels(m.ascender - m.descender);
        if (metrics.lineHeight <= 0) metrics.lineHeight = metrics.pixelHeight;
        return true;
    }

    FontMetrics Metrics() const override { return metrics; }

    // FreeType returns index 0, the missing glyph, for a character the font lacks.
    uint32_t GlyphIndex(char32_t cp) const override { return FT_Get_Char_Index(face, FT_ULong(cp)); }

    // Fills out only when it returns true; on false it may be partly written. A glyph without
    // pixels, such as a space, succeeds with empty coverage and still has its advance.
    bool Rasterise(uint32_t index, GlyphBitmap& out) override {
        const bool mono = raster == Font::MONO;
        if (FT_Load_Glyph(face, index, mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL) != 0) return false;
        FT_GlyphSlot slot = face->glyph;
        // Glyphs from a bitmap strike arrive already as pixels; outlines still have to be
        // rendered.
        if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
            FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
            return false;
        const FT_Bitmap& bm = slot->bitmap;
        // A damaged font may claim any size; no real glyph is this large.
        if (bm.width > kMaxGlyphSide || bm.rows > kMaxGlyphSide) return false;
        out.width = int32_t(bm.width);
        out.height = int32_t(bm.rows);
        out.left = slot->bitmap_left;
        out.top = slot->bitmap_top;
        out.advance = Pixels(slot->advance.x);
        out.coverage.assign(size_t(out.width) * size_t(out.height), 0);
        for (int32_t y = 0; y < out.height; y++) {
            // Rows are pitch bytes apart, which can be more than the pixels need, so width cannot
            // be used to step.
            const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
            uint8_t* dst = out.coverage.data() + size_t(y) * size_t(out.width);
            for (int32_t x = 0; x < out.width; x++) {
                switch (bm.pixel_mode) {
                // Eight pixels share a byte, leftmost in the highest bit: x = 10 reads byte 1 with
                // mask 0x20.
                case FT_PIXEL_MODE_MONO: dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0; break;
                case FT_PIXEL_MODE_GRAY:
                    // Other grey ranges are stretched to 0..255: with 16 levels, 5 becomes 5 * 255
                    // / 15 = 85.
                    dst[x] = bm.num_grays == 256 ? row[x] : uint8_t(row[x] * 255 / (bm.num_grays - 1));
                    break;
                // Colour is dropped and only the alpha byte serves as coverage.
                case FT_PIXEL_MODE_BGRA: dst[x] = row[x * 4 + 3]; break;
                default: return false;
                }
                // A strike may hold grey or colour pixels even in mono mode, so any partial
                // coverage becomes fully on.
                if (mono && dst[x] != 0) dst[x] = 255;
            }
        }
        return true;
    }

    // Takes glyph indices from GlyphIndex, not characters. A negative result moves the pair
    // closer, and a failed lookup counts as no kerning.
    int32_t Kerning(uint32_t left, uint32_t right) const override {
        FT_Vector delta{};
        if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &delta) != 0) return 0;
        return Pixels(delta.x);
    }

    bool HasKerning() const override { return FT_HAS_KERNING(face); }

private:
    std::vector<uint8_t> bytes; // FreeType reads the face from here for its whole life
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Font::Raster raster = Font::MONO;
    FontMetrics metrics;
};

} // namespace

// Returns null with reason set on failure, and the half-opened source then frees what it had
// acquired. On success reason is left untouched.
std::unique_ptr<GlyphSource> OpenFontFile(std::vector<uint8_t> bytes, int32_t pixelHeight, Font::Raster raster,
                                          std::string& reason) {
    auto source = std::make_unique<FreeTypeSource>();
    if (!source->Open(std::move(bytes), pixelHeight, raster, reason)) return nullptr;
    return source;
}

} // namespace quor
