#pragma once

// UTF-8 decoding for text drawn with a loaded font. Each ill-formed part of
// the input becomes one U+FFFD: a byte that cannot start a sequence, or the
// longest start of a sequence that cannot be completed (an overlong form, a
// surrogate, a value past U+10FFFF, a missing continuation byte). The byte
// that broke a sequence off is read again as the start of the next.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quor::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point starting at s[i] and moves i past it.
inline char32_t Next(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return uint8_t(s[k]); };
    const uint8_t b0 = byte(i++);
    if (b0 < 0x80) return b0;
    int extra;
    uint8_t lo = 0x80, hi = 0xBF; // allowed range of the first continuation byte
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0; // overlong below U+0800
        if (b0 == 0xED) hi = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90; // overlong below U+10000
        if (b0 == 0xF4) hi = 0x8F; // past U+10FFFF
    } else {
        return kReplacement; // a continuation byte, C0, C1 or F5 to FF
    }
    for (int k = 0; k < extra; k++) {
        if (i >= s.size()) return kReplacement;
        const uint8_t b = byte(i);
        if (b < lo || b > hi) return kReplacement;
        cp = (cp << 6) | (b & 0x3F);
        i++;
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

} // namespace quor::utf8
