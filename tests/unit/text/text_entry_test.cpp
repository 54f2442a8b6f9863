/*
 * Feeds key presses to an engine's text entry line and checks the text, the cursor, the submitted
 * lines and the console history. Outside the console, Enter completes the line and ends entry;
 * once ConsoleShow has been called, it sends the line as a command and entry goes on with an empty
 * line. Several tests redirect std::cout into the console's stream to read the echo, and that
 * state belongs to the whole process, so it has to be released again.
 */
#include <iostream>
#include <sstream>

#include "text_fixture.h"

namespace lftest {
namespace {

using quor::Key;

class TextEntry : public TextTest {
protected:
    // Runs even when a failed ASSERT cuts a test short, so std::cout never stays redirected for
    // the next test.
    void TearDown() override { e.ConsoleCaptureStdOut(false); }
};

TEST_F(TextEntry, KeysTypeTheirTableTextWithAndWithoutShift) {
    struct Case {
        Key key;
        bool shift;
        // An empty string marks a key that types nothing, such as TAB.
        const char* text;
    };
    const Case cases[] = {
        {Key::K1, false, "1"},    {Key::K1, true, "!"},    {Key::K2, true, "\""},         {Key::A, false, "a"},
        {Key::A, true, "A"},      {Key::NP5, true, "5"},   {Key::APOSTROPHE, false, "#"}, {Key::APOSTROPHE, true, "~"},
        {Key::TILDE, false, "'"}, {Key::TILDE, true, "@"}, {Key::BACKSLASH, false, "\\"}, {Key::BACKSLASH, true, "|"},
        {Key::SPACE, true, " "},  {Key::HASH, false, ""},  {Key::TAB, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.shift ? " shifted" : ""));
        // Starts each case from an empty line; otherwise the text of the case before would still
        // be there.
        e.TextEntryEnable(true, "");
        Type({c.key}, c.shift);
        EXPECT_EQ(e.TextEntryGetString(), c.text);
        EXPECT_EQ(e.TextEntryGetCursor(), int32_t(std::string(c.text).size()));
    }
}

// The keys are listed as 1, B, A but give "ab1": the engine's table sets the order, not the
// caller.
TEST_F(TextEntry, KeysOfOneFrameAreTypedInTableOrder) {
    e.TextEntryEnable(true, "");
    Type({Key::K1, Key::B, Key::A});
    EXPECT_EQ(e.TextEntryGetString(), "ab1");
    EXPECT_EQ(e.TextEntryGetCursor(), 3);
}

TEST_F(TextEntry, EditingAroundTheCursor) {
    e.TextEntryEnable(true, "abc");
    ASSERT_TRUE(e.IsTextEntryEnabled());
    ASSERT_EQ(e.TextEntryGetCursor(), 3);

    struct Step {
        Key key;
        const char* text;
        // Counts the characters before the cursor, so it runs from 0 to the length of the text.
        int32_t cursor;
    };
    // Each row goes on from the text and cursor the row before left. X at cursor 2 of "abc" gives
    // "abxc" with cursor 3, DEL then takes the c after the cursor, and BACK takes the x before it.
    const Step steps[] = {
        {Key::RIGHT, "abc", 3},                      // at the end already
        {Key::DEL, "abc", 3},                        // nothing after the cursor
        {Key::LEFT, "abc", 2},  {Key::X, "abxc", 3}, // typed at the cursor
        {Key::DEL, "abx", 3},   {Key::BACK, "ab", 2}, {Key::LEFT, "ab", 1},
        {Key::LEFT, "ab", 0},   {Key::LEFT, "ab", 0}, // stops at 0
        {Key::BACK, "ab", 0},                         // nothing before the cursor
        {Key::DEL, "b", 0},     {Key::RIGHT, "b", 1},
    };
    for (const Step& s : steps) {
        Type({s.key});
        EXPECT_EQ(e.TextEntryGetString(), s.text);
        EXPECT_EQ(e.TextEntryGetCursor(), s.cursor);
    }

    // Switching off keeps text and cursor.
    e.TextEntryEnable(false, "ignored");
    EXPECT_FALSE(e.IsTextEntryEnabled());
    EXPECT_EQ(e.TextEntryGetString(), "b");
    EXPECT_EQ(e.TextEntryGetCursor(), 1);
}

TEST_F(TextEntry, EnterOutsideTheConsoleCompletesAndSwitchesOff) {
    e.TextEntryEnable(true, "hell");
    // Both keys fall in one frame. Were Enter handled first, the completed line would be "hell".
    Type({Key::O, Key::ENTER}); // typed first, then completed
    EXPECT_EQ(e.completed, std::vector<std::string>{"hello"});
    EXPECT_TRUE(e.commands.empty());
    EXPECT_FALSE(e.IsTextEntryEnabled());
    EXPECT_EQ(e.TextEntryGetString(), "hello");
}

TEST_F(TextEntry, HistoryRecallsAcceptedCommands) {
    e.ConsoleShow(Key::F1, false);
    e.ConsoleCaptureStdOut(true);

    // Nothing to recall yet.
    e.TextEntryEnable(true, "x");
    // With no history, neither key may replace the typed x.
    Type({Key::UP});
    Type({Key::DOWN});
    EXPECT_EQ(e.TextEntryGetString(), "x");
    // Takes the x away, so that the first command is "p" and not "xp".
    Type({Key::BACK});

    Type({Key::P});
    Type({Key::ENTER});
    Type({Key::Q});
    Type({Key::ENTER});
    EXPECT_EQ(e.commands, (std::vector<std::string>{"p", "q"}));
    EXPECT_TRUE(e.IsTextEntryEnabled());
    EXPECT_EQ(e.TextEntryGetString(), "");
    EXPECT_EQ(e.TextEntryGetCursor(), 0);

    // The history holds p, q. UP walks from the newest to the oldest and stops there; DOWN walks
    // back and ends on an empty line past the newest.
    const struct {
        Key key;
        const char* text;
    } steps[] = {{Key::UP, "q"}, {Key::UP, "p"}, {Key::UP, "p"}, {Key::DOWN, "q"}, {Key::DOWN, ""}, {Key::DOWN, ""}};
    for (const auto& s : steps) {
        Type({s.key});
        EXPECT_EQ(e.TextEntryGetString(), s.text);
        EXPECT_EQ(e.TextEntryGetCursor(), int32_t(std::string(s.text).size()));
    }
    // Each submission was echoed to standard output, here the console's stream.
    EXPECT_EQ(e.ConsoleOut().str(), ">p\n>q\n");
}

TEST_F(TextEntry, RejectedCommandIsEchoedAndClearedButNotRemembered) {
    e.acceptCommands = false;
    e.ConsoleShow(Key::F1, false);
    e.ConsoleCaptureStdOut(true);
    // No TextEntryEnable here: showing the console is enough for keys to reach the line.
    Type({Key::L, Key::S});
    Type({Key::ENTER});
    EXPECT_EQ(e.commands, std::vector<std::string>{"ls"});
    EXPECT_TRUE(e.lsCommandHistory.empty());
    EXPECT_EQ(e.TextEntryGetString(), "");
    EXPECT_TRUE(e.IsTextEntryEnabled());
    EXPECT_EQ(e.ConsoleOut().str(), ">ls\n");
}

// A command handler may rewrite the entry line on purpose (to expand an alias,
// say): the history remembers the line as the handler left it.
class RewritingEngine : public TextEngine {
public:
    // Keeps the command as it was passed in, since the entry line holds other text afterwards.
    std::string sGiven;
    bool OnConsoleCommand(const std::string& sCommand) override {
        sGiven = sCommand;
        TextEntryEnable(true, "rewritten");
        return true;
    }
};

TEST(TextEntryHistory, KeepsTheLineAsTheHandlerLeftIt) {
    RewritingEngine e;
    ASSERT_EQ(e.Construct(256, 240, 4, 4), quor::OK);
    InstallFakes();
    e.quor_ConstructFontSheet();
    e.ConsoleShow(Key::F1, false);
    e.ConsoleCaptureStdOut(true);
    e.TextEntryEnable(true, "go");
    // Sets the key state by hand and runs a single update in place of a frame.
    e.keyboardState[Key::ENTER].bPressed = true;
    e.UpdateTextEntry();
    e.ConsoleCaptureStdOut(false);
    EXPECT_EQ(e.sGiven, "go");
    EXPECT_EQ(e.lsCommandHistory, std::list<std::string>{"rewritten"});
    // The line is cleared after the handler returns, so the handler's text does not stay in it
    // either.
    EXPECT_EQ(e.TextEntryGetString(), "");
}

TEST_F(TextEntry, CaptureAndReleaseOfStandardOutput) {
    std::streambuf* original = std::cout.rdbuf();

    // Releasing without a capture leaves standard output working.
    e.ConsoleCaptureStdOut(false);
    EXPECT_EQ(std::cout.rdbuf(), original);

    e.ConsoleCaptureStdOut(true);
    EXPECT_EQ(std::cout.rdbuf(), e.ConsoleOut().rdbuf());
    std::cout << "seen";
    // A second capture must not lose the real buffer.
    e.ConsoleCaptureStdOut(true);
    // One release undoes both captures. Had the second capture saved the console's buffer as the
    // original, std::cout would still point there.
    e.ConsoleCaptureStdOut(false);
    EXPECT_EQ(std::cout.rdbuf(), original);
    EXPECT_TRUE(std::cout.good());
    EXPECT_EQ(e.ConsoleOut().str(), "seen");
}

TEST(TextEntryCapture, DestroyingTheEngineGivesStandardOutputBack) {
    std::streambuf* original = std::cout.rdbuf();
    {
        // The scope ends the engine's life with the capture still on; std::cout must not be left
        // on a stream that died with it.
        TextEngine other;
        other.ConsoleCaptureStdOut(true);
        EXPECT_NE(std::cout.rdbuf(), original);
    }
    EXPECT_EQ(std::cout.rdbuf(), original);
}

} // namespace
} // namespace lftest
