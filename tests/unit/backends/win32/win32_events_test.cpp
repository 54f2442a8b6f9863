// The scan-code table and the message-to-callback rules of the Win32
// platform, exercised without a window.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "backends/win32/win32_events.h"
#include "quor/key.h"

namespace {

using quor::Key;
using quor::win32::Event;

TEST(Win32ScanCodes, MapEveryKeyButReturnByItsPlaceOnTheKeyboard) {
    const auto& m = quor::win32::mapScanCodes;
    struct Case {
        // An extended key is written as 0xE000 plus its make code, the form ScanCodeOf returns.
        // That keeps keys sharing a make code apart: 0x53 is the keypad's decimal point, 0xE053 is
        // Delete.
        uint32_t code;
        Key key;
    };
    // Set 1 make codes; 0xE0.. marks the extended keys.
    const Case cases[] = {
        {0x1E, Key::A},
        {0x30, Key::B},
        {0x2E, Key::C},
        {0x20, Key::D},
        {0x12, Key::E},
        {0x13, Key::R},
        {0x1F, Key::S},
        {0x11, Key::W},
        {0x10, Key::Q},
        {0x2C, Key::Z},
        {0x32, Key::M},
        {0x19, Key::P},
        {0x26, Key::L},
        {0x0B, Key::K0},
        {0x02, Key::K1},
        {0x0A, Key::K9},
        {0x3B, Key::F1},
        {0x44, Key::F10},
        {0x57, Key::F11},
        {0x58, Key::F12},
        {0xE048, Key::UP},
        {0xE050, Key::DOWN},
        {0xE04B, Key::LEFT},
        {0xE04D, Key::RIGHT},
        {0x39, Key::SPACE},
        {0x0F, Key::TAB},
        {0x2A, Key::SHIFT},
        {0x36, Key::SHIFT},
        {0x1D, Key::CTRL},
        {0xE01D, Key::CTRL},
        {0xE052, Key::INS},
        {0xE053, Key::DEL},
        {0xE047, Key::HOME},
        {0xE04F, Key::END},
        {0xE049, Key::PGUP},
        {0xE051, Key::PGDN},
        {0x0E, Key::BACK},
        {0x01, Key::ESCAPE},
        {0x1C, Key::ENTER},
        {0xE01C, Key::ENTER},
        {0x45, Key::PAUSE},
        {0x46, Key::SCROLL},
        {0x52, Key::NP0},
        {0x4F, Key::NP1},
        {0x4C, Key::NP5},
        {0x49, Key::NP9},
        {0x37, Key::NP_MUL},
        {0xE035, Key::NP_DIV},
        {0x4E, Key::NP_ADD},
        {0x4A, Key::NP_SUB},
        {0x53, Key::NP_DECIMAL},
        {0x34, Key::PERIOD},
        {0x0D, Key::EQUALS},
        {0x33, Key::COMMA},
        {0x0C, Key::MINUS},
        {0x27, Key::SEMICOLON},
        {0x35, Key::SLASH},
        {0x29, Key::TILDE},
        {0x1A, Key::LEFT_BRACKET},
        {0x2B, Key::BACKSLASH},
        {0x1B, Key::RIGHT_BRACKET},
        {0x28, Key::APOSTROPHE},
        {0x56, Key::HASH},
        {0x3A, Key::CAPS_LOCK},
        // Num Lock, the Windows keys and the media keys are not in the table.
        {0xE045, Key::NONE},
        {0xE05B, Key::NONE},
        {0xE022, Key::NONE},
        {0x38, Key::NONE},
    };
    // Goes through KeyOfScanCode instead of reading the table, because the last rows are codes the
    // table doesn't hold, and the lookup must turn those into NONE.
    for (const Case& c : cases)
        EXPECT_EQ(quor::win32::KeyOfScanCode(m, c.code), int32_t(c.key)) << "scan code 0x" << std::hex << c.code;

    // Every key from A to CAPS_LOCK is reachable, RETURN never (ENTER is
    // both Enter keys, as on X11).
    std::set<int> reached;
    // Collects keys, not codes. The set folds keys with several codes into one, as with 0x2A and
    // 0x36, which both give SHIFT, so each count below is 0 or 1.
    for (const auto& [code, key] : m) reached.insert(key);
    // Walks the enum by number, so it covers just the keys numbered from A to CAPS_LOCK. A key
    // numbered after CAPS_LOCK would go unchecked until this bound moves.
    for (int k = Key::A; k <= Key::CAPS_LOCK; ++k)
        EXPECT_EQ(reached.count(k), k == Key::RETURN ? 0u : 1u) << "key " << k;
}

TEST(Win32ScanCodes, TakeTheCodeAndTheExtendedFlagFromTheMessage) {
    // lParam: repeat count in bits 0-15, scan code in 16-23, extended in 24,
    // previous state and transition above.
    EXPECT_EQ(quor::win32::ScanCodeOf(0x001E0001), 0x1Eu);
    // Bits 16-23 hold 0x48 and bit 24 is set, so the result is 0xE048, the Up arrow. The last line
    // has the same code with bit 24 clear and must stay 0x48.
    EXPECT_EQ(quor::win32::ScanCodeOf(0x01480001), 0xE048u);
    // Here bits 30 and 31 are set too, as in a key-up message. They must not leak into the code,
    // or a release would look up a different key than its press and leave that key held down.
    EXPECT_EQ(quor::win32::ScanCodeOf(int64_t(0xC1480001)), 0xE048u);
    EXPECT_EQ(quor::win32::ScanCodeOf(0x00480001), 0x48u);
}

// Stands in for the engine: remembers each callback as a line of text.
struct Recorder {
    std::vector<std::string> calls;
    void Add(const std::string& s) { calls.push_back(s); }
    void quor_UpdateWindowSize(int32_t x, int32_t y) { Add("size " + std::to_string(x) + " " + std::to_string(y)); }
    // std::to_string turns the bool into 1 or 0, so D pressed reads "key 4 1" and D released "key
    // 4 0".
    void quor_UpdateKeyState(int32_t k, bool s) { Add("key " + std::to_string(k) + " " + std::to_string(s)); }
    void quor_UpdateMouseState(int32_t b, bool s) { Add("button " + std::to_string(b) + " " + std::to_string(s)); }
    void quor_UpdateMouseWheel(int32_t d) { Add("wheel " + std::to_string(d)); }
    void quor_UpdateMouse(int32_t x, int32_t y) { Add("mouse " + std::to_string(x) + " " + std::to_string(y)); }
    void quor_UpdateMouseFocus(bool s) { Add("mouse focus " + std::to_string(s)); }
    void quor_UpdateKeyFocus(bool s) { Add("key focus " + std::to_string(s)); }
    void quor_Terminate() { Add("terminate"); }
    // Joins the position and the names in list order into one line, so a drop of several files
    // still counts as a single callback.
    void quor_DropFiles(int32_t x, int32_t y, const std::vector<std::string>& files) {
        std::string s = "drop " + std::to_string(x) + " " + std::to_string(y);
        for (const std::string& f : files) s += " " + f;
        Add(s);
    }
};

// Sets the kind alone; the other fields keep Event's defaults. The MOUSE_FOCUS event below relies
// on this, as its expected 0 is the default state.
Event Make(Event::Kind kind) {
    Event e;
    e.kind = kind;
    return e;
}

// Sends one run of events through one recorder, so the order of the callbacks is checked along
// with their values.
TEST(Win32Events, ReachTheEngineAsTheX11OnesDo) {
    std::vector<Event> events;
    Event e = Make(Event::SIZE);
    e.width = 1024, e.height = 960;
    events.push_back(e);
    // push_back stored a copy, so e can be changed and reused. This zero size must produce no
    // callback: the expected list has just the one "size" line.
    e.width = 0, e.height = 0; // minimised: no client area
    events.push_back(e);
    e = Make(Event::KEY);
    e.code = 0x20, e.state = true;
    events.push_back(e);
    e.code = 0xE05B; // a key the table lacks drives NONE
    events.push_back(e);
    e.code = 0x20, e.state = false;
    events.push_back(e);
    e = Make(Event::BUTTON);
    e.button = 1, e.state = true;
    events.push_back(e);
    e = Make(Event::WHEEL);
    e.delta = -240; // two notches at once
    events.push_back(e);
    e = Make(Event::MOTION);
    // A position left of the client area is passed on as it is, negative and not clamped to 0.
    e.x = -3, e.y = 700;
    events.push_back(e);
    e = Make(Event::MOUSE_FOCUS);
    events.push_back(e);
    e = Make(Event::KEY_FOCUS);
    e.state = true;
    events.push_back(e);
    e = Make(Event::DROP);
    // The second name is given as UTF-8 bytes and must arrive byte for byte. The first has a space
    // in it and must stay one name.
    e.x = 5, e.y = 6, e.files = {"C:\\a b.png", "\xc3\xa9.wav"};
    events.push_back(e);
    events.push_back(Make(Event::OTHER));
    events.push_back(Make(Event::CLOSE));

    Recorder r;
    // Recorder shares no base class with the engine; DispatchEvent works on it because it has the
    // callbacks by name. A callback newly used there needs a counterpart in Recorder.
    for (const Event& ev : events) quor::win32::DispatchEvent(r, ev, quor::win32::mapScanCodes);
    const std::vector<std::string> want = {
        "size 1024 960", "key 4 1",      "key 0 1",       "key 4 0",     "button 1 1",
        "wheel -240",    "mouse -3 700", "mouse focus 0", "key focus 1", "drop 5 6 C:\\a b.png \xc3\xa9.wav",
        "terminate",
    };
    // Thirteen events give eleven lines, because the zero size and OTHER call nothing. Comparing
    // whole vectors also catches an extra or misplaced callback.
    EXPECT_EQ(r.calls, want);
}

} // namespace
