/*
 * Loads the real PNG sheets through the libpng loader and measures them in cells of 16 by 16
 * pixels. The fixture counts pixels by alpha within one cell and differing pixels between two; the
 * tests turn a cell number into column and row with the sheet's column count. Each test checks the
 * sheet's size before it reads a cell.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <quor/lumenforge.h>

#include "backends/libpng/image_loader_libpng.h"

// The sheets in assets/ as the game reads them: the cells it uses are where
// it looks for them, drawn in MASK mode (so alpha is all or nothing), and no
// two pictures of a set are the same.

namespace {

const std::string kAssets = std::string(LF_SOURCE_DIR) + "/assets/";

class Art : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must run before a sprite is built from a path. The loader is static, so one already set
        // stays in use.
        if (!quor::Sprite::loader) quor::Sprite::loader = std::make_unique<quor::ImageLoader_LibPNG>();
    }

    struct CellStats {
        // The three always add up to 256, the pixels of a cell.
        int opaque = 0, clear = 0, partial = 0;
    };
    // Takes cell coordinates, not pixels: cell (5, 5) covers pixels 80 to 95 both ways.
    static CellStats stats(const quor::Sprite& s, int cx, int cy) {
        CellStats st;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint8_t a = s.GetPixel(cx * 16 + x, cy * 16 + y).a;
                (a == 255 ? st.opaque : a == 0 ? st.clear : st.partial)++;
            }
        return st;
    }
    // Pixels in which two cells differ; transparent pixels count as one colour.
    static int difference(const quor::Sprite& s, int a, int b, int columns) {
        // Cells are numbered row by row: with 4 columns, cell 6 is column 2, row 1, and starts at
        // pixel (32, 16).
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                quor::Pixel p = s.GetPixel((a % columns) * 16 + x, (a / columns) * 16 + y);
                quor::Pixel q = s.GetPixel((b % columns) * 16 + x, (b / columns) * 16 + y);
                if (p.a == 0) p = quor::BLANK;
                if (q.a == 0) q = quor::BLANK;
                n += p != q;
            }
        return n;
    }
};

TEST_F(Art, BackgroundHasOpaqueFloorAndMaskedWall) {
    quor::Sprite s(kAssets + "background.png");
    // The furthest cells read are in column 5 and row 5, which end at pixel 95.
    ASSERT_GE(s.Size().x, 96);
    ASSERT_GE(s.Size().y, 96);
    const CellStats floor = stats(s, 5, 5);
    EXPECT_EQ(floor.opaque, 256);
    const CellStats wall = stats(s, 0, 5);
    EXPECT_GT(wall.opaque, 128) << "the wall shows";
    EXPECT_GT(wall.clear, 0) << "and lets the floor through somewhere";
    EXPECT_EQ(wall.partial, 0);
}

TEST_F(Art, CharacterFramesAndFacingsAllDiffer) {
    quor::Sprite s(kAssets + "characters.png");
    ASSERT_GE(s.Size().x, 64);
    ASSERT_GE(s.Size().y, 64);
    for (int cell = 0; cell < 16; ++cell) {
        const CellStats st = stats(s, cell % 4, cell / 4);
        EXPECT_GT(st.opaque, 60) << "cell " << cell;
        EXPECT_GT(st.clear, 0) << "cell " << cell;
        EXPECT_EQ(st.partial, 0) << "cell " << cell;
    }
    // Starting b after a compares each pair once, 120 in all.
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b) EXPECT_GT(difference(s, a, b, 4), 0) << "cells " << a << " and " << b;
}

TEST_F(Art, CreatureSheetHasOneDistinctCreaturePerId) {
    quor::Sprite s(kAssets + "tamling/tamling151.png");
    // Exact, because 14 columns by 11 rows give 154 cells. Ids 1 to 151 fill their own cell
    // number, which leaves 0, 152 and 153 empty.
    ASSERT_EQ(s.Size().x, 224);
    ASSERT_EQ(s.Size().y, 176);
    for (int cell : {0, 152, 153}) EXPECT_EQ(stats(s, cell % 14, cell / 14).clear, 256) << "cell " << cell;
    for (int id = 1; id <= 151; ++id) {
        // The id is the cell number: 151 lands in column 11, row 10.
        const CellStats st = stats(s, id % 14, id / 14);
        EXPECT_GT(st.opaque, 40) << "id " << id;
        EXPECT_GT(st.clear, 0) << "id " << id;
        EXPECT_EQ(st.partial, 0) << "id " << id;
    }
    // Different enough to tell apart, not merely not identical.
    int closest = 256;
    // Starts from 256, the largest difference two cells can have, and keeps the smallest over all
    // pairs.
    for (int a = 1; a <= 151; ++a)
        for (int b = a + 1; b <= 151; ++b) closest = std::min(closest, difference(s, a, b, 14));
    EXPECT_GE(closest, 64) << "a quarter of the cell or more";
}

} // namespace
