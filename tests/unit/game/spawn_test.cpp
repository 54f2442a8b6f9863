/*
 * Checks how a tile is picked for a new creature: floor only, outside the given column and row,
 * and (-1, -1) when nothing fits. Three tests call the static picker directly after fixing the
 * seed; the last drives a whole game through the pick and shows that it keeps running without a
 * creature until there is room.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game_fixture.h"

namespace {

using gametest::makeGame;

TEST(RandomEmptyTile, NeverInThePlayersRowOrColumn) {
    auto g = makeGame();
    std::srand(9);
    // 3000 draws over 19 allowed rows come to about 158 a row, so a row never seen points to the
    // picker, not to bad luck.
    bool sawEveryOtherRow[20] = {};
    for (int i = 0; i < 3000; ++i) {
        const quor::v_2d<int> t = Wildroam::getRandomEmptyTile(g->worldMap, 20, 20, 3, 4);
        ASSERT_GE(t.x, 0);
        ASSERT_LT(t.x, 20);
        ASSERT_GE(t.y, 0);
        ASSERT_LT(t.y, 20);
        ASSERT_NE(t.x, 3);
        ASSERT_NE(t.y, 4);
        ASSERT_EQ(g->tile(t.x, t.y), L'.') << t.x << ", " << t.y;
        sawEveryOtherRow[t.y] = true;
    }
    for (int y = 0; y < 20; ++y) EXPECT_EQ(sawEveryOtherRow[y], y != 4) << "row " << y;
}

TEST(RandomEmptyTile, FindsTheOnlyQualifyingTile) {
    // 3 x 3: floor only at (2, 0) outside row 1 and column 1.
    const std::wstring map = L"#.."
                             L"..."
                             L"#.#";
    std::srand(3);
    for (int i = 0; i < 20; ++i) {
        const quor::v_2d<int> t = Wildroam::getRandomEmptyTile(map, 3, 3, 1, 1);
        EXPECT_EQ(t.x, 2);
        EXPECT_EQ(t.y, 0);
    }
}

TEST(RandomEmptyTile, NoQualifyingTileGivesOffMapWithoutDrawing) {
    const struct {
        const char* name;
        std::wstring map;
        int w, h, ex, ey;
    } cases[] = {
        {"floor only in the player's row and column", L"#.#...#.#", 3, 3, 1, 1},
        {"walls everywhere", std::wstring(400, L'#'), 20, 20, 5, 5},
        {"creature and walls",
         L"p##"
         L"#.#"
         L"##p",
         3, 3, 1, 1},
        {"map shorter than width times height", L"####", 2, 3, 9, 9},
        {"no columns", L"", 0, 5, 0, 0},
        {"no rows", L"....", 4, 0, 9, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Peeks at the first number after seed 11, then seeds again: the rand() after the call can
        // repeat it only if the picker drew none.
        std::srand(11);
        const int next = std::rand();
        std::srand(11);
        const quor::v_2d<int> t = Wildroam::getRandomEmptyTile(c.map, c.w, c.h, c.ex, c.ey);
        EXPECT_EQ(t.x, -1);
        EXPECT_EQ(t.y, -1);
        EXPECT_EQ(std::rand(), next) << "no random number was used";
    }
}

TEST(RandomEmptyTile, AGameWithNoRoomGoesOnWithoutACreature) {
    auto g = makeGame();
    // Floor only in the player's row and column.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (x != 1 && y != 1) g->worldMap[size_t(y * 20 + x)] = L'#';
    g->frame();
    g->press(quor::Key::O);
    g->frame();
    g->frame();
    EXPECT_EQ(g->wildPos.x, -1);
    EXPECT_EQ(g->wildPos.y, -1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(g->frame());
    EXPECT_EQ(g->worldMap.find(L'p'), std::wstring::npos);
    EXPECT_EQ(g->tile(1, 1), L'.');

    // Room again: the next replacement places a creature.
    g->worldMap[size_t(10 * 20 + 10)] = L'.';
    // Request, pick and placement take a frame each. The player still stands at (1, 1), so (10,
    // 10) is the one tile that qualifies.
    g->press(quor::Key::O);
    g->frame();
    g->frame();
    g->frame();
    EXPECT_EQ(g->tile(10, 10), L'p');
}

} // namespace
