/*
 * These tests drive the engine's text console through its whole cycle: show it, write to its
 * stream, run one update, then inspect the stored rows and the queued decals. Text written to
 * ConsoleOut() reaches vConsoleLines only in UpdateConsole(), so the tests call Frame() before
 * checking rows. The same update reads the exit key and fits the grid to the viewport, which is
 * why key presses and size changes are also set up before it.
 */
#include <iostream>

#include "text_fixture.h"

namespace lftest {
namespace {

using quor::Key;
using vf = quor::v_2d<float>;

class Console : public TextTest {
protected:
    // 1024 x 959 gives 126 columns and 55 rows; tests that don't set a viewport rely on this.
    void SetUp() override {
        TextTest::SetUp();
        e.vViewportSize = {1024, 959};
    }
    // std::cout is shared by the whole process, so capture is switched off here even when a failed
    // ASSERT leaves a test early.
    void TearDown() override { e.ConsoleCaptureStdOut(false); }

    // Emptying the queue first means the indices and counts checked afterwards belong to this one
    // update.
    void Frame() {
        Queue().clear();
        e.UpdateConsole();
    }
    std::vector<std::string> Lines() const { return e.vConsoleLines; }
};

TEST_F(Console, GeometryFollowsTheDrawnArea) {
    struct Case {
        quor::v_2d<int> viewport;
        int cols, rows;
    };
    // Margins take 2 columns and 4 rows: 1024 / 8 - 2 = 126 and 959 / 16 = 59, less 4, is 55. One
    // more pixel of height completes another row, giving 56.
    const Case cases[] = {
        {{1024, 959}, 126, 55},
        {{1024, 960}, 126, 56},
        {{853, 800}, 104, 46},
        // Too small for the margins: one cell remains, so output still has a row.
        {{100, 60}, 10, 1},
        {{12, 10}, 1, 1},
    };
    e.ConsoleShow(Key::F1, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewport.y);
        e.vViewportSize = c.viewport;
        e.ConsoleOut() << "some output that is longer than the narrowest console\nand more\n";
        Frame();
        EXPECT_EQ(e.vConsoleSize.x, c.cols);
        EXPECT_EQ(e.vConsoleSize.y, c.rows);
        EXPECT_EQ(e.vConsoleLines.size(), size_t(c.rows));
        // A cell is 8 x 16 window pixels.
        EXPECT_FLOAT_EQ(e.vConsoleCharScale.x * 8.0f * float(c.viewport.x) / 256.0f, 8.0f);
        EXPECT_FLOAT_EQ(e.vConsoleCharScale.y * 8.0f * float(c.viewport.y) / 240.0f, 16.0f);
        EXPECT_FALSE(Queue().empty());
    }
}

TEST_F(Console, OutputWrapsAndScrolls) {
    e.vViewportSize = {80, 112}; // 8 columns, 3 rows
    e.ConsoleShow(Key::F1, true);
    Frame();
    ASSERT_EQ(e.vConsoleSize.x, 8);
    ASSERT_EQ(e.vConsoleSize.y, 3);

    // Control characters, 127 and bytes from 128 are neither stored nor advance.
    e.ConsoleOut() << "abcd\tefgh\x7fij\xe9\n";
    Frame();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"abcdefgh", "ij", ""}));
    EXPECT_EQ(e.vConsoleCursor.x, 0);
    EXPECT_EQ(e.vConsoleCursor.y, 2);

    // The cursor is already on the last row, so the newline after x scrolls: "abcdefgh" drops off
    // the top and a blank row enters below.
    e.ConsoleOut() << "x\n";
    Frame();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ij", "x", ""}));
    e.ConsoleOut() << "y\nz";
    Frame();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(e.vConsoleCursor.x, 1);
    EXPECT_EQ(e.vConsoleCursor.y, 2);

    // Drained text does not pile up in the stream.
    EXPECT_EQ(e.ConsoleOut().str(), "");
}

TEST_F(Console, ClearingOrResizingEmptiesTheRows) {
    e.ConsoleShow(Key::F1, true);
    e.ConsoleOut() << "one\ntwo";
    Frame();
    ASSERT_EQ(e.vConsoleLines[1], "two");

    e.ConsoleClear();
    Frame();
    EXPECT_EQ(e.vConsoleLines, std::vector<std::string>(55));
    EXPECT_EQ(e.vConsoleCursor.x, 0);
    EXPECT_EQ(e.vConsoleCursor.y, 0);

    e.ConsoleOut() << "three";
    Frame();
    // 700 / 16 = 43, less 4, is 39 rows. The change of grid discards "three" rather than reflowing
    // it.
    e.vViewportSize = {1024, 700};
    Frame();
    EXPECT_EQ(e.vConsoleLines, std::vector<std::string>(39));
}

TEST_F(Console, DrawsBackgroundRowsCursorAndInputLine) {
    e.vViewportSize = {80, 112}; // 8 columns, 3 rows
    e.ConsoleShow(Key::F1, true);
    e.TextEntryEnable(true, "go");
    e.nTextEntryCursor = 1;
    e.ConsoleOut() << "hi";
    e.SetDecalMode(quor::DecalMode::ADDITIVE);
    Frame();

    // Background, "hi", cursor block, ">go".
    ASSERT_EQ(Queue().size(), 1u + 2u + 1u + 3u);
    const vf s = e.vConsoleCharScale;
    const quor::DecalInstance& bg = Queue()[0];
    EXPECT_EQ(bg.decal, nullptr);
    EXPECT_EQ(bg.mode, quor::DecalMode::ADDITIVE); // queued with the mode in force
    EXPECT_EQ(bg.tint, (std::vector<quor::Pixel>{quor::PixelF(0, 0, 0.5f, 0.5f), quor::PixelF(0, 0, 0.25f, 0.5f),
                                                 quor::PixelF(0, 0, 0.25f, 0.5f), quor::PixelF(0, 0, 0.25f, 0.5f)}));
    ExpectFloatEq(bg.pos[0], {-1.0f, 1.0f});
    ExpectFloatEq(bg.pos[2], {1.0f, -1.0f});

    // Starts at 1 because the background is queued before the switch to NORMAL.
    for (size_t k = 1; k < Queue().size(); k++) EXPECT_EQ(Queue()[k].mode, quor::DecalMode::NORMAL);
    EXPECT_EQ(e.nDecalMode, quor::DecalMode::NORMAL); // not restored

    // Row 0 starts one cell in and one cell down.
    const quor::DecalInstance& h = Queue()[1];
    EXPECT_EQ(h.tint[0], quor::WHITE);
    ExpectNear(h.pos[0], Ndc(8.0f * s.x, 8.0f * s.y), 1e-3f);

    // The cursor block sits on the last row, two cells plus the cursor in.
    const quor::DecalInstance& cursor = Queue()[3];
    EXPECT_EQ(cursor.decal, nullptr);
    EXPECT_EQ(cursor.tint[0], quor::DARK_CYAN);
    // Three cells across are the margin, the prompt sign and nTextEntryCursor = 1. Three down are
    // the one-cell top margin plus rows 0 and 1.
    ExpectFloatEq(cursor.pos[0], Ndc(3.0f * s.x * 8.0f, 3.0f * s.y * 8.0f));
    ExpectFloatEq(cursor.pos[2], Ndc(3.0f * s.x * 8.0f + 8.0f * s.x, 3.0f * s.y * 8.0f + 8.0f * s.y));

    const quor::DecalInstance& prompt = Queue()[4];
    EXPECT_EQ(prompt.decal, e.FontDecal());
    EXPECT_EQ(prompt.tint[0], quor::YELLOW);
    ExpectNear(prompt.pos[0], Ndc(8.0f * s.x, 3.0f * s.y * 8.0f), 1e-3f);
}

TEST_F(Console, ExitKeyClosesWithoutDrawing) {
    e.ConsoleShow(Key::F2, true);
    ASSERT_TRUE(e.IsConsoleShowing());
    ASSERT_TRUE(e.IsTextEntryEnabled());
    ASSERT_TRUE(e.bConsoleSuspendTime);

    PressKeys({Key::F2});
    Frame();
    EXPECT_FALSE(e.IsConsoleShowing());
    EXPECT_FALSE(e.IsTextEntryEnabled());
    EXPECT_FALSE(e.bConsoleSuspendTime);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(Console, ThePressThatOpensItDoesNotCloseIt) {
    PressKeys({Key::F1});
    e.ConsoleShow(Key::F1, false);
    // Opening the console turns the key's press into a release, so the update in Frame() finds no
    // new press of the exit key.
    EXPECT_FALSE(e.GetKey(Key::F1).bPressed);
    EXPECT_FALSE(e.GetKey(Key::F1).bHeld);
    EXPECT_TRUE(e.GetKey(Key::F1).bReleased);
    Frame();
    EXPECT_TRUE(e.IsConsoleShowing());
    EXPECT_FALSE(e.bConsoleSuspendTime);

    // Showing again changes nothing.
    e.TextEntryEnable(true, "kept");
    // Asks for time to be suspended, unlike the first call, so a second opening that took effect
    // would show in the flag as well as in the text.
    e.ConsoleShow(Key::F3, true);
    EXPECT_EQ(e.TextEntryGetString(), "kept");
    EXPECT_FALSE(e.bConsoleSuspendTime);
}

TEST_F(Console, CapturedStandardOutputShowsInTheConsole) {
    e.ConsoleShow(Key::F1, true);
    e.ConsoleCaptureStdOut(true);
    std::cout << "from cout\n";
    Frame();
    EXPECT_EQ(e.vConsoleLines[0], "from cout");
    e.ConsoleCaptureStdOut(false);
    EXPECT_NE(std::cout.rdbuf(), e.ConsoleOut().rdbuf());
}

} // namespace
} // namespace lftest
