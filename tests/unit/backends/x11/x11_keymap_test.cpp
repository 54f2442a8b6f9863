// The keysym table and the event-to-callback mapping of the X11 platform,
// exercised without a display.

#include <gtest/gtest.h>
// Only the keysym constants: X.h's macros (None, Bool) would clash with gtest.
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <map>
#include <string>
#include <vector>

#include "backends/x11/x11_events.h"
#include "quor/key.h"

namespace {

using quor::Key;
using quor::x11::Event;

// Gives each caller its own table, filled from empty, so a test can't be affected by what another
// did to its copy.
std::map<uint64_t, uint8_t> FilledMap() {
    std::map<uint64_t, uint8_t> m;
    quor::x11::FillKeyMap(m);
    return m;
}

TEST(X11KeyMap, HasTheHundredEntriesAndRefillingChangesNothing) {
    auto m = FilledMap();
    EXPECT_EQ(m.size(), 100u);
    const auto before = m;
    // The second fill runs on a table that is already full. Comparing with the copy catches
    // changed values as well as added entries, which a check of the size alone would miss.
    quor::x11::FillKeyMap(m);
    EXPECT_EQ(m, before);
}

TEST(X11KeyMap, MapsKeysymsToKeys) {
    const auto m = FilledMap();
    struct Case {
        uint64_t keysym;
        Key key;
    };
    // Several keysyms may share a key, as Return, KP_Enter and Linefeed all give ENTER. NoSymbol
    // has an entry of its own, so it counts towards the hundred.
    const Case cases[] = {
        {0 /* NoSymbol */, Key::NONE},
        {XK_a, Key::A},
        {XK_m, Key::M},
        {XK_z, Key::Z},
        {XK_0, Key::K0},
        {XK_5, Key::K5},
        {XK_9, Key::K9},
        {XK_F1, Key::F1},
        {XK_F12, Key::F12},
        {XK_Up, Key::UP},
        {XK_Down, Key::DOWN},
        {XK_Left, Key::LEFT},
        {XK_Right, Key::RIGHT},
        {XK_space, Key::SPACE},
        {XK_Tab, Key::TAB},
        {XK_Shift_L, Key::SHIFT},
        {XK_Shift_R, Key::SHIFT},
        {XK_Control_L, Key::CTRL},
        {XK_Control_R, Key::CTRL},
        {XK_Insert, Key::INS},
        {XK_Delete, Key::DEL},
        {XK_Home, Key::HOME},
        {XK_End, Key::END},
        {XK_Prior, Key::PGUP},
        {XK_Next, Key::PGDN},
        {XK_BackSpace, Key::BACK},
        {XK_Escape, Key::ESCAPE},
        {XK_Return, Key::ENTER},
        {XK_KP_Enter, Key::ENTER},
        {XK_Linefeed, Key::ENTER},
        {XK_Pause, Key::PAUSE},
        {XK_Scroll_Lock, Key::SCROLL},
        {XK_KP_0, Key::NP0},
        {XK_KP_9, Key::NP9},
        {XK_KP_Multiply, Key::NP_MUL},
        {XK_KP_Divide, Key::NP_DIV},
        {XK_KP_Add, Key::NP_ADD},
        {XK_KP_Subtract, Key::NP_SUB},
        {XK_KP_Decimal, Key::NP_DECIMAL},
        {XK_period, Key::PERIOD},
        {XK_equal, Key::EQUALS},
        {XK_comma, Key::COMMA},
        {XK_minus, Key::MINUS},
        {XK_semicolon, Key::SEMICOLON},
        {XK_slash, Key::SLASH},
        {XK_asciitilde, Key::TILDE},
        {XK_bracketleft, Key::LEFT_BRACKET},
        {XK_backslash, Key::BACKSLASH},
        {XK_bracketright, Key::RIGHT_BRACKET},
        {XK_apostrophe, Key::APOSTROPHE},
        {XK_numbersign, Key::HASH},
        {XK_Caps_Lock, Key::CAPS_LOCK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("keysym 0x" + std::to_string(c.keysym));
        auto it = m.find(c.keysym);
        // Stops the test when the keysym is missing, since the next line would otherwise
        // dereference end().
        ASSERT_NE(it, m.end());
        EXPECT_EQ(it->second, uint8_t(c.key));
    }
}

TEST(X11KeyMap, LeavesUpperCaseOutAndNeverProducesReturn) {
    const auto m = FilledMap();
    // The capitals' keysyms are consecutive, so a plain count covers all 26. Their absence is why
    // the shifted half of a Shift+A event comes out as NONE in the dispatch tests below.
    for (uint64_t sym = XK_A; sym <= XK_Z; ++sym) EXPECT_EQ(m.count(sym), 0u) << sym;
    // Looks at every entry's value, so RETURN can't slip in under an unexpected keysym. The Return
    // key itself maps to ENTER.
    for (const auto& [sym, key] : m) EXPECT_NE(key, uint8_t(Key::RETURN)) << sym;
}

// Stands in for the engine: remembers each callback as a line of text.
struct Recorder {
    std::vector<std::string> calls;
    void quor_UpdateWindowSize(int32_t x, int32_t y) { Add("size " + std::to_string(x) + " " + std::to_string(y)); }
    // The wording must match what Key_ builds, or every key case below fails on its text alone.
    void quor_UpdateKeyState(int32_t key, bool s) { Add("key " + std::to_string(key) + (s ? " down" : " up")); }
    void quor_UpdateMouseState(int32_t b, bool s) { Add("button " + std::to_string(b) + (s ? " down" : " up")); }
    void quor_UpdateMouseWheel(int32_t d) { Add("wheel " + std::to_string(d)); }
    void quor_UpdateMouse(int32_t x, int32_t y) { Add("mouse " + std::to_string(x) + " " + std::to_string(y)); }
    void quor_UpdateKeyFocus(bool s) { Add(s ? "focus in" : "focus out"); }
    void quor_Terminate() { Add("terminate"); }
    void Add(std::string s) { calls.push_back(std::move(s)); }
};

Event Make(Event::Kind kind) {
    Event e;
    e.kind = kind;
    return e;
}
// A key event carries two keysyms, the plain one and the one with Shift applied. DispatchEvent
// looks up both, so tests must set both: XK_a with XK_A, or XK_d twice when the two are to agree.
Event KeyEvent(Event::Kind kind, uint64_t sym, uint64_t shifted) {
    Event e = Make(kind);
    e.keysym = sym;
    e.keysymShifted = shifted;
    return e;
}
Event Button(Event::Kind kind, uint32_t b) {
    Event e = Make(kind);
    e.button = b;
    return e;
}
// Serves EXPOSE and CONFIGURE alike, as both report the window's size through the same callback.
Event Sized(Event::Kind kind, int32_t w, int32_t h) {
    Event e = Make(kind);
    e.width = w;
    e.height = h;
    return e;
}
Event Motion(int32_t x, int32_t y) {
    Event e = Make(Event::MOTION);
    e.x = x;
    e.y = y;
    return e;
}

// Builds the line Recorder writes for a key callback, so cases can name keys instead of numbers:
// Key_(Key::NONE, false) is "key 0 up".
std::string Key_(Key k, bool down) { return "key " + std::to_string(int(k)) + (down ? " down" : " up"); }

TEST(X11Events, ReachTheEngineCallbacks) {
    struct Case {
        const char* name;
        Event event;
        std::vector<std::string> expected;
    };
    // Each key event makes two callbacks, plain keysym first, then shifted. Shift+A therefore
    // gives A down and then NONE down, as XK_A isn't in the table. X buttons 1, 2 and 3 become 0,
    // 2 and 1. Buttons 4 and 5 are the wheel: a press gives 120 or -120 and the release gives
    // nothing, so one notch is counted once. Higher buttons are dropped.
    const Case cases[] = {
        {"expose", Sized(Event::EXPOSE, 1024, 960), {"size 1024 960"}},
        {"configure", Sized(Event::CONFIGURE, 800, 600), {"size 800 600"}},
        {"d pressed", KeyEvent(Event::KEY_PRESS, XK_d, XK_d), {Key_(Key::D, true), Key_(Key::D, true)}},
        {"d released", KeyEvent(Event::KEY_RELEASE, XK_d, XK_d), {Key_(Key::D, false), Key_(Key::D, false)}},
        {"shift+a", KeyEvent(Event::KEY_PRESS, XK_a, XK_A), {Key_(Key::A, true), Key_(Key::NONE, true)}},
        {"shift+a up", KeyEvent(Event::KEY_RELEASE, XK_a, XK_A), {Key_(Key::A, false), Key_(Key::NONE, false)}},
        {"keypad enter",
         KeyEvent(Event::KEY_PRESS, XK_KP_Enter, XK_KP_Enter),
         {Key_(Key::ENTER, true), Key_(Key::ENTER, true)}},
        {"button 1", Button(Event::BUTTON_PRESS, 1), {"button 0 down"}},
        {"button 2", Button(Event::BUTTON_PRESS, 2), {"button 2 down"}},
        {"button 3", Button(Event::BUTTON_PRESS, 3), {"button 1 down"}},
        {"wheel up", Button(Event::BUTTON_PRESS, 4), {"wheel 120"}},
        {"wheel down", Button(Event::BUTTON_PRESS, 5), {"wheel -120"}},
        {"button 6", Button(Event::BUTTON_PRESS, 6), {}},
        {"button 1 up", Button(Event::BUTTON_RELEASE, 1), {"button 0 up"}},
        {"button 2 up", Button(Event::BUTTON_RELEASE, 2), {"button 2 up"}},
        {"button 3 up", Button(Event::BUTTON_RELEASE, 3), {"button 1 up"}},
        {"wheel up released", Button(Event::BUTTON_RELEASE, 4), {}},
        {"wheel down released", Button(Event::BUTTON_RELEASE, 5), {}},
        {"button 9 up", Button(Event::BUTTON_RELEASE, 9), {}},
        {"motion", Motion(600, 480), {"mouse 600 480"}},
        {"focus in", Make(Event::FOCUS_IN), {"focus in"}},
        {"focus out", Make(Event::FOCUS_OUT), {"focus out"}},
        {"client message", Make(Event::CLIENT_MESSAGE), {"terminate"}},
        {"other", Make(Event::OTHER), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table and recorder for each case, so the calls compared come from this one event.
        auto keys = FilledMap();
        Recorder r;
        quor::x11::DispatchEvent(r, c.event, keys);
        EXPECT_EQ(r.calls, c.expected);
    }
}

TEST(X11Events, KeysMissingFromTheTableDriveNoneAndLeaveTheTableAlone) {
    // The table is const, so dispatching has to look keys up without inserting the missing ones,
    // as operator[] on a map would.
    const auto keys = FilledMap();
    Recorder r;
    quor::x11::DispatchEvent(r, KeyEvent(Event::KEY_PRESS, XF86XK_AudioPlay, XF86XK_AudioPlay), keys);
    quor::x11::DispatchEvent(r, KeyEvent(Event::KEY_RELEASE, XF86XK_AudioPlay, XF86XK_AudioPlay), keys);
    quor::x11::DispatchEvent(r, KeyEvent(Event::KEY_PRESS, XK_q, XK_Q), keys);
    // Three events give six lines, two for each. The media key has no entry under either keysym,
    // so its press and release both report NONE twice; Q is found by its plain keysym and missed
    // by its shifted one.
    EXPECT_EQ(r.calls, (std::vector<std::string>{Key_(Key::NONE, true), Key_(Key::NONE, true), Key_(Key::NONE, false),
                                                 Key_(Key::NONE, false), Key_(Key::Q, true), Key_(Key::NONE, true)}));
}

// Compares every keysym and key of the shared table, which must already be filled when the test
// body runs; the test doesn't fill it itself.
TEST(X11KeyMap, TheBackEndsTableIsTheFilledOne) { EXPECT_EQ(quor::mapKeys, FilledMap()); }

} // namespace
