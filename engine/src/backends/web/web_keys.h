/*
 * Turns the browser's name for a key into the engine's key by trying the patterned families first:
 * letters, digits, numpad digits and function keys, whose values are worked out by adding to the
 * family's first key. A name that fits no family is looked up in a fixed table, and one found
 * nowhere gives NONE.
 */
#pragma once

// The browser names keys by their place on the keyboard (KeyboardEvent.code:
// "KeyW", "Digit3", "ArrowUp"); this turns such a name into a quor::Key.
// Free of browser headers, so it can be checked anywhere.

#include <cstdint>
#include <string_view>

#include "quor/key.h"

namespace quor::web {

// NONE for names the engine has no key for.
inline Key KeyFromCode(std::string_view code) {
    // Takes exactly one character, so "Digit10" gives -1 and not 1; -1 also marks a non-digit,
    // since 0 is a valid digit.
    auto digit = [](std::string_view s) { return s.size() == 1 && s[0] >= '0' && s[0] <= '9' ? s[0] - '0' : -1; };
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return Key(A + (code[3] - 'A'));
    if (code.substr(0, 5) == "Digit" && digit(code.substr(5)) >= 0) return Key(K0 + digit(code.substr(5)));
    // "NumpadAdd" and the other numpad names fail the digit test here and go on to the table.
    if (code.substr(0, 6) == "Numpad" && digit(code.substr(6)) >= 0) return Key(NP0 + digit(code.substr(6)));
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        // A non-digit sets n to 99, which later digits only enlarge: "F12" gives 1 then 12, "Fx1"
        // gives 99 then 991 and is refused below.
        for (char c : code.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : 99;
        if (n >= 1 && n <= 12) return Key(F1 + n - 1);
    }
    struct Name {
        std::string_view code;
        Key key;
    };
    // Left and right modifiers share one engine key, as do both Enter keys.
    static constexpr Name names[] = {
        {"ArrowUp", UP},
        {"ArrowDown", DOWN},
        {"ArrowLeft", LEFT},
        {"ArrowRight", RIGHT},
        {"Space", SPACE},
        {"Tab", TAB},
        {"ShiftLeft", SHIFT},
        {"ShiftRight", SHIFT},
        {"ControlLeft", CTRL},
        {"ControlRight", CTRL},
        {"Insert", INS},
        {"Delete", DEL},
        {"Home", HOME},
        {"End", END},
        {"PageUp", PGUP},
        {"PageDown", PGDN},
        {"Backspace", BACK},
        {"Escape", ESCAPE},
        {"Enter", ENTER},
        {"NumpadEnter", ENTER},
        {"Pause", PAUSE},
        {"ScrollLock", SCROLL},
        {"NumpadMultiply", NP_MUL},
        {"NumpadDivide", NP_DIV},
        {"NumpadAdd", NP_ADD},
        {"NumpadSubtract", NP_SUB},
        {"NumpadDecimal", NP_DECIMAL},
        {"Period", PERIOD},
        {"Equal", EQUALS},
        {"Comma", COMMA},
        {"Minus", MINUS},
        {"Semicolon", SEMICOLON},
        {"Slash", SLASH},
        {"Backquote", TILDE},
        {"BracketLeft", LEFT_BRACKET},
        {"Backslash", BACKSLASH},
        {"BracketRight", RIGHT_BRACKET},
        {"Quote", APOSTROPHE},
        {"CapsLock", CAPS_LOCK},
    };
    for (const Name& n : names)
        if (n.code == code) return n.key;
    return NONE;
}

} // namespace quor::web
