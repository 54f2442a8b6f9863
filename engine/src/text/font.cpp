#include "quor/engine.h"
#include "text/font_data.h"
#include "text/text_entry.h"

namespace quor {

namespace {

// Packed glyph character b (0..1023) as its 6-bit value.
inline uint32_t PackedSixBits(size_t b) {
    return uint32_t(font::vPackedGlyphs[b / font::nPackedStringLength][b % font::nPackedStringLength] - 48) & 63u;
}

// Column by column, each column top to bottom, 24 pixels per word, lowest bit first.
void FillSheet(Sprite& sheet) {
    int32_t px = 0, py = 0;
    for (size_t b = 0; b < font::nPackedStrings * font::nPackedStringLength; b += 4) {
        const uint32_t r = (PackedSixBits(b) << 18) | (PackedSixBits(b + 1) << 12) | (PackedSixBits(b + 2) << 6) |
                           PackedSixBits(b + 3);
        for (int i = 0; i < 24; i++) {
            const uint8_t k = ((r >> i) & 1u) ? 255 : 0;
            sheet.SetPixel(px, py, Pixel(k, k, k, k));
            if (++py == font::nSheetHeight) {
                px++;
                py = 0;
            }
        }
    }
}

} // namespace

void Lumenforge::quor_ConstructFontSheet() {
    if (fontRenderable.pSprite && !fontRenderable.pDecal) {
        // Text drawn before Start built the sheet when there was no device to
        // hold a texture: keep that sheet, and whatever was drawn into it.
        fontRenderable.pDecal = std::make_unique<quor::Decal>(fontRenderable.pSprite.get(), false, true);
    } else {
        fontRenderable.Create(font::nSheetWidth, font::nSheetHeight, false, true);
        FillSheet(*fontRenderable.Sprite());
        fontRenderable.Decal()->Update();
    }
    quor_BuildFontTables();
}

void Lumenforge::quor_PrepareFontSheet() {
    if (fontRenderable.pSprite) return;
    // No renderer call: before Start there is no device. Start gives the
    // sheet its texture.
    fontRenderable.pSprite = std::make_unique<quor::Sprite>(font::nSheetWidth, font::nSheetHeight);
    FillSheet(*fontRenderable.pSprite);
    quor_BuildFontTables();
}

void Lumenforge::quor_BuildFontTables() {
    vGlyphSpacing.clear();
    vGlyphSpacing.reserve(font::nGlyphs);
    for (const uint8_t s : font::vSpacing) vGlyphSpacing.push_back({s >> 4, s & 15});

    vKeyboardMap = text::KeyboardLayout();
}

} // namespace quor
