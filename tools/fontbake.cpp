// Bakes a range of a font file's glyphs into an image font: a PNG grid the
// browser build (which reads no font files) loads with Font::LoadFromImage.
// Each code point gets one cell, as wide as the widest advance of the range
// and as high as the font's line; its glyph is drawn there with the pen at
// the cell's top-left, white on clear. Prints the LoadFromImage arguments.
//
//   fontbake FONT PIXEL_HEIGHT FIRST LAST OUT.png [COLUMNS]
//     e.g. fontbake unifont.pcf.gz 16 0x20 0x17F latin.png 32

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <quor/lumenforge.h>

namespace {

std::string Utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: fontbake FONT PIXEL_HEIGHT FIRST LAST OUT.png [COLUMNS]\n");
        return 2;
    }
    const char32_t first = char32_t(std::strtoul(argv[3], nullptr, 0));
    const char32_t last = char32_t(std::strtoul(argv[4], nullptr, 0));
    const int columns = argc == 7 ? std::max(1, std::atoi(argv[6])) : 16;
    if (last < first || last > 0x10FFFF || last - first > 65535) {
        std::fprintf(stderr, "fontbake: FIRST to LAST must be a range of at most 65536 code points\n");
        return 2;
    }
    quor::Lumenforge engine; // installs the PNG writer; opens no window
    quor::Font font;
    if (font.LoadFromFile(argv[1], std::atoi(argv[2])) != quor::OK) {
        std::fprintf(stderr, "fontbake: %s\n", quor::GetLastFileError().c_str());
        return 1;
    }
    const int count = int(last - first) + 1;
    int cellW = 1;
    for (char32_t cp = first; cp <= last; ++cp) cellW = std::max(cellW, font.GetTextSize(Utf8(cp)).x);
    const int cellH = font.LineHeight();
    const int rows = (count + columns - 1) / columns;
    quor::Sprite sheet(cellW * std::min(columns, count), cellH * rows);
    std::fill_n(sheet.GetData(), size_t(sheet.width) * size_t(sheet.height), quor::BLANK);
    engine.SetDrawTarget(&sheet);
    for (int i = 0; i < count; ++i) {
        const char32_t cp = first + char32_t(i);
        // Code points the font lacks stay empty rather than showing its missing glyph.
        if (font.HasGlyph(cp))
            engine.DrawString((i % columns) * cellW, (i / columns) * cellH, Utf8(cp), quor::WHITE, 1, &font);
    }
    engine.SetDrawTarget(nullptr);
    if (sheet.SaveToFile(argv[5]) != quor::OK) {
        std::fprintf(stderr, "fontbake: %s\n", quor::GetLastFileError().c_str());
        return 1;
    }
    std::printf("%s: LoadFromImage(\"%s\", 0x%X, {%d, %d})\n", argv[5], argv[5], unsigned(first), cellW, cellH);
    return 0;
}
