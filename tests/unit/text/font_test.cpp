#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <set>
#include <tuple>
#include <unistd.h>

#include "text_fixture.h"

#include "../../../tools/font_glyphs.h"

namespace lftest {
namespace {

using quor::Pixel;
using vf = quor::v_2d<float>;

class Font : public TextTest {
protected:
    static bool ArtInk(int code, int col, int row) {
        return lffont::kGlyphs[code - lffont::kFirstCode][row][col] == '#';
    }

    // Points of an 8x8 glyph's ink, drawn at (x, y) with each pixel a scale block.
    static std::multiset<std::pair<int, int>> Expected(int code, int x, int y, int scale, int firstCol = 0,
                                                       int cols = 8) {
        std::multiset<std::pair<int, int>> out;
        for (int i = 0; i < cols; i++)
            for (int j = 0; j < 8; j++) {
                const int col = firstCol + i;
                if (col > 7 || !ArtInk(code, col, j)) continue;
                for (int is = 0; is < scale; is++)
                    for (int js = 0; js < scale; js++) out.insert({x + i * scale + is, y + j * scale + js});
            }
        return out;
    }

    std::multiset<std::pair<int, int>> Plotted() const {
        std::multiset<std::pair<int, int>> out;
        for (const auto& p : e.plots) out.insert({p.x, p.y});
        return out;
    }

    static std::multiset<std::pair<int, int>> Join(std::multiset<std::pair<int, int>> a,
                                                   const std::multiset<std::pair<int, int>>& b) {
        a.insert(b.begin(), b.end());
        return a;
    }
};

// The embedded strings must be the packed form of the glyph art, pixel for pixel.
TEST_F(Font, SheetIsTheGlyphArtInWhiteOnClear) {
    const quor::Sprite* sheet = e.FontSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->width, 128);
    ASSERT_EQ(sheet->height, 48);
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 128; x++) {
            const int code = 32 + (x / 8) + 16 * (y / 8);
            const Pixel want = ArtInk(code, x % 8, y % 8) ? Pixel(255, 255, 255, 255) : Pixel(0, 0, 0, 0);
            ASSERT_EQ(sheet->GetPixel(x, y), want) << "code " << code << " at " << x << "," << y;
        }
    // The font decal was uploaded after the sheet was filled.
    EXPECT_EQ(fakes.renderer->uploads[uint32_t(e.FontDecal()->id)], 2);
    EXPECT_FLOAT_EQ(e.FontDecal()->vUVScale.x, 1.0f / 128.0f);
}

// Proportional text draws columns offset .. offset+width-1 of each cell, so a
// glyph's ink must start at its offset, stay inside, and leave one clear column.
TEST_F(Font, GlyphInkMatchesTheSpacingTable) {
    ASSERT_EQ(e.vGlyphSpacing.size(), 96u);
    const quor::Sprite* sheet = e.FontSheet();
    for (int code = 32; code < 128; code++) {
        SCOPED_TRACE(code);
        const int cx = ((code - 32) % 16) * 8, cy = ((code - 32) / 16) * 8;
        const auto [off, width] = std::pair{e.vGlyphSpacing[size_t(code - 32)].x, e.vGlyphSpacing[size_t(code - 32)].y};
        int first = 8, last = -1;
        for (int i = 0; i < 8; i++)
            for (int j = 0; j < 8; j++)
                if (sheet->GetPixel(cx + i, cy + j).r != 0) {
                    first = std::min(first, i);
                    last = std::max(last, i);
                }
        if (code == 32 || code == 127) {
            EXPECT_EQ(last, -1) << "should be blank";
            continue;
        }
        ASSERT_GE(last, 0) << "glyph has no ink";
        EXPECT_EQ(first, off);
        EXPECT_LE(last, off + width - 1);
        EXPECT_EQ(last, off + width - 2);
        // An advance past the cell reads the next cell's first columns: they must be clear.
        for (int i = 8; i < off + width; i++)
            for (int j = 0; j < 8; j++) EXPECT_EQ(sheet->GetPixel(cx + i, cy + j).r, 0) << "column " << i;
    }
}

TEST_F(Font, SpacingTableEntries) {
    const std::tuple<int, int, int> cases[] = {{' ', 0, 3}, {'!', 2, 5}, {'i', 3, 3}, {'m', 1, 8},
                                               {'t', 0, 7}, {'H', 0, 8}, {127, 0, 0}};
    for (const auto& [code, off, width] : cases) {
        EXPECT_EQ(e.vGlyphSpacing[size_t(code - 32)].x, off) << code;
        EXPECT_EQ(e.vGlyphSpacing[size_t(code - 32)].y, width) << code;
    }
    // Building again replaces rather than appends.
    e.quor_ConstructFontSheet();
    EXPECT_EQ(e.vGlyphSpacing.size(), 96u);
    EXPECT_EQ(e.vKeyboardMap.size(), 63u);
}

TEST_F(Font, TextSizes) {
    const std::tuple<std::string, int, int, int, int> cases[] = {
        // text, fixed w, h, proportional w, h
        {"", 0, 8, 0, 8},
        {"abc", 24, 8, 22, 8},
        {"ab\ncde", 24, 16, 21, 16},
        {"a\n", 8, 16, 8, 16},
        {"\t", 32, 8, 32, 8},
        {"i", 8, 8, 3, 8},
        {"Hi", 16, 8, 11, 8},
        {"H\tH\nH", 48, 16, 48, 16},
        // Codes without a glyph count as a cell in fixed width and as nothing proportionally.
        {"a\x01\x80\x7f", 32, 8, 8, 8},
    };
    for (const auto& [text, fw, fh, pw, ph] : cases) {
        SCOPED_TRACE(text);
        const quor::v_2d<int> f = e.GetTextSize(text), p = e.GetTextSizeProp(text);
        EXPECT_EQ(f.x, fw);
        EXPECT_EQ(f.y, fh);
        EXPECT_EQ(p.x, pw);
        EXPECT_EQ(p.y, ph);
    }
}

TEST_F(Font, DrawStringScalesEveryInkPixelIntoABlock) {
    e.recordPlots = true;
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        e.plots.clear();
        e.DrawString(10, 20, "Hg\nA", quor::WHITE, uint32_t(scale));
        const int step = 8 * scale;
        auto want = Join(Join(Expected('H', 10, 20, scale), Expected('g', 10 + step, 20, scale)),
                         Expected('A', 10, 20 + step, scale));
        EXPECT_EQ(Plotted(), want);
    }
    // The vector form is the same call.
    e.plots.clear();
    e.DrawString(quor::v_2d<int>{3, 4}, "\tA", quor::WHITE, 2);
    EXPECT_EQ(Plotted(), Expected('A', 3 + 64, 4, 2));
}

TEST_F(Font, DrawStringAtScaleZeroDrawsEveryGlyphOnTheSameSpot) {
    e.recordPlots = true;
    e.DrawString(5, 6, "AB\nC", quor::WHITE, 0);
    EXPECT_EQ(Plotted(), Join(Join(Expected('A', 5, 6, 1), Expected('B', 5, 6, 1)), Expected('C', 5, 6, 1)));
}

TEST_F(Font, DrawStringPicksAPixelModeAndRestoresIt) {
    const std::tuple<Pixel::Mode, Pixel, Pixel::Mode> cases[] = {
        {Pixel::NORMAL, Pixel(10, 20, 30, 255), Pixel::MASK},
        {Pixel::NORMAL, Pixel(10, 20, 30, 254), Pixel::ALPHA},
        {Pixel::ALPHA, Pixel(10, 20, 30, 255), Pixel::MASK},
        {Pixel::CUSTOM, Pixel(10, 20, 30, 128), Pixel::CUSTOM},
    };
    e.recordPlots = true;
    for (const auto& [before, col, during] : cases) {
        for (bool prop : {false, true}) {
            e.plots.clear();
            e.nPixelMode = before;
            if (prop)
                e.DrawStringProp(0, 0, "W", col);
            else
                e.DrawString(0, 0, "W", col);
            ASSERT_FALSE(e.plots.empty());
            for (const auto& p : e.plots) {
                EXPECT_EQ(p.mode, during);
                EXPECT_EQ(p.p, col);
            }
            EXPECT_EQ(e.nPixelMode, before);
        }
    }
}

TEST_F(Font, DrawStringWritesIntoTheDrawTarget) {
    e.DrawString(0, 0, "!", quor::RED);
    quor::Sprite* target = e.GetDrawTarget();
    EXPECT_EQ(target->GetPixel(3, 0), quor::RED);   // ink
    EXPECT_EQ(target->GetPixel(0, 0), quor::BLACK); // clear glyph pixels leave the target alone
}

TEST_F(Font, ProportionalTextAdvancesByGlyphWidth) {
    e.recordPlots = true;
    // "i" draws its columns 3..5 from the pen; the space advances 3, 'H' 8.
    e.DrawStringProp(10, 0, "i H", quor::WHITE, 1);
    EXPECT_EQ(Plotted(), Join(Expected('i', 10, 0, 1, 3, 3), Expected('H', 16, 0, 1)));

    e.plots.clear();
    e.DrawStringProp(quor::v_2d<int>{0, 0}, "mi", quor::WHITE, 2);
    EXPECT_EQ(Plotted(), Join(Expected('m', 0, 0, 2, 1, 8), Expected('i', 16, 0, 2, 3, 3)));
}

TEST_F(Font, CodesWithoutAGlyphDrawNothing) {
    e.recordPlots = true;
    // Fixed width: a cell outside the sheet reads clear, but the pen moves on.
    e.DrawString(0, 0,
                 "\x01\x80\xff"
                 "A",
                 quor::WHITE);
    EXPECT_EQ(Plotted(), Expected('A', 24, 0, 1));
    // Proportional: skipped outright, and 127 has zero width.
    e.plots.clear();
    e.DrawStringProp(0, 0,
                     "\x01\x80\xff\x7f"
                     "A",
                     quor::WHITE);
    EXPECT_EQ(Plotted(), Expected('A', 0, 0, 1));

    e.DrawStringPropDecal({0, 0}, "\x01\x80\xff", quor::WHITE);
    e.DrawRotatedStringPropDecal({0, 0}, "\x01\x80\xff", 1.0f);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(Font, StringDecalsQueueOneInstancePerCharacter) {
    const vf scale{2.0f, 3.0f};
    e.DrawStringDecal({8.0f, 16.0f}, "A\tB\nC", quor::YELLOW, scale);
    ASSERT_EQ(Queue().size(), 3u);
    const quor::DecalInstance& a = Queue()[0];
    const quor::DecalInstance& b = Queue()[1];
    const quor::DecalInstance& c = Queue()[2];
    EXPECT_EQ(a.decal, e.FontDecal());
    EXPECT_EQ(a.tint[0], quor::YELLOW);
    // On a 4x viewport whole screen pixels sit on the grid, so snapping keeps them.
    ExpectFloatEq(a.pos[0], Ndc(8.0f, 16.0f));
    // The right edge snaps one step of the grid further right.
    const float step = 1.0f / 1024.0f;
    ExpectFloatEq(a.pos[2], Ndc(8.0f + 16.0f, 16.0f + 24.0f) + vf{step, 0.0f});
    ExpectFloatEq(b.pos[0], Ndc(8.0f + 40.0f * scale.x, 16.0f)); // 8 for 'A', 32 for the tab
    ExpectFloatEq(c.pos[0], Ndc(8.0f, 16.0f + 8.0f * scale.y));
    // 'A' is code 65: cell column 1, row 2.
    ExpectFloatEq(a.uv[0], {8.0001f / 128.0f, 16.0001f / 48.0f});
    ExpectFloatEq(a.uv[2], {15.9999f / 128.0f, 23.9999f / 48.0f});
}

TEST_F(Font, ProportionalStringDecalsUseGlyphColumns) {
    e.DrawStringPropDecal({0.0f, 0.0f}, "i H", quor::WHITE, {2.0f, 2.0f});
    ASSERT_EQ(Queue().size(), 3u); // the space is a glyph too
    // 'i' (105): cell (9, 4); its columns 3..5.
    ExpectFloatEq(Queue()[0].uv[0], {75.0001f / 128.0f, 32.0001f / 48.0f});
    ExpectFloatEq(Queue()[0].uv[2], {77.9999f / 128.0f, 39.9999f / 48.0f});
    ExpectFloatEq(Queue()[0].pos[2], Ndc(6.0f, 16.0f) + vf{1.0f / 1024.0f, 0.0f});
    ExpectFloatEq(Queue()[1].pos[0], Ndc(6.0f, 0.0f));
    ExpectFloatEq(Queue()[2].pos[0], Ndc(12.0f, 0.0f));
}

TEST_F(Font, RotatedStringsTurnAboutTheGivenCentre) {
    struct Case {
        const char* text;
        float angle;
        vf firstTL, secondTL; // relative to pos, in screen pixels
    };
    const float half = std::numbers::pi_v<float> / 2.0f;
    const Case cases[] = {
        // Unturned: the first glyph spans -4..4 about the pivot, the second starts 4 right of it.
        {"AB", 0.0f, {-4.0f, -4.0f}, {4.0f, -4.0f}},
        // A quarter turn clockwise: (x, y) becomes (-y, x).
        {"AB", half, {4.0f, -4.0f}, {4.0f, 4.0f}},
        // A tab moves on 32 font pixels in the direction of writing.
        {"A\tB", 0.0f, {-4.0f, -4.0f}, {36.0f, -4.0f}},
        {"A\nB", 0.0f, {-4.0f, -4.0f}, {-4.0f, 4.0f}},
    };
    const vf pos{100.0f, 100.0f};
    for (const Case& c : cases) {
        for (bool prop : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (prop ? " prop" : " fixed"));
            Queue().clear();
            if (prop)
                e.DrawRotatedStringPropDecal(pos, c.text, c.angle, {4.0f, 4.0f}, quor::WHITE, {1.0f, 1.0f});
            else
                e.DrawRotatedStringDecal(pos, c.text, c.angle, {4.0f, 4.0f}, quor::WHITE, {1.0f, 1.0f});
            ASSERT_EQ(Queue().size(), 2u);
            ExpectNear(Queue()[0].pos[0], Ndc(pos.x + c.firstTL.x, pos.y + c.firstTL.y));
            // 'A' is 8 wide in both tables, so the second glyph sits the same in both.
            ExpectNear(Queue()[1].pos[0], Ndc(pos.x + c.secondTL.x, pos.y + c.secondTL.y));
        }
    }
    // The proportional form takes only the glyph's columns: 'i' is 3 wide.
    Queue().clear();
    e.DrawRotatedStringPropDecal(pos, "ii", 0.0f, {0.0f, 0.0f});
    ASSERT_EQ(Queue().size(), 2u);
    ExpectNear(Queue()[0].pos[3], Ndc(103.0f, 100.0f));
    ExpectNear(Queue()[1].pos[0], Ndc(103.0f, 100.0f));
}

TEST_F(Font, KeyboardMapFollowsTheFixedLayout) {
    ASSERT_EQ(e.vKeyboardMap.size(), 63u);
    for (const auto& [key, plain, shifted] : e.vKeyboardMap) {
        EXPECT_EQ(plain.size(), 1u);
        EXPECT_EQ(shifted.size(), 1u);
    }
    const std::tuple<size_t, quor::Key, std::string, std::string> spots[] = {
        {0, quor::Key::A, "a", "A"},       {25, quor::Key::Z, "z", "Z"},          {26, quor::Key::K0, "0", ")"},
        {28, quor::Key::K2, "2", "\""},    {35, quor::Key::K9, "9", "("},         {36, quor::Key::NP0, "0", "0"},
        {46, quor::Key::NP_MUL, "*", "*"}, {50, quor::Key::NP_DECIMAL, ".", "."}, {55, quor::Key::SPACE, " ", " "},
        {58, quor::Key::TILDE, "'", "@"},  {60, quor::Key::BACKSLASH, "\\", "|"}, {62, quor::Key::APOSTROPHE, "#", "~"},
    };
    for (const auto& [i, key, plain, shifted] : spots) {
        EXPECT_EQ(std::get<0>(e.vKeyboardMap[i]), key) << i;
        EXPECT_EQ(std::get<1>(e.vKeyboardMap[i]), plain) << i;
        EXPECT_EQ(std::get<2>(e.vKeyboardMap[i]), shifted) << i;
    }
    for (const auto& entry : e.vKeyboardMap) {
        const quor::Key k = std::get<0>(entry);
        EXPECT_NE(k, quor::Key::HASH);
        EXPECT_NE(k, quor::Key::ENTER);
        EXPECT_NE(k, quor::Key::TAB);
    }
}

// Renders the sheet four times enlarged, glyph cells on alternating dark
// squares, for the documentation. LF_WRITE_DOCS=1 writes docs/font.png.
TEST_F(Font, SheetRendersToPng) {
    ASSERT_NE(quor::Sprite::loader, nullptr);
    constexpr int kZoom = 4;
    quor::Sprite view(128 * kZoom, 48 * kZoom);
    const quor::Sprite* sheet = e.FontSheet();
    for (int y = 0; y < view.height; y++)
        for (int x = 0; x < view.width; x++) {
            const int sx = x / kZoom, sy = y / kZoom;
            const bool odd = ((sx / 8) + (sy / 8)) % 2 != 0;
            const Pixel ground = odd ? Pixel(40, 44, 60) : Pixel(28, 30, 42);
            view.SetPixel(x, y, sheet->GetPixel(sx, sy).r != 0 ? quor::WHITE : ground);
        }

    const bool toDocs = std::getenv("LF_WRITE_DOCS") != nullptr;
    const std::filesystem::path path =
        toDocs ? std::filesystem::path(LF_SOURCE_DIR) / "docs" / "font.png"
               : std::filesystem::temp_directory_path() / ("lf_font_" + std::to_string(getpid()) + ".png");
    ASSERT_EQ(quor::Sprite::loader->SaveImageResource(&view, path.string()), quor::OK);

    quor::Sprite back;
    ASSERT_EQ(back.LoadFromFile(path.string()), quor::OK);
    ASSERT_EQ(back.width, view.width);
    ASSERT_EQ(back.height, view.height);
    EXPECT_TRUE(std::equal(back.pixels.begin(), back.pixels.end(), view.pixels.begin()));
    if (!toDocs) std::filesystem::remove(path);
}

} // namespace
} // namespace lftest
