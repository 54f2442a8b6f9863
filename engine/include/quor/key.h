#pragma once

#include <cstdint>

namespace quor {

/// Keyboard keys, as GetKey takes them. The values index the engine's 256-entry
/// key-state arrays and stay as they are. A key is named by the unshifted symbol
/// on it, so Shift+A is A (with SHIFT held). The names are short and live
/// directly in namespace quor (`quor::S`, `quor::UP`): `using namespace quor`
/// makes them clash with a program's own names such as a class `S`, so write
/// them qualified. Keys the window system reports but this table lacks (media keys, for
/// one) all report as NONE.
enum Key : int32_t {
    NONE = 0,      ///< No key; also every key the table does not know.
    A,             ///< Letter key A.
    B,             ///< Letter key B.
    C,             ///< Letter key C.
    D,             ///< Letter key D.
    E,             ///< Letter key E.
    F,             ///< Letter key F.
    G,             ///< Letter key G.
    H,             ///< Letter key H.
    I,             ///< Letter key I.
    J,             ///< Letter key J.
    K,             ///< Letter key K.
    L,             ///< Letter key L.
    M,             ///< Letter key M.
    N,             ///< Letter key N.
    O,             ///< Letter key O.
    P,             ///< Letter key P.
    Q,             ///< Letter key Q.
    R,             ///< Letter key R.
    S,             ///< Letter key S.
    T,             ///< Letter key T.
    U,             ///< Letter key U.
    V,             ///< Letter key V.
    W,             ///< Letter key W.
    X,             ///< Letter key X.
    Y,             ///< Letter key Y.
    Z,             ///< Letter key Z.
    K0,            ///< Digit 0 of the main keyboard (not the keypad).
    K1,            ///< Digit 1 of the main keyboard (not the keypad).
    K2,            ///< Digit 2 of the main keyboard (not the keypad).
    K3,            ///< Digit 3 of the main keyboard (not the keypad).
    K4,            ///< Digit 4 of the main keyboard (not the keypad).
    K5,            ///< Digit 5 of the main keyboard (not the keypad).
    K6,            ///< Digit 6 of the main keyboard (not the keypad).
    K7,            ///< Digit 7 of the main keyboard (not the keypad).
    K8,            ///< Digit 8 of the main keyboard (not the keypad).
    K9,            ///< Digit 9 of the main keyboard (not the keypad).
    F1,            ///< Function key F1.
    F2,            ///< Function key F2.
    F3,            ///< Function key F3.
    F4,            ///< Function key F4.
    F5,            ///< Function key F5.
    F6,            ///< Function key F6.
    F7,            ///< Function key F7.
    F8,            ///< Function key F8.
    F9,            ///< Function key F9.
    F10,           ///< Function key F10.
    F11,           ///< Function key F11.
    F12,           ///< Function key F12.
    UP,            ///< Cursor up.
    DOWN,          ///< Cursor down.
    LEFT,          ///< Cursor left.
    RIGHT,         ///< Cursor right.
    SPACE,         ///< Space bar.
    TAB,           ///< Tab.
    SHIFT,         ///< Either Shift key.
    CTRL,          ///< Either Control key.
    INS,           ///< Insert.
    DEL,           ///< Delete.
    HOME,          ///< Home.
    END,           ///< End.
    PGUP,          ///< Page Up.
    PGDN,          ///< Page Down.
    BACK,          ///< Backspace.
    ESCAPE,        ///< Escape.
    RETURN,        ///< Never reported on Linux: Return arrives as ENTER. Kept for its value.
    ENTER,         ///< Return, keypad Enter and Linefeed.
    PAUSE,         ///< Pause.
    SCROLL,        ///< Scroll Lock.
    NP0,           ///< Keypad 0.
    NP1,           ///< Keypad 1.
    NP2,           ///< Keypad 2.
    NP3,           ///< Keypad 3.
    NP4,           ///< Keypad 4.
    NP5,           ///< Keypad 5.
    NP6,           ///< Keypad 6.
    NP7,           ///< Keypad 7.
    NP8,           ///< Keypad 8.
    NP9,           ///< Keypad 9.
    NP_MUL,        ///< Keypad *.
    NP_DIV,        ///< Keypad /.
    NP_ADD,        ///< Keypad +.
    NP_SUB,        ///< Keypad -.
    NP_DECIMAL,    ///< Keypad decimal point.
    PERIOD,        ///< Full stop (.).
    EQUALS,        ///< Equals sign (=).
    COMMA,         ///< Comma (,).
    MINUS,         ///< Minus (-).
    SEMICOLON,     ///< Semicolon (;).
    SLASH,         ///< Slash (/).
    TILDE,         ///< Tilde (~); on most layouts reported only together with Shift.
    LEFT_BRACKET,  ///< Left bracket ([).
    BACKSLASH,     ///< Backslash.
    RIGHT_BRACKET, ///< Right bracket (]).
    APOSTROPHE,    ///< Apostrophe (').
    HASH,          ///< Number sign (#).
    CAPS_LOCK,     ///< Caps Lock; the highest value, 96.
};

static_assert(Key::ESCAPE == 64 && Key::CAPS_LOCK == 96, "key values are part of the interface");

/// Mouse button indices for GetMouse. Indices 3 and 4 are extra buttons that
/// the Linux platform never reports; the wheel is GetMouseWheel, not a button.
namespace Mouse {
constexpr uint32_t LEFT = 0;   ///< Left button (X button 1).
constexpr uint32_t RIGHT = 1;  ///< Right button (X button 3).
constexpr uint32_t MIDDLE = 2; ///< Middle button or wheel press (X button 2).
} // namespace Mouse

/// Number of mouse buttons the engine tracks; GetMouse takes indices below it.
constexpr uint32_t nMouseButtons = 5;

/// One key's or mouse button's state for the current frame, as GetKey and
/// GetMouse return it. The state is taken once at the start of each frame, so
/// it stays the same for the whole of OnUserUpdate. A press and release that
/// both fall between two frames leave no trace.
struct HWButton {
    bool bPressed = false;  ///< Went down since the previous frame: true in exactly one frame per press.
    bool bReleased = false; ///< Went up since the previous frame: true in exactly one frame per release.
    bool bHeld = false;     ///< Is down, from the frame of the press to the frame before the release.
};

} // namespace quor
