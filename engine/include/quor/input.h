#pragma once

// The input record: everything the platform reports between two frames, in
// one value.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "quor/gamepad.h"
#include "quor/key.h"
#include "quor/v_2d.h"

namespace quor {

/// Where the window is and where the screen is drawn inside it, as the
/// platform's window events and the viewport fit leave it.
struct InputWindow {
    /// The window's client size in window pixels.
    v_2d<int> vWindowSize{};
    /// The window's position as the platform reports it.
    v_2d<int> vWindowPos{};
    /// Top-left of the drawn rectangle inside the window, window pixels.
    v_2d<int> vViewportPos{};
    /// Size of the drawn rectangle, window pixels.
    v_2d<int> vViewportSize{};
    /// Window pixels per screen pixel.
    v_2d<int> vPixelSize{};
    /// Whole window pixels per screen pixel (integer scaling).
    v_2d<int> vScreenPixelSize{};
    /// Every member equal.
    bool operator==(const InputWindow&) const = default;
};

/// One pad as its back end last reported it. A pad that is not connected
/// holds nothing: no button down, every axis at rest, no name.
struct InputPad {
    /// A pad has this number.
    bool bConnected = false;
    /// Each button's state, by GamepadButton value.
    std::array<bool, nGamepadButtons> bButtons{};
    /// Each axis as reported, by GamepadAxis value, before the dead zone:
    /// sticks -32768 to 32767 (+y down), triggers 0 to 32767.
    std::array<int16_t, nGamepadAxes> nAxes{};
    /// The pad's name, as its back end knows it.
    std::string sName;
    /// Every member equal.
    bool operator==(const InputPad&) const = default;
};

/// Every pad's connection, buttons and axes, by pad number.
struct InputGamepad {
    std::array<InputPad, nGamepads> pads{}; ///< Pad n at index n.
    /// Every pad equal.
    bool operator==(const InputGamepad&) const = default;
};

/// What the platform reported up to now, as one value. The platform callbacks
/// (Lumenforge::quor_Update*, quor_DropFiles) each write their own fields of
/// it; the frame loop takes it once a frame, after the event step, into what
/// the frame's queries return. A recording stores it as it stands then, and a
/// replay puts the recorded one in its place.
///
/// Keys, buttons, pointer, focus, window and pads persist from frame to frame; the
/// wheel, the dropped files and the close request last one frame.
struct InputRecord {
    /// Each key's state as last reported, by Key value.
    std::array<bool, 256> bKeys{};
    /// Mouse button states as last reported, by button number.
    std::array<bool, nMouseButtons> bButtons{};
    /// The pointer in screen pixels, clamped to the screen, as last reported.
    v_2d<int> vMousePos{};
    /// The pointer in window pixels, as last reported, not clamped.
    v_2d<int> vWindowMouse{};
    /// Wheel movement since the last frame (120 per notch, positive away from the user).
    int32_t nWheel = 0;
    /// The window has the keyboard focus.
    bool bKeyFocus = false;
    /// The pointer has been over the window.
    bool bMouseFocus = false;
    /// The window and the drawn rectangle inside it.
    InputWindow window;
    /// The window was resized while the screen follows it: the frame loop
    /// resizes the screen at the end of the frame.
    bool bResizePending = false;
    /// The platform asked the engine to stop (the window was closed,
    /// Lumenforge::quor_Terminate); the frame still finishes.
    bool bClose = false;
    /// Where the files were dropped, in screen pixels.
    v_2d<int> vDropPoint{};
    /// Files dropped since the last frame.
    std::vector<std::string> vDroppedFiles{};
    /// The pads, as last reported.
    InputGamepad gamepad{};
    /// Every field equal.
    bool operator==(const InputRecord&) const = default;
};

} // namespace quor
