#include "quor/engine.h"
#include "text/font_data.h"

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

    // What each key types for text entry, without and with Shift. The layout
    // is fixed rather than read from the X keyboard mapping.
    vKeyboardMap.clear();
    vKeyboardMap.reserve(63);
    for (int k = 0; k < 26; k++)
        vKeyboardMap.emplace_back(Key(Key::A + k), std::string(1, char('a' + k)), std::string(1, char('A' + k)));
    const char* shiftedDigits = ")!\"#$%^&*(";
    for (int k = 0; k < 10; k++)
        vKeyboardMap.emplace_back(Key(Key::K0 + k), std::string(1, char('0' + k)), std::string(1, shiftedDigits[k]));
    for (int k = 0; k < 10; k++)
        vKeyboardMap.emplace_back(Key(Key::NP0 + k), std::string(1, char('0' + k)), std::string(1, char('0' + k)));
    const std::tuple<Key, const char*, const char*> rest[] = {
        {Key::NP_MUL, "*", "*"},       {Key::NP_DIV, "/", "/"},        {Key::NP_ADD, "+", "+"},
        {Key::NP_SUB, "-", "-"},       {Key::NP_DECIMAL, ".", "."},    {Key::PERIOD, ".", ">"},
        {Key::EQUALS, "=", "+"},       {Key::COMMA, ",", "<"},         {Key::MINUS, "-", "_"},
        {Key::SPACE, " ", " "},        {Key::SEMICOLON, ";", ":"},     {Key::SLASH, "/", "?"},
        {Key::TILDE, "'", "@"},        {Key::LEFT_BRACKET, "[", "{"},  {Key::BACKSLASH, "\\", "|"},
        {Key::RIGHT_BRACKET, "]", "}"}, {Key::APOSTROPHE, "#", "~"},
    };
    for (const auto& [key, plain, shifted] : rest) vKeyboardMap.emplace_back(key, plain, shifted);
}

} // namespace quor
