// Loaded fonts without a font file: UTF-8 decoding, and image fonts cut from
// a sheet generated here, drawn in software and as decals.

#include <string>
#include <vector>

#include <quor/font.h>

#include "scratch_path.h"
#include "text/utf8.h"
#include "text_fixture.h"

namespace lftest {
namespace {

using quor::Pixel;

std::vector<char32_t> Decode(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) out.push_back(quor::utf8::Next(s, i));
    return out;
}

TEST(Utf8, DecodesWellFormedAndReplacesEachIllFormedPart) {
    constexpr char32_t R = 0xFFFD;
    const struct {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    } cases[] = {
        {"ascii", "Az~", {'A', 'z', '~'}},
        {"two bytes", "\xC3\xA9\xDF\xBF", {0xE9, 0x7FF}},
        {"three bytes", "\xE0\xA0\x80\xE4\xB8\xAD\xEF\xBF\xBF", {0x800, 0x4E2D, 0xFFFF}},
        {"four bytes", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", {0x10000, 0x10FFFF}},
        {"overlong two", "\xC0\xAF\xC1\xBF", {R, R, R, R}},
        {"overlong three", "\xE0\x80\xAF", {R, R, R}},
        {"overlong four", "\xF0\x80\x80\xAF", {R, R, R, R}},
        {"surrogates", "\xED\xA0\x80\xED\xBF\xBF", {R, R, R, R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80\xF5\x80", {R, R, R, R, R, R}},
        {"lone continuation",
         "a\x80"
         "b\xBF",
         {'a', R, 'b', R}},
        {"truncated at the end", "a\xE4\xB8", {'a', R}},
        {"truncated four", "\xF0\x9F\x98", {R}},
        {"truncated before ascii",
         "\xE4\xB8"
         "A\xC3"
         "B",
         {R, 'A', R, 'B'}},
        {"cut by a new lead", "\xE4\xC3\xA9", {R, 0xE9}},
        {"bytes FE and FF", "\xFE\xFF", {R, R}},
    };
    for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.expected) << c.name;
}

// A sheet of 8 x 8 cells, four across, for code points from '0': cell k has
// ink in columns 1 .. k (k columns wide, 1 for cell 0) in rows 2 .. 5, except
// cell 2, which is empty (a space), and cell 3, whose ink is too faint.
quor::Sprite MakeSheet() {
    quor::Sprite sheet(32, 16);
    std::fill_n(sheet.GetData(), 32 * 16, quor::BLANK);
    for (int k = 0; k < 8; k++) {
        if (k == 2) continue;
        const int ox = (k % 4) * 8, oy = (k / 4) * 8;
        for (int x = 1; x <= std::max(k, 1); x++)
            for (int y = 2; y <= 5; y++)
                sheet.SetPixel(ox + x, oy + y, k == 3 ? Pixel(255, 0, 0, 100) : Pixel(200, 10, 10, 255));
    }
    return sheet;
}

class ImageFont : public TextTest {
protected:
    quor::Font font;
    quor::Sprite target{80, 40};

    void SetUp() override {
        TextTest::SetUp();
        ASSERT_EQ(font.LoadFromSprite(MakeSheet(), U'0', {8, 8}), quor::OK);
        Clear();
    }
    void Clear() { std::fill_n(target.GetData(), 80 * 40, quor::BLANK); }
    int InkIn(int x0, int y0, int x1, int y1, Pixel col) const {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++) n += target.GetPixel(x, y) == col;
        return n;
    }
};

// Each glyph lands one after another, as wide as its ink plus one pixel.
TEST_F(ImageFont, GlyphsLandWhereTheirMeasuredWidthsPutThem) {
    EXPECT_EQ(font.LineHeight(), 8);
    const std::string text = "01234567";
    // Widths: k columns of ink + 1; the empty cell and the one whose ink is
    // too faint advance half a cell (4).
    const int advance[8] = {2, 2, 4, 4, 5, 6, 7, 8};
    int pen = 0;
    for (int k = 0; k < 8; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(font.GetTextSize(text.substr(size_t(k), 1)), (quor::v_2d<int>{advance[k], 8}));
        pen += advance[k];
    }
    EXPECT_EQ(font.GetTextSize(text), (quor::v_2d<int>{pen, 8}));

    e.SetDrawTarget(&target);
    e.DrawString(3, 5, text, quor::GREEN, 1, &font);
    pen = 3;
    for (int k = 0; k < 8; k++) {
        SCOPED_TRACE(k);
        const int inkCols = (k == 2 || k == 3) ? 0 : std::max(k, 1);
        // Its ink, trimmed to start at the pen: columns pen .. pen + inkCols - 1, rows 5 + 2 .. 5 + 5.
        EXPECT_EQ(InkIn(pen, 7, pen + inkCols, 11, quor::GREEN), inkCols * 4);
        EXPECT_EQ(InkIn(pen + inkCols, 0, pen + advance[k], 40, quor::GREEN), 0);
        pen += advance[k];
    }
    EXPECT_EQ(InkIn(0, 0, 80, 40, quor::GREEN), (1 + 1 + 4 + 5 + 6 + 7) * 4);
}

// Lines are the font's line height apart; a code point outside the sheet
// draws the missing glyph, a hollow box; scale enlarges glyphs and pen alike.
TEST_F(ImageFont, NewlinesMissingGlyphsAndScale) {
    e.SetDrawTarget(&target);
    e.DrawString(0, 0, "1\n1", quor::WHITE, 1, &font);
    EXPECT_EQ(InkIn(0, 2, 1, 6, quor::WHITE), 4);
    EXPECT_EQ(InkIn(0, 10, 1, 14, quor::WHITE), 4);
    EXPECT_EQ(font.GetTextSize("1\n1"), (quor::v_2d<int>{2, 16}));

    Clear();
    e.DrawString(0, 0, "Z", quor::WHITE, 1, &font);
    EXPECT_FALSE(font.HasGlyph(U'Z'));
    EXPECT_EQ(InkIn(0, 0, 7, 8, quor::WHITE), 7 * 2 + 6 * 2); // outline of 7 x 8
    EXPECT_EQ(InkIn(0, 0, 80, 40, quor::WHITE), 7 * 2 + 6 * 2);
    EXPECT_EQ(font.GetTextSize("Z").x, 8);

    Clear();
    e.DrawString(0, 0, "44", quor::WHITE, 3, &font);
    EXPECT_EQ(InkIn(0, 0, 80, 40, quor::WHITE), 2 * 4 * 4 * 9);
    EXPECT_EQ(InkIn(15, 0, 27, 40, quor::WHITE), 4 * 4 * 9); // second glyph from pen 5 x 3
}

// Opaque text draws in MASK, the rest in ALPHA, and the mode is put back; a
// CUSTOM mode sees every pixel. A null font is the built-in font exactly.
TEST_F(ImageFont, PixelModesAndTheBuiltInFontForNull) {
    e.recordPlots = true;
    e.SetPixelMode(Pixel::NORMAL);
    e.DrawString(0, 0, "1", quor::WHITE, 1, &font);
    e.DrawString(0, 0, "1", Pixel(255, 255, 255, 10), 1, &font);
    ASSERT_EQ(e.plots.size(), 8u);
    EXPECT_EQ(e.plots[0].mode, Pixel::MASK);
    EXPECT_EQ(e.plots[4].mode, Pixel::ALPHA);
    EXPECT_EQ(e.GetPixelMode(), Pixel::NORMAL);

    e.SetPixelMode([](int, int, const Pixel& p, const Pixel&) { return p; });
    e.plots.clear();
    e.DrawString(0, 0, "1", quor::WHITE, 1, &font);
    EXPECT_EQ(e.plots.size(), 4u);
    EXPECT_EQ(e.GetPixelMode(), Pixel::CUSTOM);

    e.SetPixelMode(Pixel::NORMAL);
    e.plots.clear();
    e.DrawString({3, 4}, "Hi\tyo", quor::RED, 2, nullptr);
    const auto withNull = e.plots;
    e.plots.clear();
    e.DrawString({3, 4}, "Hi\tyo", quor::RED, 2);
    ASSERT_EQ(withNull.size(), e.plots.size());
    for (size_t i = 0; i < withNull.size(); i++) EXPECT_EQ(withNull[i].x, e.plots[i].x);
    EXPECT_EQ(e.GetTextSize("a\tb\nc", nullptr), e.GetTextSize("a\tb\nc"));

    const size_t before = Queue().size();
    e.DrawStringDecal({1, 2}, "ab", quor::WHITE, {2, 2}, nullptr);
    e.DrawStringDecal({1, 2}, "ab", quor::WHITE, {2, 2});
    EXPECT_EQ(Queue().size(), before + 4);
}

// Decal text queues one instance per glyph with ink, from the atlas, at the
// glyph's place scaled; a font with no file draws nothing either way.
TEST_F(ImageFont, DecalTextQueuesOneInstancePerGlyph) {
    const size_t before = Queue().size();
    e.DrawStringDecal({10, 20}, "1424", quor::YELLOW, {2, 3}, &font);
    ASSERT_EQ(Queue().size(), before + 3); // the empty cell has no pixels
    const quor::DecalInstance& first = Queue()[before];
    const quor::DecalInstance& third = Queue()[before + 2];
    ASSERT_NE(first.decal, nullptr);
    EXPECT_EQ(first.decal, third.decal);
    EXPECT_EQ(first.tint[0], quor::YELLOW);
    // Pens: '1' at 0, '4' at 2, '2' at 7, '4' at 11 font pixels; glyph tops at the line top.
    ExpectNear(first.pos[0], Ndc(10.0f, 20.0f), 0.02f);
    ExpectNear(third.pos[0], Ndc(10.0f + 11 * 2, 20.0f), 0.02f);
    // Each atlas page gets its glyphs before it is drawn.
    const quor::Sprite* page = first.decal->sprite;
    int inkPixels = 0;
    for (int i = 0; i < page->width * page->height; i++) inkPixels += page->GetData()[i] == quor::WHITE;
    EXPECT_EQ(inkPixels, (1 + 4) * 4);

    quor::Font none;
    e.DrawStringDecal({0, 0}, "1", quor::WHITE, {1, 1}, &none);
    e.SetDrawTarget(&target);
    e.DrawString(0, 0, "1", quor::WHITE, 1, &none);
    EXPECT_EQ(Queue().size(), before + 3);
    EXPECT_EQ(InkIn(0, 0, 80, 40, quor::WHITE), 0);
    EXPECT_EQ(none.GetTextSize("1"), (quor::v_2d<int>{0, 0}));
}

// The same sheet saved as PNG and loaded from the file is the same font.
TEST_F(ImageFont, SheetFromAPngFileIsTheSameFont) {
    const std::string file = ScratchPath("sheet.png");
    ASSERT_EQ(MakeSheet().SaveToFile(file), quor::OK) << quor::GetLastFileError();
    quor::Font fromFile;
    ASSERT_EQ(fromFile.LoadFromImage(file, U'0', {8, 8}), quor::OK) << quor::GetLastFileError();
    for (const char* text : {"0", "2", "4", "7", "01234567\n45", "Z"})
        EXPECT_EQ(fromFile.GetTextSize(text), font.GetTextSize(text)) << text;
    e.SetDrawTarget(&target);
    e.DrawString(0, 0, "1457", quor::WHITE, 1, &fromFile);
    EXPECT_EQ(InkIn(0, 0, 80, 40, quor::WHITE), (1 + 4 + 5 + 7) * 4);
    std::remove(file.c_str());
}

// Sheets whose cells do not fit are refused, saying why.
TEST_F(ImageFont, CellsThatDoNotFitAreRefused) {
    const quor::Sprite sheet = MakeSheet();
    for (const quor::v_2d<int> cell : {quor::v_2d<int>{0, 8}, {6, -1}, {33, 8}, {6, 17}}) {
        quor::Font f;
        EXPECT_EQ(f.LoadFromSprite(sheet, U'0', cell), quor::FAIL);
        EXPECT_NE(quor::GetLastFileError().find("does not fit the 32 x 16 sheet"), std::string::npos);
    }
    quor::Font f;
    EXPECT_EQ(f.LoadFromImage("no/such/sheet.png", U'0', {8, 8}), quor::NO_FILE);
    EXPECT_EQ(quor::GetLastFileError(), "cannot load font \"no/such/sheet.png\": no such file");
}

} // namespace
} // namespace lftest
