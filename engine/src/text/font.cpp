#include "quor/engine.h"
#include "text/font_data.h"
#include "text/text_entry.h"

namespace quor {

namespace {

// Packed glyph character b (0..1023) as its 6-bit value.
inline uint32_t PackedSixBits(size_t b) {
    return uint32_t(font::vPackedGlyphs[b / font::nPackedStringLength][b % font::nPackedStringLength] - 48) & 63u;
}

} // namespace

void Lumenforge::quor_ConstructFontSheet() {
    fontRenderable.Create(font::nSheetWidth, font::nSheetHeight, false, true);
    Sprite* sheet = fontRenderable.Sprite();

    // Column by column, each column top to bottom, 24 pixels per word, lowest bit first.
    int32_t px = 0, py = 0;
    for (size_t b = 0; b < font::nPackedStrings * font::nPackedStringLength; b += 4) {
        const uint32_t r = (PackedSixBits(b) << 18) | (PackedSixBits(b + 1) << 12) | (PackedSixBits(b + 2) << 6) |
                           PackedSixBits(b + 3);
        for (int i = 0; i < 24; i++) {
            const uint8_t k = ((r >> i) & 1u) ? 255 : 0;
            sheet->SetPixel(px, py, Pixel(k, k, k, k));
            if (++py == font::nSheetHeight) {
                px++;
                py = 0;
            }
        }
    }
    fontRenderable.Decal()->Update();

    vGlyphSpacing.clear();
    vGlyphSpacing.reserve(font::nGlyphs);
    for (const uint8_t s : font::vSpacing) vGlyphSpacing.push_back({s >> 4, s & 15});

    vKeyboardMap = text::KeyboardLayout();
}

} // namespace quor
