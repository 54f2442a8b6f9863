#pragma once

// The glyph cache behind a quor::Font: each glyph, the first time it is asked
// for, is rasterised into a page of the atlas (a renderable: sprite and
// decal) and, for monochrome fonts, also kept as rows of ink bits, which the
// software text path stores from. Pages never move once made, so decals
// queued earlier in a frame stay valid when a new glyph needs a new page.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "quor/decal.h"
#include "quor/font.h"
#include "text/glyph_source.h"
#include "text/utf8.h"

namespace quor {

struct GlyphSlot {
    int32_t page = -1;    // atlas page, -1 when the glyph has no pixels
    int32_t x = 0, y = 0; // top-left in the page
    int32_t w = 0, h = 0; // bitmap size
    int32_t left = 0;     // pen x to the bitmap's left column
    int32_t top = 0;      // top of the line to the bitmap's top row
    int32_t advance = 0;
    uint32_t index = 0;   // the source's glyph index, for kerning
    uint32_t ink = 0;     // first word of its ink rows in Atlas::ink
    int32_t inkWords = 0; // words per ink row; 0 without ink rows
    bool drawable = true; // false when the source could not rasterise it
};

struct Font::Atlas {
    std::unique_ptr<GlyphSource> source;
    FontMetrics metrics;
    bool mono = true; // coverage is 0 or 255 only
    bool kerning = false;

    // Code points below kDirect find their slot in a table; the rest in a map.
    static constexpr char32_t kDirect = 0x800;
    std::vector<int32_t> direct = std::vector<int32_t>(kDirect, -1);
    std::unordered_map<char32_t, int32_t> byCodePoint;
    std::unordered_map<uint32_t, int32_t> byGlyphIndex;
    std::vector<GlyphSlot> slots;
    std::vector<uint64_t> ink;

    std::vector<std::unique_ptr<Renderable>> pages;
    std::vector<uint8_t> pageDirty; // changed since its decal's last Update
    int32_t pageSize = 256;
    int32_t shelfX = 0, shelfY = 0, shelfHeight = 0;

    explicit Atlas(std::unique_ptr<GlyphSource> src, bool monochrome);

    // The slot of a code point, rasterising it on first use.
    const GlyphSlot& Glyph(char32_t cp) {
        int32_t s;
        if (cp < kDirect) {
            s = direct[cp];
            if (s < 0) s = direct[cp] = Cache(cp);
        } else {
            const auto it = byCodePoint.find(cp);
            s = it != byCodePoint.end() ? it->second : (byCodePoint[cp] = Cache(cp));
        }
        return slots[size_t(s)];
    }

    // Calls fn(slot, x, y) for each glyph of the text, (x, y) being the pen
    // at the top of the glyph's line, in font pixels from the text's top-left.
    // A newline starts the next line; a tab advances four spaces.
    template <class Fn>
    void Layout(std::string_view text, Fn&& fn) {
        int32_t x = 0, y = 0;
        uint32_t previous = 0;
        bool hasPrevious = false;
        for (size_t i = 0; i < text.size();) {
            const char32_t cp = utf8::Next(text, i);
            if (cp == '\n') {
                x = 0;
                y += metrics.lineHeight;
                hasPrevious = false;
                continue;
            }
            if (cp == '\t') {
                x += 4 * Glyph(' ').advance;
                hasPrevious = false;
                continue;
            }
            const GlyphSlot& g = Glyph(cp);
            if (!g.drawable) continue;
            if (kerning && hasPrevious) x += source->Kerning(previous, g.index);
            fn(g, x, y);
            x += g.advance;
            previous = g.index;
            hasPrevious = true;
        }
    }

    v_2d<int> Measure(std::string_view text);

    // Uploads the pages that gained glyphs since their last upload.
    void UpdatePages();

private:
    int32_t Cache(char32_t cp);
    int32_t Place(GlyphBitmap& bitmap, uint32_t index);
};

} // namespace quor
