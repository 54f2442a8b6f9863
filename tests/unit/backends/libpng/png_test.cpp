/*
 * Exercises PNG loading and saving with real files in a temporary directory, mostly through a
 * sprite and its shared loader. The loading tests write a PNG, or bytes that break one, load it
 * and compare result code, size and pixels. Several refusals are also held to a ceiling on the
 * largest allocation, with the tracker reset just before the load. The saving tests write a sprite
 * out, then inspect the bytes or load them back. The pixel limit is a process-wide setting, so the
 * test that lowers it puts it back at its end.
 */
#include <gtest/gtest.h>

#include <quor/image_loader.h>
#include <quor/resource_pack.h>
#include <quor/sprite.h>

#include <cstring>

#include "backends/libpng/image_loader_libpng.h"

#include "alloc_tracker.h"
#include "png_cases.h"
#include "test_files.h"

namespace {

using lftest::Bytes;
using lftest::PngSpec;
using quor::Pixel;

// Installs the libpng loader as the one that all sprites share, so Sprite::LoadFromFile in these
// tests reaches the code under test. The base SetUp runs first.
class PngFiles : public lftest::TempDir {
protected:
    void SetUp() override {
        TempDir::SetUp();
        quor::Sprite::loader = std::make_unique<quor::ImageLoader_LibPNG>();
    }

    // A sprite that already holds an image, so a failed load must visibly empty it.
    static quor::Sprite Used() {
        quor::Sprite s(5, 5);
        s.SetPixel(2, 2, quor::RED);
        return s;
    }

    static void ExpectEmpty(const quor::Sprite& s) {
        EXPECT_EQ(s.width, 0);
        EXPECT_EQ(s.height, 0);
        EXPECT_TRUE(s.pixels.empty());
    }
};

using lftest::DecodeCase;
using lftest::DecodeCases;

TEST_F(PngFiles, DecodesEveryColourTypeToRgba) {
    for (const DecodeCase& c : DecodeCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".png");
        ASSERT_TRUE(lftest::WritePng(path, c.png));

        // Starting from a filled 5 x 5 sprite shows that a successful load replaces the old size
        // and pixels instead of adding to them.
        quor::Sprite s = Used();
        ASSERT_EQ(s.LoadFromFile(path), quor::OK);
        EXPECT_EQ(s.width, int32_t(c.png.width));
        EXPECT_EQ(s.height, int32_t(c.png.height));
        // Fatal on a mismatch, because the loop below indexes both arrays by the expected count.
        ASSERT_EQ(s.pixels.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); i++) EXPECT_EQ(s.pixels[i].n, c.expected[i].n) << "pixel " << i;
    }
}

TEST_F(PngFiles, MissingFileIsNoFileAndEmptiesTheSprite) {
    quor::Sprite s = Used();
    EXPECT_EQ(s.LoadFromFile(Path("nothing_here.png")), quor::NO_FILE);
    ExpectEmpty(s);

    // The constructor that takes a path returns no result code, so an empty sprite is the sign of
    // failure that is checked here.
    quor::Sprite constructed(Path("nothing_here.png"));
    ExpectEmpty(constructed);
}

TEST_F(PngFiles, BadFilesFailAndEmptyTheSprite) {
    // A real image to cut short.
    PngSpec big;
    big.width = 64;
    big.height = 64;
    for (uint32_t y = 0; y < 64; y++) {
        Bytes row(64 * 4);
        // Mixes column and row so that neighbouring rows differ. For i = 8 and y = 1 the sum is
        // 1048 + 71 = 1119, the XOR with 1 gives 1118, and the low byte stored is 94.
        for (size_t i = 0; i < row.size(); i++) row[i] = uint8_t((i * 131 + y * 71) ^ (i >> 3));
        big.rows.push_back(row);
    }
    ASSERT_TRUE(lftest::WritePng(Path("whole.png"), big));
    const Bytes whole = lftest::ReadBytes(Path("whole.png"));
    // Keeps the offsets used below inside the file: byte 60, the first 8 bytes and the last 20.
    ASSERT_GT(whole.size(), 200u);

    Bytes badData = whole;
    // The signature (8 bytes) and the IHDR chunk (25) end at byte 33, so this leaves the header
    // intact. XOR with a non-zero value is certain to change the byte.
    badData[60] ^= 0x55; // inside the compressed image data

    const std::string text = "this is not a picture\n";
    // The cuts reach different depths. Eight bytes keep the signature alone, half the file stops
    // among the rows, and dropping 20 bytes removes the 12-byte IEND chunk and 8 bytes before it.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"text", Bytes(text.begin(), text.end())},
        {"empty", {}},
        {"signature_only", Bytes(whole.begin(), whole.begin() + 8)},
        {"truncated_half", Bytes(whole.begin(), whole.begin() + long(whole.size() / 2))},
        {"truncated_before_iend", Bytes(whole.begin(), whole.end() - 20)},
        {"corrupt_data", badData},
        {"zero_width", lftest::HostileHeader(0, 4)},
        {"claims_more_rows", lftest::HostileHeader(16, 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".png");
        lftest::WriteBytes(path, c.bytes);
        quor::Sprite s = Used();
        EXPECT_EQ(s.LoadFromFile(path), quor::FAIL);
        ExpectEmpty(s);
    }

    // The loader holds no state: a good file still loads after all of that.
    quor::Sprite s;
    EXPECT_EQ(s.LoadFromFile(Path("whole.png")), quor::OK);
    EXPECT_EQ(s.Size().x, 64);
}

TEST_F(PngFiles, HostileHeadersFailBeforeAllocating) {
    // The sizes sit on both sides of the limits. 40000 x 1 is few pixels but too long a side,
    // while a side of 32768 passes. 8192 x 8192 and 32768 x 2048 are both 67108864 pixels, exactly
    // the cap; 8193 x 8193 and 32768 x 2049 are just over it.
    const struct {
        const char* name;
        uint32_t width, height;
        const char* cause; // the start of the reason after the file's name
    } cases[] = {
        // Sides over the decoder's own limit, refused while it reads the header.
        {"million_square", 1000000, 1000000, "too large (1000000 x 1000000 pixels"},
        {"side_over_limit", 40000, 1, "too large (40000 x 1 pixels"},
        {"largest_sides", 65535, 65535, "too large (65535 x 65535 pixels"},
        {"over_pixel_cap", 8193, 8193, "too large (8193 x 8193 pixels"},
        {"wide_over_pixel_cap", 32768, 2049, "too large (32768 x 2049 pixels"},
        // Within the cap, but a few dozen bytes cannot hold that much image.
        {"at_pixel_cap", 8192, 8192, "truncated"},
        {"wide_at_pixel_cap", 32768, 2048, "truncated"},
        {"one_long_row", 32768, 1, "truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.name) + ".png");
        lftest::WriteBytes(path, lftest::HostileHeader(c.width, c.height));
        quor::Sprite s = Used();
        // Reset after the file and the old sprite are made, so that the figure read below covers
        // the load alone.
        lftest::ResetLargestAllocation();
        EXPECT_EQ(s.LoadFromFile(path), quor::FAIL);
        // At four bytes a pixel, 8192 x 8192 would take 256 MiB. Staying under 1 MiB shows that
        // the claimed size was not allocated.
        EXPECT_LT(lftest::LargestAllocation(), size_t(1) << 20);
        ExpectEmpty(s);
        // Searching for the path, its closing quote and the cause as one string ties the reason to
        // this file and to the start of the message's last part.
        EXPECT_NE(quor::GetLastFileError().find(path + "\": " + c.cause), std::string::npos)
            << quor::GetLastFileError();
    }
}

// Incompressible pixels, so that a cut file holds only the rows before the cut.
PngSpec Noise(uint32_t w, uint32_t h, bool interlaced = false) {
    PngSpec png;
    png.width = w;
    png.height = h;
    png.interlaced = interlaced;
    // A fixed seed makes two calls of the same size return the same bytes, which lets a test call
    // Noise again for its expected pixels.
    uint32_t state = 12345;
    for (uint32_t y = 0; y < h; y++) {
        Bytes row(size_t(w) * 4);
        for (uint8_t& b : row) {
            state = state * 1664525u + 1013904223u;
            // Unsigned arithmetic wraps at 32 bits by definition. The top byte is taken because
            // the low bits of such a generator repeat quickly; the lowest one just alternates.
            // From the seed, the first state is 87628868 and the first byte 5.
            b = uint8_t(state >> 24);
        }
        png.rows.push_back(row);
    }
    return png;
}

TEST_F(PngFiles, CutFileCostsOnlyTheRowsItHolds) {
    // 512 x 512 RGBA is 1 MiB of pixels; the file keeps its first tenth.
    ASSERT_TRUE(lftest::WritePng(Path("noise.png"), Noise(512, 512)));
    const Bytes whole = lftest::ReadBytes(Path("noise.png"));
    lftest::WriteBytes(Path("cut.png"), Bytes(whole.begin(), whole.begin() + long(whole.size() / 10)));

    quor::Sprite s = Used();
    lftest::ResetLargestAllocation();
    EXPECT_EQ(s.LoadFromFile(Path("cut.png")), quor::FAIL);
    // Half of the full 1 MiB. A loader that sized the sprite from the header would go over it,
    // while the tenth of the file that is left holds only about 51 rows of 2 KiB.
    EXPECT_LT(lftest::LargestAllocation(), size_t(512) * 1024);
    ExpectEmpty(s);

    // The whole file still loads exactly.
    ASSERT_EQ(s.LoadFromFile(Path("noise.png")), quor::OK);
    const PngSpec again = Noise(512, 512);
    EXPECT_EQ(0, std::memcmp(s.pixels.data(), again.rows[0].data(), again.rows[0].size()));
    // Index 511 * 512 is the first pixel of the last row. Checking the first and last rows and the
    // total count catches a shifted or incomplete image.
    EXPECT_EQ(0, std::memcmp(s.pixels.data() + 511 * 512, again.rows[511].data(), again.rows[511].size()));
    EXPECT_EQ(s.pixels.size(), size_t(512) * 512);
}

TEST_F(PngFiles, PixelLimitIsASettingAProgramCanLower) {
    ASSERT_TRUE(lftest::WritePng(Path("sheet.png"), Noise(64, 32)));
    ASSERT_TRUE(lftest::WritePng(Path("sheet_interlaced.png"), Noise(64, 32, true)));
    // Kept both as the expected value for the rows that fall back to the default and as the value
    // to restore at the end.
    const uint64_t standard = quor::ImageLoader::nMaxImagePixels;
    EXPECT_EQ(quor::ImageLoader::GetMaxImagePixels(), standard);

    const struct {
        uint64_t set;      // passed to the setter
        uint64_t in_force; // what the loader then uses
        bool loads;        // a 64 x 32 image (2048 pixels)
    } cases[] = {
        {2048, 2048, true},
        {2047, 2047, false},
        {1, 1, false},
        {0, standard, true},            // 0 means the default
        {standard * 4, standard, true}, // no higher than the default
    };
    // The limit is inclusive: 64 x 32 is 2048 pixels, which loads at 2048 and fails at 2047. An
    // interlaced file delivers its rows in several passes, so both layouts must obey the limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        quor::ImageLoader::SetMaxImagePixels(c.set);
        EXPECT_EQ(quor::ImageLoader::GetMaxImagePixels(), c.in_force);
        for (const char* name : {"sheet.png", "sheet_interlaced.png"}) {
            quor::Sprite s;
            lftest::ResetLargestAllocation();
            EXPECT_EQ(s.LoadFromFile(Path(name)), c.loads ? quor::OK : quor::FAIL) << name;
            EXPECT_EQ(s.width, c.loads ? 64 : 0);
            if (!c.loads) {
                // The finished image takes 2048 * 4 = 8192 bytes, so a refused load must not have
                // made a buffer of even that size.
                EXPECT_LT(lftest::LargestAllocation(), size_t(2048) * 4) << name;
                EXPECT_NE(quor::GetLastFileError().find("too large"), std::string::npos);
            }
        }
    }
    // The setting is static and would otherwise carry over into later tests in the same process.
    quor::ImageLoader::SetMaxImagePixels(standard);
}

// Gives every channel, alpha included, its own dependence on x and y, so swapped channels, swapped
// axes or lost alpha show up. Pixel (3, 2) is (111, 106, 1, 109).
quor::Sprite Pattern(int w, int h) {
    quor::Sprite s(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            s.SetPixel(x, y, Pixel(uint8_t(x * 37), uint8_t(y * 53), uint8_t(x ^ y), uint8_t(x * 29 + y * 11)));
    return s;
}

TEST_F(PngFiles, SavedImageIsRgba8AndLoadsBackExactly) {
    quor::ImageLoader_LibPNG loader;
    quor::Sprite original = Pattern(7, 5);
    const std::string path = Path("saved.png");
    lftest::WriteBytes(path, Bytes(5000, 0xEE)); // an older, longer file is replaced
    ASSERT_EQ(loader.SaveImageResource(&original, path), quor::OK);

    // Signature, then IHDR: width, height, bit depth 8, colour type RGBA.
    const Bytes file = lftest::ReadBytes(path);
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    // IHDR's data starts at byte 16, after the signature, a 4-byte length and a 4-byte type. Width
    // and height are big-endian, so small values sit in their last bytes, 19 and 23.
    EXPECT_EQ(file[19], 7);
    EXPECT_EQ(file[23], 5);
    EXPECT_EQ(file[24], 8);
    EXPECT_EQ(file[25], PNG_COLOR_TYPE_RGB_ALPHA);

    quor::Sprite loaded;
    ASSERT_EQ(loader.LoadImageResource(&loaded, path, nullptr), quor::OK);
    ASSERT_EQ(loaded.Size().x, 7);
    ASSERT_EQ(loaded.Size().y, 5);
    EXPECT_EQ(loaded.pixels.size(), original.pixels.size());
    for (size_t i = 0; i < original.pixels.size(); i++) EXPECT_EQ(loaded.pixels[i].n, original.pixels[i].n) << i;
}

TEST_F(PngFiles, SaveReportsEveryFailure) {
    quor::ImageLoader_LibPNG loader;
    quor::Sprite good = Pattern(3, 3);
    quor::Sprite empty;
    quor::Sprite inconsistent; // claims a size but holds no pixels
    inconsistent.width = 3;
    inconsistent.height = 3;

    EXPECT_EQ(loader.SaveImageResource(&empty, Path("empty.png")), quor::FAIL);
    // A sprite that cannot be saved must be refused before the output file is created, so no stray
    // empty file is left.
    EXPECT_FALSE(lftest::fs::exists(Path("empty.png")));
    EXPECT_EQ(loader.SaveImageResource(&inconsistent, Path("inconsistent.png")), quor::FAIL);
    EXPECT_FALSE(lftest::fs::exists(Path("inconsistent.png")));
    EXPECT_EQ(loader.SaveImageResource(nullptr, Path("null.png")), quor::FAIL);
    EXPECT_EQ(loader.SaveImageResource(&good, Path("no_such_dir/x.png")), quor::FAIL);
    // The target is the test's own directory. The save must fail and, as the next check shows,
    // leave the directory in place.
    EXPECT_EQ(loader.SaveImageResource(&good, dir.string()), quor::FAIL);
    EXPECT_TRUE(lftest::fs::is_directory(dir));

    // A device that is always full: the error only shows when the data is
    // flushed. Reached through a link so that nothing outside our directory
    // is touched, and the link itself must survive.
    if (lftest::fs::exists("/dev/full")) {
        const std::string link = Path("full.png");
        lftest::fs::create_symlink("/dev/full", link);
        EXPECT_EQ(loader.SaveImageResource(&good, link), quor::FAIL);
        EXPECT_TRUE(lftest::fs::is_symlink(link));
    }
}

// Adds nothing to the fixture but a suite name of its own; the loader set-up is inherited.
class PngInPack : public PngFiles {};

TEST_F(PngInPack, LoadsFromPackAndFailsOnMissingOrCutEntries) {
    quor::ImageLoader_LibPNG loader;
    quor::Sprite original = Pattern(6, 4);
    ASSERT_EQ(loader.SaveImageResource(&original, Path("img.png")), quor::OK);
    const Bytes png = lftest::ReadBytes(Path("img.png"));
    // Thirty bytes are more than the 12-byte IEND chunk, so the cut also takes the end of what
    // precedes it.
    lftest::WriteBytes(Path("cut.png"), Bytes(png.begin(), png.begin() + long(png.size()) - 30));

    const auto cwd = lftest::fs::current_path();
    // The pack is built with bare file names, and the sprites later ask for entries by those same
    // names, so the working directory moves while the pack is made.
    lftest::fs::current_path(dir);
    quor::ResourcePack pack;
    ASSERT_TRUE(pack.AddFile("img.png"));
    ASSERT_TRUE(pack.AddFile("cut.png"));
    ASSERT_TRUE(pack.SavePack("assets.pak", "key"));
    // The pack must be read from the pack, not the loose files.
    lftest::fs::remove("img.png");
    lftest::fs::remove("cut.png");
    quor::ResourcePack loaded;
    // The result is held until the old directory is restored, because a failing ASSERT returns
    // from the test at once.
    const bool ok = loaded.LoadPack("assets.pak", "key");
    lftest::fs::current_path(cwd);
    ASSERT_TRUE(ok);

    quor::Sprite s;
    ASSERT_EQ(s.LoadFromFile("img.png", &loaded), quor::OK);
    ASSERT_EQ(s.pixels.size(), original.pixels.size());
    for (size_t i = 0; i < original.pixels.size(); i++) EXPECT_EQ(s.pixels[i].n, original.pixels[i].n) << i;

    // The cut entry is a short read in the stream callback; a missing entry is
    // an empty stream.
    for (const char* name : {"cut.png", "missing.png"}) {
        SCOPED_TRACE(name);
        quor::Sprite bad = Used();
        // A name absent from the pack gives FAIL, not the NO_FILE that a missing loose file gives.
        EXPECT_EQ(bad.LoadFromFile(name, &loaded), quor::FAIL);
        ExpectEmpty(bad);
    }
}

} // namespace
