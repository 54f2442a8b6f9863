#pragma once

// Gamepads: the buttons and axes of a pad in the standard layout, named by
// where they sit on the pad.

#include <cstdint>

namespace quor {

/// Pads are numbered 0 to nGamepads - 1.
constexpr int nGamepads = 4;

/// A pad's buttons, by position: A is the bottom face button, B the right
/// one, X the left one and Y the top one, whatever the labels on the pad.
enum class GamepadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,  ///< The left stick pressed in.
    RightStick, ///< The right stick pressed in.
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
};

/// How many GamepadButton values there are.
constexpr int nGamepadButtons = 15;

/// A pad's axes: the sticks from -1 to 1 (x right, y down), the triggers from
/// 0 (released) to 1 (pulled all the way).
enum class GamepadAxis : uint8_t {
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
};

/// How many GamepadAxis values there are.
constexpr int nGamepadAxes = 6;

} // namespace quor
