#pragma once

#include <cstdint>

namespace quor {

// Keyboard keys. The values index the engine's 256-entry key-state arrays.
enum Key : int32_t {
    NONE = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    K0, K1, K2, K3, K4, K5, K6, K7, K8, K9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    UP, DOWN, LEFT, RIGHT,
    SPACE, TAB, SHIFT, CTRL, INS, DEL, HOME, END, PGUP, PGDN,
    BACK, ESCAPE, RETURN, ENTER, PAUSE, SCROLL,
    NP0, NP1, NP2, NP3, NP4, NP5, NP6, NP7, NP8, NP9,
    NP_MUL, NP_DIV, NP_ADD, NP_SUB, NP_DECIMAL, PERIOD,
    EQUALS, COMMA, MINUS,
    SEMICOLON, SLASH, TILDE, LEFT_BRACKET, BACKSLASH, RIGHT_BRACKET, APOSTROPHE, HASH,
    CAPS_LOCK,
};

static_assert(Key::ESCAPE == 64 && Key::CAPS_LOCK == 96, "key values are part of the interface");

namespace Mouse {
constexpr uint32_t LEFT = 0;
constexpr uint32_t RIGHT = 1;
constexpr uint32_t MIDDLE = 2;
} // namespace Mouse

constexpr uint32_t nMouseButtons = 5;

// One key's or mouse button's state for the current frame.
struct HWButton {
    bool bPressed = false;  // went down since the previous frame
    bool bReleased = false; // went up since the previous frame
    bool bHeld = false;     // is down
};

} // namespace quor
