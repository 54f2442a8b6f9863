/*
 * Builds the table that turns X keysyms into the engine's Key values. FillKeyMap inserts the pairs
 * into a map it is given, and mapKeys is the constant copy filled once at static initialisation.
 * Event dispatch looks up each key event's unshifted and shifted keysym there, so a Key may be
 * reached through either.
 */
#include <X11/X.h>
#include <X11/keysym.h>

#include "backends/x11/x11_events.h"
#include "quor/key.h"

namespace quor::x11 {

void FillKeyMap(std::map<uint64_t, uint8_t>& keys) {
    // Key values must fit in 8 bits; HandleSystemEvent also indexes a 256-entry array with them.
    auto put = [&keys](uint64_t sym, Key k) { keys.insert({sym, uint8_t(k)}); };

    put(NoSymbol, Key::NONE);

    // Only the lower-case letters: an upper-case keysym is Shift's doing and
    // maps to NONE through the second lookup.
    for (int i = 0; i < 26; ++i) put(XK_a + i, Key(Key::A + i));
    // Relies on both sides being consecutive: i = 9 pairs XK_9 with K0 + 9.
    for (int i = 0; i < 10; ++i) put(XK_0 + i, Key(Key::K0 + i));
    for (int i = 0; i < 12; ++i) put(XK_F1 + i, Key(Key::F1 + i));

    put(XK_Up, Key::UP);
    put(XK_Down, Key::DOWN);
    put(XK_Left, Key::LEFT);
    put(XK_Right, Key::RIGHT);
    put(XK_space, Key::SPACE);
    put(XK_Tab, Key::TAB);
    put(XK_Shift_L, Key::SHIFT);
    put(XK_Shift_R, Key::SHIFT);
    put(XK_Control_L, Key::CTRL);
    put(XK_Control_R, Key::CTRL);
    put(XK_Insert, Key::INS);
    put(XK_Delete, Key::DEL);
    put(XK_Home, Key::HOME);
    put(XK_End, Key::END);
    put(XK_Page_Up, Key::PGUP);
    put(XK_Page_Down, Key::PGDN);
    put(XK_BackSpace, Key::BACK);
    put(XK_Escape, Key::ESCAPE);
    // Nothing produces RETURN here: every enter-like key is ENTER.
    put(XK_KP_Enter, Key::ENTER);
    put(XK_Return, Key::ENTER);
    put(XK_Linefeed, Key::ENTER);
    put(XK_Pause, Key::PAUSE);
    put(XK_Scroll_Lock, Key::SCROLL);

    // On common layouts these digits come from the shifted lookup with Num Lock on; unshifted, the
    // key gives a symbol such as XK_KP_Home, which has no entry.
    for (int i = 0; i < 10; ++i) put(XK_KP_0 + i, Key(Key::NP0 + i));
    put(XK_KP_Multiply, Key::NP_MUL);
    put(XK_KP_Divide, Key::NP_DIV);
    put(XK_KP_Add, Key::NP_ADD);
    put(XK_KP_Subtract, Key::NP_SUB);
    put(XK_KP_Decimal, Key::NP_DECIMAL);

    put(XK_period, Key::PERIOD);
    put(XK_equal, Key::EQUALS);
    put(XK_comma, Key::COMMA);
    put(XK_minus, Key::MINUS);
    put(XK_semicolon, Key::SEMICOLON);
    put(XK_slash, Key::SLASH);
    put(XK_asciitilde, Key::TILDE);
    put(XK_bracketleft, Key::LEFT_BRACKET);
    put(XK_backslash, Key::BACKSLASH);
    put(XK_bracketright, Key::RIGHT_BRACKET);
    put(XK_apostrophe, Key::APOSTROPHE);
    // On a US layout, Shift+3 drives K3 through the unshifted lookup and HASH through this one.
    put(XK_numbersign, Key::HASH);
    put(XK_Caps_Lock, Key::CAPS_LOCK);
}

} // namespace quor::x11

namespace quor {

const std::map<uint64_t, uint8_t> mapKeys = [] {
    std::map<uint64_t, uint8_t> keys;
    x11::FillKeyMap(keys);
    return keys;
}();

} // namespace quor
