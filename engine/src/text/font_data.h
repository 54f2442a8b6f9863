#pragma once

#include <cstddef>
#include <cstdint>

namespace quor::font {

constexpr int nCell = 8;
constexpr int nSheetWidth = 128;
constexpr int nSheetHeight = 48;
constexpr int nFirstCode = 32;
constexpr size_t nGlyphs = 96;
constexpr size_t nPackedStrings = 16;
constexpr size_t nPackedStringLength = 64;

// The glyph sheet, packed: sixteen strings of 64 characters, each character
// 6 bits (code - 48), four characters to a 24-pixel word, the sheet filled
// column by column from the top-left.
extern const char vPackedGlyphs[nPackedStrings][nPackedStringLength + 1];

// Proportional spacing per code from 32: (first ink column << 4) | advance.
extern const uint8_t vSpacing[nGlyphs];

} // namespace quor::font
