/*
 * Checks the stb image loader in two ways. Where libpng is built in, each image is decoded by both
 * loaders and compared pixel by pixel, and a sprite saved through stb is read back through libpng,
 * so stb is not judged by its own output. The failure cases need no reference decoder and run in
 * either build, comparing result code, emptied sprite and reported reason.
 */
#include <gtest/gtest.h>

#include <quor/file_error.h>
#include <quor/sprite.h>

#include "test_files.h"
#ifdef LF_TEST_HAVE_LIBPNG // the reference decoder, not in the Windows cross build
#include "backends/libpng/image_loader_libpng.h"
#include "png_cases.h"
#endif
#include "backends/stb/image_loader_stb.h"

namespace {

class StbLoader : public lftest::TempDir {
protected:
    quor::ImageLoader_STB stb;
#ifdef LF_TEST_HAVE_LIBPNG
    quor::ImageLoader_LibPNG png;

    // Loads the file with both loaders and expects the same RGBA pixels.
    void ExpectSamePixels(const std::string& path) {
        SCOPED_TRACE(path);
        quor::Sprite a, b;
        // A fatal failure here leaves only this helper, so the caller's loop still goes on to the
        // next file.
        ASSERT_EQ(png.LoadImageResource(&a, path, nullptr), quor::OK);
        ASSERT_EQ(stb.LoadImageResource(&b, path, nullptr), quor::OK);
        EXPECT_EQ(b.width, a.width);
        EXPECT_EQ(b.height, a.height);
        // Must stop on a mismatch: the loop below indexes both sprites by the first one's size.
        ASSERT_EQ(b.pixels.size(), a.pixels.size());
        // Counting gives one failure per image instead of one per differing pixel.
        size_t differ = 0;
        for (size_t i = 0; i < a.pixels.size(); i++) differ += a.pixels[i].n != b.pixels[i].n;
        EXPECT_EQ(differ, 0u) << "pixels that differ";
    }
#endif
};

#ifdef LF_TEST_HAVE_LIBPNG

TEST_F(StbLoader, GivesTheLibpngPixelsForTheGameSheetsAndEveryColourType) {
    for (const char* sheet : {"background.png", "characters.png", "tamling/tamling151.png"})
        ExpectSamePixels(std::string(LF_SOURCE_DIR) + "/assets/" + sheet);
    for (const lftest::DecodeCase& c : lftest::DecodeCases()) {
        const std::string path = Path(std::string(c.name) + ".png");
        ASSERT_TRUE(lftest::WritePng(path, c.png));
        ExpectSamePixels(path);
    }
}

TEST_F(StbLoader, SavedImageLoadsBackExactlyThroughLibpng) {
    // The largest values, 180, 140 and 120 at x 6, y 2, fit a byte without wrapping. Alpha is 0
    // along the first row and column, so colour under full transparency must survive the round
    // trip too.
    quor::Sprite s(7, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 7; x++)
            s.SetPixel(x, y, quor::Pixel(uint8_t(x * 30), uint8_t(y * 70), 9, uint8_t(x * y * 10)));
    const std::string path = Path("saved.png");
    ASSERT_EQ(stb.SaveImageResource(&s, path), quor::OK);
    quor::Sprite back;
    ASSERT_EQ(png.LoadImageResource(&back, path, nullptr), quor::OK);
    ASSERT_EQ(back.pixels.size(), s.pixels.size());
    for (size_t i = 0; i < s.pixels.size(); i++) EXPECT_EQ(back.pixels[i].n, s.pixels[i].n) << "pixel " << i;
}

#endif

// Failures keep the loader contract: a missing file is NO_FILE, a bad one
// FAIL, and either leaves the sprite empty with the reason given.
TEST_F(StbLoader, FailuresEmptyTheSpriteAndSayWhy) {
    struct Case {
        const char* name;
        lftest::Bytes bytes; // empty: the file is not made
        quor::ResultCode result;
        const char* reason;
    };
    // Cut to 20 bytes below, which ends a PNG inside its header chunk, just after the width.
    lftest::Bytes cut = lftest::HostileHeader(4, 4);
    const Case cases[] = {
        {"missing.png", {}, quor::NO_FILE, "no such file"},
        {"text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, quor::FAIL, "not a PNG"},
        {"huge.png", lftest::HostileHeader(30000, 30000), quor::FAIL, "too large"},
        {"cut.png", lftest::Bytes(cut.begin(), cut.begin() + 20), quor::FAIL, "corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        if (!c.bytes.empty()) lftest::WriteBytes(path, c.bytes);
        // Starts with nine pixels, so a loader that left the sprite untouched on failure would be
        // caught.
        quor::Sprite s(3, 3);
        EXPECT_EQ(stb.LoadImageResource(&s, path, nullptr), c.result);
        EXPECT_EQ(s.width, 0);
        EXPECT_TRUE(s.pixels.empty());
        EXPECT_NE(quor::GetLastFileError().find(c.reason), std::string::npos) << quor::GetLastFileError();
    }
}

} // namespace
