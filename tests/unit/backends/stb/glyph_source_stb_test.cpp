// The browser build's font file reader (stb_truetype with our own centre
// sampling), built natively and held to FreeType's: Unifont's outlines lie
// on its pixel grid, so at 16 px both must give every glyph the same pixels,
// placement and advance.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "text/glyph_source.h"

namespace {

const char* const kOtf = "/usr/share/fonts/opentype/unifont/unifont.otf";

std::vector<uint8_t> Bytes(const char* file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The glyph's ink on a 40 x 40 canvas, pen at x 8 on the baseline at y 24.
std::vector<uint8_t> Canvas(const quor::GlyphBitmap& g) {
    std::vector<uint8_t> c(40 * 40, 0);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const int cx = 8 + g.left + x, cy = 24 - g.top + y;
            if (cx >= 0 && cx < 40 && cy >= 0 && cy < 40) c[size_t(cy * 40 + cx)] = g.coverage[size_t(y * g.width + x)];
        }
    return c;
}

TEST(StbFont, MonochromeGlyphsMatchFreeTypeOnAPixelGridFont) {
    std::string why;
    auto stb = quor::OpenStbFont(Bytes(kOtf), 16, quor::Font::MONO, why);
    ASSERT_TRUE(stb) << why;
    auto ft = quor::OpenFontFile(Bytes(kOtf), 16, quor::Font::MONO, why);
    ASSERT_TRUE(ft) << why;
    EXPECT_EQ(stb->Metrics().pixelHeight, 16);
    for (const char32_t cp : {U'A', U'g', U'@', char32_t(0xE9), char32_t(0x3A9), char32_t(0x416), char32_t(0x5D0),
                              char32_t(0x2554), char32_t(0x2588), char32_t(0x4E2D), char32_t(0xAC00)}) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(cp));
        const uint32_t index = stb->GlyphIndex(cp);
        ASSERT_NE(index, 0u);
        EXPECT_EQ(index, ft->GlyphIndex(cp));
        quor::GlyphBitmap a, b;
        ASSERT_TRUE(stb->Rasterise(index, a));
        ASSERT_TRUE(ft->Rasterise(index, b));
        EXPECT_EQ(a.advance, b.advance);
        EXPECT_EQ(Canvas(a), Canvas(b));
    }
    EXPECT_EQ(stb->GlyphIndex(0xE000), 0u);
}

TEST(StbFont, AntialiasedGlyphsHavePartialCoverageAndGarbageIsRefused) {
    std::string why;
    auto smooth = quor::OpenStbFont(Bytes(kOtf), 13, quor::Font::ANTIALIASED, why);
    ASSERT_TRUE(smooth) << why;
    quor::GlyphBitmap g;
    ASSERT_TRUE(smooth->Rasterise(smooth->GlyphIndex(U'@'), g));
    EXPECT_TRUE(std::any_of(g.coverage.begin(), g.coverage.end(), [](uint8_t c) { return c != 0 && c != 255; }));

    const std::string text(600, 'x');
    EXPECT_FALSE(quor::OpenStbFont(std::vector<uint8_t>(text.begin(), text.end()), 16, quor::Font::MONO, why));
    EXPECT_EQ(why, "not a TrueType or OpenType font");
}

} // namespace
