/*
 * Plays the game one update at a time, with keys and focus set by hand, and checks its state, map,
 * printed text and pixels after each. A walk takes several updates, and replacing a creature is
 * spread over three: the request, the pick that clears the old tile, and the placement. The tests
 * therefore depend on exact frame counts and times. Where a result is random, the test seeds
 * rand(), works out the outcome itself and seeds again before the game draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

using gametest::CaptureStdout;
using gametest::makeGame;
using gametest::TestGame;
using quor::Key;

TEST(WildroamStart, DefaultsNameAndFirstCreature) {
    std::srand(1);
    const int firstId = std::rand() % 151 + 1;
    std::srand(1);
    // Built after the second seeding, since the constructor itself draws. Nothing is loaded at
    // this point, hence the null sheet below.
    TestGame g;
    EXPECT_EQ(g.wildId, firstId) << "one rand() in the constructor picks the first creature";
    EXPECT_EQ(g.sAppName, "Wildroam");
    EXPECT_EQ(g.playerX, 1);
    EXPECT_EQ(g.playerY, 1);
    EXPECT_EQ(g.wildPos.x, 1);
    EXPECT_EQ(g.wildPos.y, 1);
    EXPECT_EQ(g.facing, 1);
    EXPECT_FLOAT_EQ(g.moveTime, 0.25f);
    EXPECT_FALSE(g.moving);
    EXPECT_EQ(g.respawnPending, 0);
    EXPECT_EQ(g.backgroundSheet, nullptr);
}

TEST(WildroamStart, CreateLoadsSheetsAndBuildsTheMap) {
    auto g = makeGame();
    ASSERT_EQ(g->worldMap.size(), 400u);
    const struct {
        int x, y;
        wchar_t c;
    } tiles[] = {{13, 6, L'#'}, {2, 10, L'.'}, {18, 10, L'#'}, {19, 10, L'.'},
                 {1, 1, L'.'},  {5, 8, L'#'},  {4, 12, L'#'},  {17, 11, L'#'}};
    for (const auto& t : tiles) EXPECT_EQ(g->tile(t.x, t.y), t.c) << t.x << ", " << t.y;
    // 45 walls and 355 floor tiles make up all 400, so the creature isn't on the map yet; the
    // first update puts it there.
    EXPECT_EQ(std::count(g->worldMap.begin(), g->worldMap.end(), L'#'), 45);
    EXPECT_EQ(std::count(g->worldMap.begin(), g->worldMap.end(), L'.'), 355);
    ASSERT_NE(g->backgroundSheet, nullptr);
    ASSERT_NE(g->characterSheet, nullptr);
    ASSERT_NE(g->creatureSheet, nullptr);
    EXPECT_EQ(g->creatureSheet->Size().x, 224);
    EXPECT_EQ(g->creatureSheet->Size().y, 176);
}

TEST(WildroamMove, StepTakesAQuarterSecondWithTruncatedOffsets) {
    auto g = makeGame();
    g->frame();
    EXPECT_EQ(g->tile(1, 1), L'p') << "the first creature stands on the start tile";

    // Offsets 6 and 12 (progress 0.4, 0.8), walking frames 1 and 3, then the
    // tile changes on the third frame (1.2).
    const struct {
        int offset, anim, x;
        bool moving;
    } frames[] = {{6, 1, 1, true}, {12, 3, 1, true}, {0, 0, 2, false}};
    // With a step time of 0.25, each 0.1 frame adds 0.4 of a tile: 6.4 pixels, then 12.8, both cut
    // to whole numbers. The third frame passes 1, so the tile changes and the offset returns to 0.
    g->hold(Key::D);
    for (size_t i = 0; i < std::size(frames); ++i) {
        EXPECT_TRUE(g->frame(0.1f));
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(g->moveOffset.x, frames[i].offset);
        EXPECT_EQ(g->moveOffset.y, 0);
        EXPECT_EQ(g->animFrame, frames[i].anim);
        EXPECT_EQ(g->playerX, frames[i].x);
        EXPECT_EQ(g->moving, frames[i].moving);
        // Facing and sheet row are numbered differently: right is facing 3 but row 2, left is
        // facing 2 but row 1.
        EXPECT_EQ(g->facing, 3);
        EXPECT_EQ(g->spriteRow, 2);
    }

    // Left is the creature's tile: A turns the player without a step.
    g->releaseAll();
    g->hold(Key::A);
    g->frame();
    EXPECT_EQ(g->facing, 2);
    EXPECT_EQ(g->spriteRow, 1);
    EXPECT_FALSE(g->moving);
    EXPECT_EQ(g->playerX, 2);
}

// Rounding down would give -7 and -13 here. Truncation keeps steps to the left as long as those to
// the right, which show 6 and 12.
TEST(WildroamMove, LeftwardStepTruncatesTowardZero) {
    auto g = makeGame();
    g->playerX = 5;
    g->playerY = 3;
    g->hold(Key::A);
    g->frame(0.1f);
    EXPECT_EQ(g->moveOffset.x, -6) << "-6.4 truncates toward zero";
    g->frame(0.1f);
    EXPECT_EQ(g->moveOffset.x, -12);
    g->frame(0.1f);
    EXPECT_EQ(g->playerX, 4);
}

TEST(WildroamMove, LongFrameCompletesTheStepAtOnce) {
    auto g = makeGame();
    g->hold(Key::S);
    // 0.6 / 0.25 is 2.4 tiles of progress. What lies beyond the first tile is dropped, not carried
    // into another step.
    g->frame(0.6f);
    EXPECT_EQ(g->playerY, 2) << "one tile only, however long the frame";
    EXPECT_FALSE(g->moving);
    EXPECT_EQ(g->animFrame, 0);
}

// The keys are tried in the order W, S, D, A, whatever order they were pressed in. A blocked move
// still changes the facing, and with no key held it stays at its starting value, 1 for down.
TEST(WildroamMove, FirstHeldDirectionWinsAndEdgesOnlyTurn) {
    const struct {
        const char* name;
        int x, y;
        std::vector<Key> held;
        int facing, endX, endY;
    } cases[] = {
        {"W and D go up", 5, 5, {Key::W, Key::D}, 0, 5, 4},
        {"S beats D and A", 5, 5, {Key::A, Key::D, Key::S}, 1, 5, 6},
        {"D beats A", 5, 5, {Key::A, Key::D}, 3, 6, 5},
        {"top edge", 5, 0, {Key::W}, 0, 5, 0},
        {"left edge", 0, 4, {Key::A}, 2, 0, 4},
        {"bottom edge", 7, 19, {Key::S}, 1, 7, 19},
        {"right edge", 19, 3, {Key::D}, 3, 19, 3},
        {"wall below", 13, 5, {Key::S}, 1, 13, 5},
        {"no key keeps facing", 5, 5, {}, 1, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = makeGame();
        g->playerX = c.x;
        g->playerY = c.y;
        for (Key k : c.held) g->hold(k);
        // Three frames make 0.3 seconds, just enough for one step. A fourth would start another,
        // as the keys stay held.
        for (int i = 0; i < 3; ++i) g->frame(0.1f);
        EXPECT_EQ(g->facing, c.facing);
        EXPECT_EQ(g->playerX, c.endX);
        EXPECT_EQ(g->playerY, c.endY);
    }
}

TEST(WildroamMove, FocusLossFreezesAStepAndIgnoresInput) {
    auto g = makeGame();
    g->playerX = 5;
    g->playerY = 5;
    g->hold(Key::S);
    g->frame(0.1f);
    ASSERT_EQ(g->moveOffset.y, 6);

    g->focus(false);
    // Half a second passes here, twice what a step needs, so an unchanged offset proves that the
    // time was not counted.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(g->frame(0.1f));
    EXPECT_EQ(g->moveOffset.y, 6);
    EXPECT_TRUE(g->moving);
    EXPECT_EQ(g->playerY, 5);

    g->focus(true);
    g->frame(0.1f);
    EXPECT_EQ(g->moveOffset.y, 12) << "the step resumes where it stopped";
    g->frame(0.1f);
    EXPECT_EQ(g->playerY, 6);

    // Standing without focus: held keys start nothing, Space prints nothing.
    g->focus(false);
    // S has to go, so that D is the only direction that could turn or move the player.
    g->releaseAll();
    g->hold(Key::D);
    CaptureStdout out;
    g->press(Key::SPACE);
    g->frame(0.1f);
    EXPECT_FALSE(g->moving);
    EXPECT_EQ(g->facing, 1);
    EXPECT_EQ(out.text(), "");
}

// The printed tile is the player's tile plus the facing, worked out after this frame's turn. It
// may be a wall or lie off the map, as (6, -1) does. Without a creature there, no replacement is
// asked for.
TEST(WildroamInteract, SpacePrintsTheTileInFront) {
    const struct {
        const char* name;
        int x, y;
        std::vector<Key> held;
        const char* printed;
    } cases[] = {
        {"facing down from the start", 1, 1, {}, "(1, 2)\n"},
        {"turning up at the top edge", 6, 0, {Key::W}, "(6, -1)\n"},
        {"a step starting this frame", 4, 4, {Key::D}, "(5, 4)\n"},
        {"turned toward a wall", 13, 5, {Key::S}, "(13, 6)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = makeGame();
        g->playerX = c.x;
        g->playerY = c.y;
        for (Key k : c.held) g->hold(k);
        CaptureStdout out;
        g->press(Key::SPACE);
        // So short a frame leaves a step that starts now at 0.04 of its way, and the tile in front
        // is still counted from where it began.
        g->frame(0.01f);
        EXPECT_EQ(out.text(), c.printed);
        EXPECT_EQ(g->respawnPending, 0);
    }
}

// The second frame ends at 0.8 of the step, so Space arrives while the player is between tiles. On
// the frame that starts a step it does print.
TEST(WildroamInteract, SpaceDuringAStepPrintsNothing) {
    auto g = makeGame();
    g->playerX = 4;
    g->playerY = 4;
    g->hold(Key::D);
    g->frame(0.1f);
    CaptureStdout out;
    g->press(Key::SPACE);
    g->frame(0.1f);
    EXPECT_EQ(out.text(), "");
}

TEST(WildroamInteract, CatchReplacesTheCreatureOneFrameLater) {
    auto g = makeGame();
    g->frame();
    g->hold(Key::D);
    // Takes the player to (2, 1), off the creature's tile. The A that follows only turns the
    // player, because the creature blocks the way.
    for (int i = 0; i < 3; ++i) g->frame(0.1f);
    g->releaseAll();
    g->hold(Key::A);
    g->frame(0.1f);
    ASSERT_EQ(g->playerX, 2);
    ASSERT_EQ(g->facing, 2);

    {
        CaptureStdout out;
        g->press(Key::SPACE);
        g->frame(0.1f);
        EXPECT_EQ(out.text(), "(1, 1)\n!");
    }
    // The catch only sets the request; the creature stays on the map until the next update.
    EXPECT_EQ(g->respawnPending, 1);
    EXPECT_EQ(g->tile(1, 1), L'p');

    // The id is drawn before the tile, x before y, retrying until a floor tile
    // outside the player's row and column comes up.
    std::srand(4242);
    const int id = std::rand() % 151 + 1;
    int x, y;
    // Both coordinates are drawn before the pair is judged, so a rejected pair uses up two
    // numbers. The map still shows the creature at (1, 1) here, but that can't change the outcome,
    // since row 1 is the player's row and is excluded anyway.
    do {
        x = std::rand() % 20;
        y = std::rand() % 20;
    } while (g->tile(x, y) != L'.' || x == 2 || y == 1);
    std::srand(4242);

    // With A let go the player stays at (2, 1), the position the prediction above relies on.
    g->releaseAll();
    g->frame(0.1f);
    EXPECT_EQ(g->respawnPending, 0);
    EXPECT_EQ(g->tile(1, 1), L'.');
    EXPECT_EQ(g->wildId, id);
    EXPECT_EQ(g->wildPos.x, x);
    EXPECT_EQ(g->wildPos.y, y);
    EXPECT_EQ(std::count(g->worldMap.begin(), g->worldMap.end(), L'p'), 0) << "no creature for one frame";

    g->frame(0.1f);
    EXPECT_EQ(g->tile(x, y), L'p');
    EXPECT_EQ(std::count(g->worldMap.begin(), g->worldMap.end(), L'p'), 1);
}

TEST(WildroamInteract, ReplaceKeyWorksWithoutFocus) {
    auto g = makeGame();
    g->frame();
    g->focus(false);
    g->press(Key::O);
    g->frame();
    EXPECT_EQ(g->respawnPending, 1);
    EXPECT_EQ(g->tile(1, 1), L'p');
    g->frame();
    EXPECT_EQ(g->tile(1, 1), L'.');
    // These hold for any seed: the player stands at (1, 1), so neither column 1 nor row 1 can be
    // picked.
    EXPECT_NE(g->wildPos.x, 1);
    EXPECT_NE(g->wildPos.y, 1);
    g->frame();
    EXPECT_EQ(g->tile(g->wildPos.x, g->wildPos.y), L'p');
    EXPECT_EQ(g->respawnPending, 0);
}

TEST(WildroamQuit, EscapeNeedsFocusThenReleasesSheetsAndDrawsNothing) {
    auto g = makeGame();
    g->frame();
    g->focus(false);
    g->press(Key::ESCAPE);
    // Without focus the update ignores Escape and returns true to go on. The press is cleared
    // after the frame and has to be made again below.
    EXPECT_TRUE(g->frame());
    EXPECT_NE(g->backgroundSheet, nullptr);

    g->focus(true);
    g->playerX = 10; // would move the camera if anything were drawn
    // A copy, not a reference, because the comparison at the end needs the picture from before the
    // quitting frame.
    const std::vector<quor::Pixel> before = g->screen().pixels;
    g->press(Key::ESCAPE);
    EXPECT_FALSE(g->frame());
    EXPECT_EQ(g->backgroundSheet, nullptr);
    EXPECT_EQ(g->characterSheet, nullptr);
    EXPECT_EQ(g->creatureSheet, nullptr);
    EXPECT_TRUE(g->screen().pixels == before);
}

TEST(WildroamQuit, SheetsStillHeldAreReleasedWithTheGame) {
    // A window closed by the window manager never sees Escape; the
    // leak checker of the sanitizer build watches this one.
    auto g = makeGame();
    g->frame();
    ASSERT_NE(g->creatureSheet, nullptr);
    g.reset();
}

TEST(WildroamDraw, PixelModeIsNormalAfterEveryFrame) {
    auto g = makeGame();
    g->hold(Key::D);
    // Six frames of 0.1 take in both the middle of a step and its end, and the mode must be back
    // to normal in each case.
    for (int i = 0; i < 6; ++i) {
        g->frame(0.1f);
        EXPECT_EQ(g->GetPixelMode(), quor::Pixel::NORMAL);
    }
    g->facing = 7; // no sheet row: the player is skipped
    g->releaseAll();
    g->frame(0.1f);
    EXPECT_EQ(g->GetPixelMode(), quor::Pixel::NORMAL);
}

TEST(WildroamDraw, MissingAssetsDrawBlankTiles) {
    const auto dir = std::filesystem::temp_directory_path() / "wildroam_no_assets";
    std::filesystem::create_directories(dir);
    // The directory is empty but has to exist, as the game is created from inside it. Sheets that
    // can't be loaded are still objects, with size 0, so drawing goes on without null pointers.
    auto g = makeGame(dir.string());
    ASSERT_NE(g->backgroundSheet, nullptr);
    EXPECT_EQ(g->backgroundSheet->Size().x, 0);
    // Fills the layer with a colour that is not blank, so a pixel the frame failed to overwrite
    // would show up.
    std::fill(g->screen().pixels.begin(), g->screen().pixels.end(), quor::Pixel(1, 2, 3));
    EXPECT_TRUE(g->frame());
    const auto& px = g->screen().pixels;
    EXPECT_TRUE(std::all_of(px.begin(), px.end(), [](quor::Pixel p) { return p == quor::BLANK; }));
    std::filesystem::remove_all(dir);
}

} // namespace
