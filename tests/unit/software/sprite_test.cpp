/*
 * Checks Sprite from its storage up to its files: size and alignment of the pixels, reads and
 * writes under each sample mode, nearest and bilinear sampling, copying, then loading and saving.
 * Tests that need known contents use a 4 x 4 fixture whose pixels encode their own coordinates, so
 * a wrong read reveals which pixel it came from. Sample modes matter only to reads; a write
 * outside the sprite fails in every mode. The loading tests share the static Sprite::loader, so
 * each puts it into the state it needs before anything else.
 */
#include <gtest/gtest.h>

#include <quor/image_loader.h>
#include <quor/sprite.h>

#include "backends/libpng/image_loader_libpng.h"
#include "scratch_path.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using quor::Pixel;
using quor::Sprite;

// Every pixel of the fixture's sprite tells where it came from.
Pixel At(int x, int y) { return Pixel(uint8_t(10 + x), uint8_t(20 + y), 7, 200); }

// GoogleTest builds a new fixture for each test, so sample modes and pixels changed by one test do
// not reach the next.
class SpriteTest : public ::testing::Test {
protected:
    Sprite s{4, 4};

    // Pixel (2, 3) becomes (12, 23, 7, 200), for example. The alpha of 200 also keeps these pixels
    // distinct from the opaque black of a new sprite.
    void SetUp() override {
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) s.SetPixel(x, y, At(x, y));
    }
};

TEST(SpriteBasics, NewSpriteIsOpaqueBlack) {
    Sprite s(3, 2);
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(s.Size().x, 3);
    EXPECT_EQ(s.Size().y, 2);
    ASSERT_EQ(s.pixels.size(), 6u);
    for (const Pixel& p : s.pixels) EXPECT_EQ(p, Pixel(0, 0, 0, 255));
    EXPECT_EQ(s.GetData(), s.pixels.data());
    EXPECT_EQ(s.sampleMode, Sprite::NORMAL);

    // A default sprite has no storage, so GetData gives null instead of a pointer to zero pixels.
    Sprite empty;
    EXPECT_EQ(empty.Size().x, 0);
    EXPECT_EQ(empty.GetData(), nullptr);
}

// Pixels start on a cache line whatever the size, after growing, copying and
// moving, and the storage keeps its public type.
TEST(SpriteBasics, PixelStorageStartsOnA64ByteBoundary) {
    // The alignment must come without a custom allocator in the type, because code that names
    // std::vector<Pixel> would otherwise stop compiling.
    static_assert(std::is_same_v<decltype(Sprite::pixels), std::vector<Pixel>>);
    const auto aligned = [](const Pixel* p) { return reinterpret_cast<uintptr_t>(p) % 64 == 0; };
    for (const int w : {1, 3, 16, 17, 256}) {
        SCOPED_TRACE(w);
        Sprite s(w, 5);
        EXPECT_TRUE(aligned(s.GetData()));
        // Grows the storage from 5w to 21w pixels, for w = 16 from 80 to 336, so that the resized
        // buffer is checked too.
        s.SetSize(w * 3, 7);
        EXPECT_TRUE(aligned(s.GetData()));
        Sprite copy = s;
        EXPECT_TRUE(aligned(copy.GetData()));
        // Moving hands the buffer over to a plain vector; the push_back that follows can
        // reallocate it outside any Sprite code, and the new block must be aligned as well.
        std::vector<Pixel> moved = std::move(copy.pixels);
        EXPECT_TRUE(aligned(moved.data()));
        moved.push_back(quor::RED);
        EXPECT_TRUE(aligned(moved.data()));
    }
}

TEST(SpriteBasics, SetSizeKeepsLinearOrderAndAppendsBlack) {
    Sprite s(3, 2);
    for (size_t i = 0; i < 6; i++) s.pixels[i] = Pixel(uint8_t(i + 1), 0, 0, 9);

    s.SetSize(2, 3); // sheared, not re-laid out
    ASSERT_EQ(s.pixels.size(), 6u);
    for (size_t i = 0; i < 6; i++) EXPECT_EQ(s.pixels[i], Pixel(uint8_t(i + 1), 0, 0, 9));
    // Index 2 was (2, 0) at width 3 and is (0, 1) at width 2, so the third value, 3, now starts
    // the second row.
    EXPECT_EQ(s.GetPixel(0, 1), Pixel(3, 0, 0, 9));

    // Growing to 16 keeps the first six values at their indexes and fills the other ten with
    // black.
    s.SetSize(4, 4);
    ASSERT_EQ(s.pixels.size(), 16u);
    for (size_t i = 0; i < 6; i++) EXPECT_EQ(s.pixels[i], Pixel(uint8_t(i + 1), 0, 0, 9));
    for (size_t i = 6; i < 16; i++) EXPECT_EQ(s.pixels[i], quor::BLACK);
}

TEST_F(SpriteTest, GetPixelFollowsSampleMode) {
    const Pixel blank = quor::BLANK;
    // PERIODIC on width 4: -1 % 4 is -1, whose magnitude reads column 1; -6 gives 2 and -7 gives
    // 3. INT_MIN % 4 is 0 and INT_MAX % 4 is 3. The magnitude is taken after the remainder, since
    // negating INT_MIN itself would overflow.
    const struct {
        Sprite::Mode mode;
        int x, y;
        Pixel expected;
    } cases[] = {
        {Sprite::NORMAL, 2, 3, At(2, 3)},
        {Sprite::NORMAL, -1, 0, blank},
        {Sprite::NORMAL, 4, 0, blank},
        {Sprite::NORMAL, 0, 4, blank},
        {Sprite::PERIODIC, 2, 3, At(2, 3)},
        {Sprite::PERIODIC, -1, 0, At(1, 0)}, // truncating remainder, then magnitude
        {Sprite::PERIODIC, 4, 5, At(0, 1)},
        {Sprite::PERIODIC, -6, -7, At(2, 3)},
        {Sprite::PERIODIC, INT_MIN, INT_MAX, At(0, 3)},
        {Sprite::CLAMP, 2, 3, At(2, 3)},
        {Sprite::CLAMP, -1, 0, At(0, 0)},
        {Sprite::CLAMP, 4, 5, At(3, 3)},
        {Sprite::CLAMP, INT_MIN, INT_MAX, At(0, 3)},
        {Sprite::Mode(7), 9, -9, At(3, 0)}, // unknown modes clamp
    };
    for (const auto& c : cases) {
        s.SetSampleMode(c.mode);
        EXPECT_EQ(s.GetPixel(c.x, c.y), c.expected) << "mode " << c.mode << " at " << c.x << ", " << c.y;
        EXPECT_EQ(s.GetPixel(quor::v_2d<int>(c.x, c.y)), c.expected);
    }
}

TEST_F(SpriteTest, SetPixelIgnoresSampleModeOutside) {
    for (Sprite::Mode mode : {Sprite::NORMAL, Sprite::PERIODIC, Sprite::CLAMP}) {
        s.SetSampleMode(mode);
        // A full copy, so a write that wrapped or clamped onto some other pixel would show up even
        // if false was returned.
        const std::vector<Pixel> before = s.pixels;
        for (auto [x, y] :
             std::initializer_list<std::pair<int, int>>{{4, 0}, {-1, 0}, {0, 4}, {0, -1}, {INT_MIN, INT_MAX}}) {
            EXPECT_FALSE(s.SetPixel(x, y, quor::RED));
            EXPECT_FALSE(s.SetPixel(quor::v_2d<int>(x, y), quor::RED));
        }
        EXPECT_EQ(s.pixels, before) << "mode " << mode;
    }
    EXPECT_TRUE(s.SetPixel(3, 1, quor::RED));
    EXPECT_TRUE(s.SetPixel(quor::v_2d<int>(0, 2), quor::GREEN));
    // Pixels are stored row by row: (3, 1) is at 1 * 4 + 3 = 7.
    EXPECT_EQ(s.pixels[1 * 4 + 3], quor::RED);
    EXPECT_EQ(s.pixels[2 * 4 + 0], quor::GREEN);
}

TEST(SpriteBasics, EmptySpriteReadsBlankInEveryMode) {
    Sprite e;
    // With no pixels, PERIODIC would take a remainder by zero and CLAMP would have no edge pixel
    // to fall back on, so emptiness has to be handled ahead of the mode.
    for (Sprite::Mode mode : {Sprite::NORMAL, Sprite::PERIODIC, Sprite::CLAMP}) {
        e.SetSampleMode(mode);
        EXPECT_EQ(e.GetPixel(0, 0), quor::BLANK) << mode;
        EXPECT_EQ(e.GetPixel(-3, 5), quor::BLANK) << mode;
        EXPECT_EQ(e.Sample(0.5f, 0.5f), quor::BLANK) << mode;
        // Bilinear sampling sets alpha to 255 whatever it reads, so blank input comes out as
        // opaque black, not as BLANK.
        EXPECT_EQ(e.SampleBL(0.5f, 0.5f), Pixel(0, 0, 0, 255)) << mode;
        EXPECT_FALSE(e.SetPixel(0, 0, quor::RED));
    }
}

TEST_F(SpriteTest, SampleReadsNearestPixel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The column is u * 4, truncated, and limited only at the top: 0.74 gives 2.96 and so 2, and
    // 7.0 gives 28, limited to 3. Negative results pass on to the sample mode, so -2 reads BLANK,
    // column 0 or column 2. NaN and -1e30 do not fit an int and must be dealt with before the
    // conversion.
    const struct {
        Sprite::Mode mode;
        float u, v;
        Pixel expected;
    } cases[] = {
        {Sprite::NORMAL, 0.0f, 0.0f, At(0, 0)},   {Sprite::NORMAL, 0.5f, 0.74f, At(2, 2)},
        {Sprite::NORMAL, 1.0f, 1.0f, At(3, 3)}, // limited to the last row and column
        {Sprite::NORMAL, 7.0f, 0.0f, At(3, 0)},   {Sprite::NORMAL, -0.5f, 0.0f, quor::BLANK}, // column -2
        {Sprite::CLAMP, -0.5f, 0.0f, At(0, 0)},   {Sprite::PERIODIC, -0.5f, 0.0f, At(2, 0)},
        {Sprite::NORMAL, -0.1f, 0.0f, At(0, 0)}, // -0.4 truncates to column 0
        {Sprite::NORMAL, nan, 0.0f, quor::BLANK}, {Sprite::CLAMP, -1e30f, 0.0f, At(0, 0)},
    };
    for (const auto& c : cases) {
        s.SetSampleMode(c.mode);
        EXPECT_EQ(s.Sample(c.u, c.v), c.expected) << "mode " << c.mode << " uv " << c.u << ", " << c.v;
        EXPECT_EQ(s.Sample(quor::v_2d<float>(c.u, c.v)), c.expected);
    }
}

TEST(SpriteBasics, SampleBLBlendsColoursAndIsOpaque) {
    // At (0.5, 0.5) each pixel weighs a quarter: red is (10 + 20 + 30 + 41) / 4 = 25.25, cut to
    // 25, and blue is 255 / 4 = 63.75, cut to 63. The source alphas are all 0, yet the result is
    // opaque.
    Sprite two(2, 2);
    two.SetPixel(0, 0, Pixel(10, 0, 255, 0));
    two.SetPixel(1, 0, Pixel(20, 100, 0, 0));
    two.SetPixel(0, 1, Pixel(30, 0, 0, 0));
    two.SetPixel(1, 1, Pixel(41, 1, 0, 0));
    // Average of the four, truncated; alpha ignored.
    EXPECT_EQ(two.SampleBL(0.5f, 0.5f), Pixel(25, 25, 63, 255));
    EXPECT_EQ(two.SampleBL(quor::v_2d<float>(0.5f, 0.5f)), Pixel(25, 25, 63, 255));
    // Pixel centres read the pixel itself; the left and top edges clamp to it.
    EXPECT_EQ(two.SampleBL(0.75f, 0.25f), Pixel(20, 100, 0, 255));
    // A position is u * width - 0.5, here -0.5, which lies left of and above the first pixel
    // centre.
    EXPECT_EQ(two.SampleBL(0.0f, 0.0f), Pixel(10, 0, 255, 255));

    Sprite one(1, 1);
    one.SetPixel(0, 0, Pixel(9, 8, 7, 6));
    EXPECT_EQ(one.SampleBL(0.5f, 0.5f), Pixel(9, 8, 7, 255));

    // Past the right edge only one side is bounded: NORMAL mixes in BLANK's zeros.
    Sprite grey(2, 2);
    for (Pixel& p : grey.pixels) p = Pixel(100, 100, 100, 255);
    // 1.25 * 2 - 0.5 = 2.0: the left neighbour, column 2, is outside and has all the weight. At
    // 1.5 the position is 2.5, so the right neighbour, held at column 1, adds half of 100. CLAMP
    // brings column 2 back to the last column.
    EXPECT_EQ(grey.SampleBL(1.25f, 0.5f), Pixel(0, 0, 0, 255));
    EXPECT_EQ(grey.SampleBL(1.5f, 0.5f), Pixel(50, 50, 50, 255));
    grey.SetSampleMode(Sprite::CLAMP);
    EXPECT_EQ(grey.SampleBL(1.25f, 0.5f), Pixel(100, 100, 100, 255));
}

TEST_F(SpriteTest, DuplicateCopiesPixelsAndMode) {
    s.SetSampleMode(Sprite::PERIODIC);
    // Duplicate returns a raw pointer that the caller owns; the unique_ptr frees it.
    std::unique_ptr<Sprite> copy(s.Duplicate());
    EXPECT_EQ(copy->width, 4);
    EXPECT_EQ(copy->height, 4);
    EXPECT_EQ(copy->pixels, s.pixels);
    EXPECT_EQ(copy->sampleMode, Sprite::PERIODIC);
    // Writing to the copy must leave the source alone, so the two cannot share storage.
    copy->SetPixel(0, 0, quor::RED);
    EXPECT_EQ(s.GetPixel(0, 0), At(0, 0));

    Sprite empty;
    std::unique_ptr<Sprite> none(empty.Duplicate());
    EXPECT_EQ(none->Size().x, 0);
    EXPECT_TRUE(none->pixels.empty());
}

TEST_F(SpriteTest, DuplicateRegionReadsThroughSampleMode) {
    const struct {
        Sprite::Mode mode;
        Pixel outside; // what (4, 1) of the source reads as
    } cases[] = {{Sprite::NORMAL, quor::BLANK}, {Sprite::CLAMP, At(3, 1)}, {Sprite::PERIODIC, At(0, 1)}};
    for (const auto& c : cases) {
        s.SetSampleMode(c.mode);
        // Position (2, 1) and size (3, 2) cover columns 2 to 4, one past the source's last column,
        // so the part's right column is made of outside reads.
        std::unique_ptr<Sprite> part(s.Duplicate({2, 1}, {3, 2}));
        ASSERT_EQ(part->Size().x, 3);
        ASSERT_EQ(part->Size().y, 2);
        // Unlike a whole copy, a region starts in NORMAL whatever the source's mode: the mode has
        // already been applied to its pixels.
        EXPECT_EQ(part->sampleMode, Sprite::NORMAL);
        EXPECT_EQ(part->GetPixel(0, 0), At(2, 1));
        EXPECT_EQ(part->GetPixel(1, 1), At(3, 2));
        EXPECT_EQ(part->GetPixel(2, 0), c.outside) << "mode " << c.mode;
    }
}

TEST(SpriteLoading, MissingFileEmptiesTheSprite) {
    Sprite::loader = std::make_unique<quor::ImageLoader_LibPNG>();
    // Starts with a real size to show that a failed load discards the old picture.
    Sprite s(8, 8);
    EXPECT_EQ(s.LoadFromFile("/nonexistent/dir/none.png"), quor::NO_FILE);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.height, 0);
    EXPECT_TRUE(s.pixels.empty());

    // A constructor has no return code, so an empty size is the sign of a failed load.
    Sprite constructed("/nonexistent/dir/none.png", nullptr);
    EXPECT_EQ(constructed.Size().x, 0);
    EXPECT_TRUE(constructed.pixels.empty());
}

// A tool program saves a picture with no engine object: the first save
// installs the image loader, and what it wrote loads back the same.
TEST(SpriteLoading, SaveToFileNeedsNoEngine) {
    // Puts the static loader back to null, whichever tests ran earlier in this process.
    Sprite::loader.reset();
    const std::string file = lftest::ScratchPath("saved.png");
    Sprite s(3, 2);
    s.SetPixel(0, 0, quor::RED);
    // Colour values below a low alpha must survive the round trip unchanged.
    s.SetPixel(2, 1, Pixel(1, 2, 3, 4));
    ASSERT_EQ(s.SaveToFile(file), quor::OK) << quor::GetLastFileError();
    ASSERT_NE(Sprite::loader, nullptr);
    Sprite back;
    ASSERT_EQ(back.LoadFromFile(file), quor::OK);
    EXPECT_EQ(back.pixels, s.pixels);
    std::remove(file.c_str());

    // Both failures must return FAIL and leave a message that contains the cause as well as the
    // path. The loop holds each entry as const, so SaveToFile has to stay callable on a const
    // Sprite.
    const struct {
        const char* name;
        Sprite sprite;
        std::string file;
        const char* cause;
    } failures[] = {
        {"empty sprite", Sprite(), file, "holds no image"},
        {"missing folder", Sprite(2, 2), "/nonexistent/dir/out.png", "cannot save image"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.sprite.SaveToFile(f.file), quor::FAIL);
        EXPECT_NE(quor::GetLastFileError().find(f.cause), std::string::npos) << quor::GetLastFileError();
        EXPECT_NE(quor::GetLastFileError().find(f.file), std::string::npos);
    }
}

} // namespace
