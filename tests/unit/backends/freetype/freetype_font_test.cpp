// Loaded fonts read through FreeType, held to a source we did not write:
// Unifont ships the same glyphs as hex bitmaps, as OpenType outlines and as
// an X11 bitmap font, so each glyph we draw from the latter two must be its
// hex bitmap, pixel for pixel.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <quor/font.h>

#include "alloc_tracker.h"
#include "scratch_path.h"
#include "text_fixture.h"

namespace lftest {
namespace {

using quor::Pixel;

const std::string kHex = "/usr/share/unifont/unifont.hex";
const std::string kOtf = "/usr/share/fonts/opentype/unifont/unifont.otf";
const std::string kPcf = "/usr/share/fonts/X11/misc/unifont.pcf.gz";

// Code point -> 16 rows of 8 or 16 pixels, from the .hex text.
struct HexGlyph {
    int width = 0;
    std::vector<std::vector<bool>> rows;
};

const std::map<char32_t, HexGlyph>& HexFont() {
    static const std::map<char32_t, HexGlyph> glyphs = [] {
        std::map<char32_t, HexGlyph> out;
        std::ifstream in(kHex);
        std::string line;
        while (std::getline(in, line)) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            const std::string bits = line.substr(colon + 1);
            if (bits.size() != 32 && bits.size() != 64) continue;
            HexGlyph g;
            g.width = int(bits.size() / 16) * 4; // 2 or 4 hex digits a row
            const int digits = g.width / 4;
            for (int r = 0; r < 16; r++) {
                const unsigned v = unsigned(std::stoul(bits.substr(size_t(r * digits), size_t(digits)), nullptr, 16));
                std::vector<bool> row(size_t(g.width));
                for (int x = 0; x < g.width; x++) row[size_t(x)] = (v >> (g.width - 1 - x)) & 1u;
                g.rows.push_back(row);
            }
            out[char32_t(std::stoul(line.substr(0, colon), nullptr, 16))] = g;
        }
        return out;
    }();
    return glyphs;
}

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

// Latin with accents, Greek, Cyrillic, Hebrew, box drawing and CJK.
const char32_t kSample[] = {U'A',   U'g',   0x00E9, 0x00DF, 0x0141, 0x0391, 0x03A9, 0x03B1, 0x0416,
                            0x044F, 0x05D0, 0x05E9, 0x2554, 0x253C, 0x2588, 0x4E2D, 0x6587, 0xAC00};
// Private use: none of Unifont's files has it.
constexpr char32_t kLacking = 0xE000;

class UnifontTest : public TextTest, public ::testing::WithParamInterface<std::string> {
protected:
    quor::Sprite target{48, 32};

    // cp drawn alone at (4, 4) into a clear target.
    void DrawAlone(const quor::Font& font, char32_t cp) {
        std::fill_n(target.GetData(), 48 * 32, quor::BLANK);
        e.SetDrawTarget(&target);
        e.DrawString(4, 4, Utf8(cp), quor::WHITE, 1, &font);
        e.SetDrawTarget(nullptr);
    }
};

TEST_P(UnifontTest, EachGlyphIsItsHexBitmap) {
    quor::Font font;
    ASSERT_EQ(font.LoadFromFile(GetParam(), 16), quor::OK) << quor::GetLastFileError();
    EXPECT_EQ(font.PixelHeight(), 16);
    EXPECT_EQ(font.LineHeight(), 16);
    // Unifont's baseline is under row 13 of 16.
    const int top = 4 + font.Ascent() - 14;
    for (const char32_t cp : kSample) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(cp));
        const HexGlyph& hex = HexFont().at(cp);
        ASSERT_TRUE(font.HasGlyph(cp));
        EXPECT_EQ(font.GetTextSize(Utf8(cp)), (quor::v_2d<int>{hex.width, 16}));
        DrawAlone(font, cp);
        int wrong = 0;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 48; x++) {
                const int hx = x - 4, hy = y - top;
                const bool ink = hx >= 0 && hx < hex.width && hy >= 0 && hy < 16 && hex.rows[size_t(hy)][size_t(hx)];
                const Pixel p = target.GetPixel(x, y);
                if (p != (ink ? quor::WHITE : quor::BLANK) && wrong++ < 4)
                    ADD_FAILURE() << "pixel (" << hx << ", " << hy << ") of the glyph";
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A code point the font lacks draws the font's own missing glyph: some ink,
// the same for every lacking code point, and it advances.
TEST_P(UnifontTest, LackingCodePointDrawsTheMissingGlyph) {
    quor::Font font;
    ASSERT_EQ(font.LoadFromFile(GetParam(), 16), quor::OK) << quor::GetLastFileError();
    ASSERT_EQ(HexFont().count(kLacking), 0u);
    EXPECT_FALSE(font.HasGlyph(kLacking));
    DrawAlone(font, kLacking);
    const std::vector<Pixel> first(target.GetData(), target.GetData() + 48 * 32);
    EXPECT_NE(std::count(first.begin(), first.end(), quor::WHITE), 0);
    DrawAlone(font, 0xE001);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), target.GetData()));
    EXPECT_GT(font.GetTextSize(Utf8(kLacking)).x, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, UnifontTest, ::testing::Values(kOtf, kPcf),
                         [](const auto& info) { return info.param == kOtf ? "OpenType" : "PcfGz"; });

// Once its glyphs are cached, a line of text is drawn without allocating.
TEST_F(TextTest, CachedTextAllocatesNothing) {
    quor::Font font;
    ASSERT_EQ(font.LoadFromFile(kOtf, 16), quor::OK);
    const std::string line = "Grüße, Ωμέγα, Жизнь, שלום, ╔═╗ 中文\nsecond line";
    e.DrawString(0, 0, line, quor::WHITE, 1, &font);
    e.DrawString(0, 0, line, Pixel(10, 20, 30, 128), 2, &font);
    ResetLargestAllocation();
    e.DrawString(0, 0, line, quor::WHITE, 1, &font);
    e.DrawString(0, 0, line, Pixel(10, 20, 30, 128), 2, &font);
    (void)e.GetTextSize(line, &font);
    EXPECT_EQ(LargestAllocation(), 0u);
}

// Anti-aliased glyphs carry partial coverage, drawn as alpha; monochrome
// ones only ever store the colour itself.
TEST_F(TextTest, AntialiasedGlyphsBlendTheirEdges) {
    quor::Font mono, smooth;
    ASSERT_EQ(mono.LoadFromFile(kOtf, 13), quor::OK);
    ASSERT_EQ(smooth.LoadFromFile(kOtf, 13, nullptr, quor::Font::ANTIALIASED), quor::OK);
    quor::Sprite a(64, 32), b(64, 32);
    for (auto* s : {&a, &b}) std::fill_n(s->GetData(), 64 * 32, quor::BLACK);
    e.SetDrawTarget(&a);
    e.DrawString(0, 0, "Ag@", quor::WHITE, 1, &mono);
    e.SetDrawTarget(&b);
    e.DrawString(0, 0, "Ag@", quor::WHITE, 1, &smooth);
    EXPECT_EQ(e.GetPixelMode(), Pixel::NORMAL);
    int monoGrey = 0, smoothGrey = 0;
    for (int i = 0; i < 64 * 32; i++) {
        const auto grey = [](Pixel p) { return p.r != 0 && p.r != 255; };
        monoGrey += grey(a.GetData()[i]);
        smoothGrey += grey(b.GetData()[i]);
    }
    EXPECT_EQ(monoGrey, 0);
    EXPECT_GT(smoothGrey, 0);
}

// A font stored in a resource pack loads as from disk.
TEST_F(TextTest, FontLoadsFromAResourcePack) {
    const std::string packFile = ScratchPath("fonts.pack");
    {
        quor::ResourcePack pack;
        ASSERT_TRUE(pack.AddFile(kOtf));
        ASSERT_TRUE(pack.SavePack(packFile, "key"));
    }
    quor::ResourcePack pack;
    ASSERT_TRUE(pack.LoadPack(packFile, "key"));
    quor::Font fromPack, fromDisk;
    ASSERT_EQ(fromPack.LoadFromFile(kOtf, 16, &pack), quor::OK) << quor::GetLastFileError();
    ASSERT_EQ(fromDisk.LoadFromFile(kOtf, 16), quor::OK);
    EXPECT_EQ(fromPack.GetTextSize("Ωμέγα 中文"), fromDisk.GetTextSize("Ωμέγα 中文"));
    EXPECT_EQ(fromPack.LoadFromFile("absent.otf", 16, &pack), quor::NO_FILE);
    EXPECT_EQ(quor::GetLastFileError(), "cannot load font \"absent.otf\": not in the resource pack");
    std::remove(packFile.c_str());
}

// Each kind of bad font file is refused, with the file and the reason.
TEST_F(TextTest, BadFontFilesAreRefusedWithTheirReason) {
    const std::string dir = ScratchPath("badfonts");
    std::filesystem::create_directories(dir);
    const auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        return dir + "/" + name;
    };
    std::string otf;
    {
        std::ifstream in(kOtf, std::ios::binary);
        otf.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        std::string file;
        int pixelHeight;
        quor::ResultCode result;
        std::string reason;
    };
    const Case cases[] = {
        {dir + "/absent.ttf", 16, quor::NO_FILE, "no such file"},
        {dir, 16, quor::NO_FILE, "is a directory, not a file"},
        {write("empty.ttf", ""), 16, quor::FAIL, "the file is empty"},
        {write("text.ttf", std::string(64, 'x') + " is not a font" + std::string(512, '\n')), 16, quor::FAIL,
         "unknown file format"},
        {write("cut.otf", otf.substr(0, 4096)), 16, quor::FAIL, ""}, // FreeType's words for the damage
        {write("header.otf", otf.substr(0, 12)), 16, quor::FAIL, ""},
        {kOtf, 0, quor::FAIL, "pixel height 0 is outside 1 to 1024"},
        {kOtf, 5000, quor::FAIL, "pixel height 5000 is outside 1 to 1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        quor::Font font;
        EXPECT_EQ(font.LoadFromFile(c.file, c.pixelHeight), c.result);
        EXPECT_FALSE(font.IsLoaded());
        const std::string prefix = "cannot load font \"" + c.file + "\": ";
        const std::string& got = quor::GetLastFileError();
        ASSERT_EQ(got.substr(0, prefix.size()), prefix);
        if (!c.reason.empty())
            EXPECT_EQ(got.substr(prefix.size()), c.reason);
        else
            EXPECT_GT(got.size(), prefix.size());
    }
    // A failed load leaves a loaded font as it was.
    quor::Font font;
    ASSERT_EQ(font.LoadFromFile(kOtf, 16), quor::OK);
    EXPECT_NE(font.LoadFromFile(dir + "/absent.ttf", 16), quor::OK);
    EXPECT_TRUE(font.HasGlyph(U'A'));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace lftest

namespace lftest {
namespace {

// A font with a kerning table moves a kerned pair closer, in measuring and in
// drawing, and leaves other pairs at their advances.
TEST_F(TextTest, KernedPairsMoveCloser) {
    quor::Font font;
    ASSERT_EQ(font.LoadFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16), quor::OK)
        << quor::GetLastFileError();
    const int a = font.GetTextSize("A").x, v = font.GetTextSize("V").x;
    EXPECT_LT(font.GetTextSize("AV").x, a + v);
    EXPECT_EQ(font.GetTextSize("AA").x, 2 * a);
    EXPECT_EQ(font.GetTextSize("A\nV").x, std::max(a, v));

    // "AV" drawn is "A" and "V" drawn apart, the V moved left by the kerning.
    const int kern = font.GetTextSize("AV").x - a - v;
    quor::Sprite pair(64, 32), apart(64, 32);
    for (auto* s : {&pair, &apart}) std::fill_n(s->GetData(), 64 * 32, quor::BLANK);
    e.SetDrawTarget(&pair);
    e.DrawString(4, 4, "AV", quor::WHITE, 1, &font);
    e.SetDrawTarget(&apart);
    e.DrawString(4, 4, "A", quor::WHITE, 1, &font);
    e.DrawString(4 + a + kern, 4, "V", quor::WHITE, 1, &font);
    e.SetDrawTarget(nullptr);
    EXPECT_TRUE(std::equal(pair.GetData(), pair.GetData() + 64 * 32, apart.GetData()));
}

} // namespace
} // namespace lftest
