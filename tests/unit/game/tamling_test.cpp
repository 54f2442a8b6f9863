/*
 * Checks the creature table and the drawing of a single creature, without running the game. The
 * roster tests tie an id to its place in the table, its cell in the sheet and the rand() sequence.
 * The drawing tests use a synthetic sheet whose pixels encode their own cell and position, so one
 * pixel read back from the target tells which part of which cell landed there. The fixture's setup
 * is also called inside the loops, to give each case a clean target.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include <quor/lumenforge.h>

#include "headless.h"
#include "tamling.h"

namespace {

TEST(Roster, HoldsEveryCreatureOnceInIdOrder) {
    ASSERT_EQ(allTamling.size(), 151u);
    std::set<std::string> names;
    for (size_t i = 0; i < allTamling.size(); ++i) {
        EXPECT_EQ(allTamling[i].id, int(i) + 1);
        EXPECT_FALSE(allTamling[i].name.empty()) << "id " << i + 1;
        names.insert(allTamling[i].name);
        // Only the first creature has a place on the map from the start, the same tile (1, 1) on
        // which the player begins.
        const quor::v_2d<int> expected = i == 0 ? quor::v_2d<int>{1, 1} : quor::v_2d<int>{0, 0};
        EXPECT_EQ(allTamling[i].tilePos.x, expected.x) << "id " << i + 1;
        EXPECT_EQ(allTamling[i].tilePos.y, expected.y) << "id " << i + 1;
    }
    EXPECT_EQ(names.size(), 151u) << "every creature has a name of its own";
    // 14 x 11 gives 154 cells, enough for ids up to 151 when the id itself is the cell number.
    EXPECT_EQ(tilesheetTiles.x, 14);
    EXPECT_EQ(tilesheetTiles.y, 11);
    EXPECT_EQ(tileSize.x, 16);
    EXPECT_EQ(tileSize.y, 16);
}

// The id is used as the cell number without subtracting one, so column is id % 14 and row is id /
// 14. For 151 that is column 11, row 10, which times 16 gives (176, 160); 14 wraps to the start of
// the second row.
TEST(Roster, CoordinateIsTheCellOfTheId) {
    const struct { int id, x, y; } cases[] = {{1, 16, 0}, {13, 208, 0}, {14, 0, 16}, {28, 0, 32}, {151, 176, 160}};
    for (const auto& c : cases) {
        const quor::v_2d<int> p = allTamling[size_t(c.id - 1)].getCoordinate();
        EXPECT_EQ(p.x, c.x) << "id " << c.id;
        EXPECT_EQ(p.y, c.y) << "id " << c.id;
    }
}

TEST(Roster, RandomIdsFollowRandAndStayInRange) {
    // One rand() per id, in order: the free function and the member agree.
    std::srand(77);
    int expected[3];
    for (int& e : expected) e = std::rand() % 151 + 1;
    std::srand(77);
    EXPECT_EQ(getRandomTamlingId(), expected[0]);
    EXPECT_EQ(Tamling::getRandomTamlingId(), expected[1]);
    EXPECT_EQ(allTamling[4].getRandomTamlingId(), expected[2]);

    std::srand(1);
    // Both bounds start far outside the range, so each must be replaced by a drawn id. With 10000
    // draws over 151 values, both ends are practically certain to come up.
    int lo = 1000, hi = -1000;
    for (int i = 0; i < 10000; ++i) {
        const int id = i % 2 ? getRandomTamlingId() : Tamling::getRandomTamlingId();
        lo = std::min(lo, id);
        hi = std::max(hi, id);
    }
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 151);
}

// An engine drawing into a screen-sized sprite filled with one colour, and a
// creature sheet whose cells are opaque in their left half and transparent
// (alpha 0 and 254) in their right half.
class TamlingDraw : public ::testing::Test {
protected:
    void SetUp() override {
        lftest::InstallFakes();
        ASSERT_EQ(engine.Construct(256, 240, 4, 4), quor::OK);
        std::fill(target.pixels.begin(), target.pixels.end(), kGround);
        engine.SetDrawTarget(&target);
        for (int y = 0; y < sheet.height; ++y)
            for (int x = 0; x < sheet.width; ++x) {
                // Red holds the cell number, at most 153 and so within a byte; green and blue hold
                // the position inside the cell.
                const int cell = (y / 16) * 14 + x / 16;
                // In the right half even columns get 0 and odd ones 254, so a mask that skipped
                // only fully transparent pixels would be noticed.
                const uint8_t alpha = x % 16 < 8 ? 255 : (x % 2 ? 254 : 0);
                sheet.SetPixel(x, y, quor::Pixel(uint8_t(cell), uint8_t(x % 16), uint8_t(y % 16), alpha));
            }
    }

    // How many target pixels changed, and the top-left changed one.
    int changed(quor::v_2d<int>* first = nullptr) const {
        int n = 0;
        for (int y = 0; y < target.height; ++y)
            for (int x = 0; x < target.width; ++x)
                if (target.GetPixel(x, y) != kGround) {
                    // The scan goes row by row, so the first hit is the cell's own corner as long
                    // as that corner is on screen, because the left half of a cell is opaque.
                    if (n++ == 0 && first) *first = {x, y};
                }
        return n;
    }

    // Green 200 can't occur in the sheet, where green stops at 15, so a copied pixel is bound to
    // count as changed.
    static constexpr quor::Pixel kGround{10, 200, 10};
    quor::Lumenforge engine;
    quor::Sprite target{256, 240};
    quor::Sprite sheet{224, 176};
};

// The corner is (tile - offset) * 16 - sub, truncated: tile 16, offset 1 and sub 1 give 240 - 1 =
// 239. A cell is drawn only if 0 < sx < 256 and 0 < sy < 240, so a corner exactly on the top or
// left edge hides the whole cell.
TEST_F(TamlingDraw, DrawShowsOnlyCellsStrictlyInsideTheScreen) {
    // tilePos.x - offsetX and the sub-pixel scroll put the cell's corner at sx.
    const struct {
        int tileX, tileY, offX, offY;
        float subX, subY;
        bool drawn;
        int sx, sy;
    } cases[] = {
        {3, 3, 3, 2, 0.0f, 0.0f, false, 0, 16},    // sx = 0: first column, not drawn
        {3, 3, 3, 2, -1.0f, 0.0f, true, 1, 16},    // sx = 1
        {3, 3, 2, 3, 0.0f, 0.0f, false, 16, 0},    // sy = 0
        {3, 3, 2, 3, 0.0f, -1.0f, true, 16, 1},    // sy = 1
        {3, 3, 2, 2, 0.5f, 0.5f, true, 15, 15},    // 15.5 truncates to 15
        {16, 3, 1, 2, 1.0f, 0.0f, true, 239, 16},  // sx = 239, partly on screen
        {16, 3, 0, 2, 0.0f, 0.0f, false, 256, 16}, // sx = screen width
        {3, 15, 2, 0, 0.0f, 1.0f, true, 16, 239},  // sy = 239
        {3, 15, 2, 0, 0.0f, 0.0f, false, 16, 240}, // sy = screen height
        {1, 1, 3, 3, 0.0f, 0.0f, false, -32, -32}, // off the top left
    };
    for (const auto& c : cases) {
        // Refills the target; otherwise pixels from the case before would count as drawn.
        SetUp();
        Tamling t(20, "probe", {c.tileX, c.tileY});
        t.draw(&engine, &sheet, c.offX, c.offY, c.subX, c.subY);
        quor::v_2d<int> first{-1, -1};
        const int n = changed(&first);
        SCOPED_TRACE("sx " + std::to_string(c.sx) + ", sy " + std::to_string(c.sy));
        EXPECT_EQ(n > 0, c.drawn);
        if (c.drawn) {
            EXPECT_EQ(first.x, c.sx);
            EXPECT_EQ(first.y, c.sy);
            // Cell 20 sits at column 6, row 1 of the sheet.
            EXPECT_EQ(target.GetPixel(c.sx, c.sy), quor::Pixel(20, 0, 0, 255));
        }
        EXPECT_EQ(engine.GetPixelMode(), quor::Pixel::NORMAL);
    }
}

// The three overloads differ in how they find the corner. The tile form also moves the creature,
// (3, 2) giving (48, 32); the float form subtracts a pixel offset from the creature's tile; the
// int form takes screen pixels as they are.
TEST_F(TamlingDraw, DrawTamlingFormsPlaceTheCellInMaskMode) {
    const int id = 151; // cell at (176, 160)
    const struct {
        const char* form;
        int x, y;
    } cases[] = {{"tile", 48, 32}, {"offset", 37, 25}, {"pixel", 200, 100}};
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.form);
        Tamling t(id, "probe", {5, 4});
        const std::string form = c.form;
        if (form == "tile") {
            t.drawTamling(&engine, &sheet, quor::v_2d<int>{3, 2});
            EXPECT_EQ(t.tilePos.x, 3);
            EXPECT_EQ(t.tilePos.y, 2);
        } else if (form == "offset") {
            t.drawTamling(&engine, &sheet, 43.0f, 38.5f); // (80 - 43, 64 - 38.5) truncated
        } else {
            // Named variables let the test see that the call leaves its arguments as they were.
            int x = 200, y = 100;
            t.drawTamling(&engine, &sheet, x, y);
            EXPECT_EQ(x, 200);
            EXPECT_EQ(y, 100);
        }
        const int ty = c.y;
        // Opaque left half copied, the transparent right half (alpha 0 and 254) skipped.
        EXPECT_EQ(changed(), 8 * 16);
        EXPECT_EQ(target.GetPixel(c.x, ty), quor::Pixel(151, 0, 0, 255));
        // The last opaque column and the bottom row, so the cell is copied at full height and
        // without scaling.
        EXPECT_EQ(target.GetPixel(c.x + 7, ty + 15), quor::Pixel(151, 7, 15, 255));
        EXPECT_EQ(target.GetPixel(c.x + 8, ty), kGround);
        EXPECT_EQ(target.GetPixel(c.x + 9, ty), kGround);
        EXPECT_EQ(engine.GetPixelMode(), quor::Pixel::NORMAL);
    }
}

} // namespace
