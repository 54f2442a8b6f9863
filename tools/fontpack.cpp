// Packs the glyph art of font_glyphs.h into the sixteen strings the engine
// embeds, and prints them as C++ string literals.
//
// The sheet is 16 x 6 cells of 8 x 8 pixels (128 x 48). It is stored column by
// column, each column top to bottom; every 24 pixels form one word, lowest bit
// first, written as four characters of 6 bits each (value + 48), high bits
// first. One string holds eight sheet columns: 8 x 48 / 24 x 4 = 64 characters.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "font_glyphs.h"

namespace {

constexpr int kSheetW = 128;
constexpr int kSheetH = 48;

bool Ink(int x, int y) {
    const int cell = (x / 8) + (y / 8) * 16;
    return lffont::kGlyphs[cell][y % 8][x % 8] == '#';
}

bool ArtIsWellFormed() {
    for (int g = 0; g < lffont::kGlyphCount; g++)
        for (int r = 0; r < 8; r++) {
            const char* row = lffont::kGlyphs[g][r];
            if (std::strlen(row) != 8 || std::strspn(row, "#.") != 8) {
                std::fprintf(stderr, "glyph %d row %d: expected eight of '#' or '.'\n", g + lffont::kFirstCode, r);
                return false;
            }
        }
    return true;
}

} // namespace

int main() {
    if (!ArtIsWellFormed()) return 1;

    std::string packed;
    uint32_t word = 0;
    int bit = 0;
    for (int x = 0; x < kSheetW; x++)
        for (int y = 0; y < kSheetH; y++) {
            if (Ink(x, y)) word |= 1u << bit;
            if (++bit == 24) {
                for (int shift = 18; shift >= 0; shift -= 6) packed += char(48 + ((word >> shift) & 63));
                word = 0;
                bit = 0;
            }
        }

    for (int k = 0; k < 16; k++) {
        std::string line = "    \"";
        for (char c : packed.substr(size_t(k) * 64, 64)) {
            if (c == '\\') line += '\\';
            line += c;
        }
        line += "\",";
        std::puts(line.c_str());
    }
    return 0;
}
