#pragma once

// What a page's pad shows (its buttons and axes, as the Gamepad API lists
// them) turned into the engine's buttons and axes. Free of browser headers,
// so it can be checked anywhere.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "gamepad/gamepad_device.h"

namespace quor::web {

// One pad in one frame, as the page lists it.
struct PadView {
    // The browser knows the pad and lists it in its standard layout.
    bool bStandard = false;
    int nButtons = 0;
    const int* pPressed = nullptr;   // per button: pressed
    const double* pValues = nullptr; // per button: 0 to 1 (how far a trigger is in)
    int nAxes = 0;
    const double* pAxes = nullptr; // -1 to 1, +y down
};

// The standard layout's button for each GamepadButton; the triggers are its
// buttons 6 and 7, read as axes.
inline constexpr int nStandardButton[nGamepadButtons] = {
    0,  // A
    1,  // B
    2,  // X
    3,  // Y
    8,  // Back
    16, // Guide
    9,  // Start
    10, // LeftStick
    11, // RightStick
    4,  // LeftShoulder
    5,  // RightShoulder
    12, // DPadUp
    13, // DPadDown
    14, // DPadLeft
    15, // DPadRight
};

// An axis or a trigger as the sink takes it; what is not a number reads 0.
inline int16_t PadValue(double v) {
    if (!(v == v)) return 0;
    return int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

// Reports every button and axis of pad nId. A pad the browser does not know
// has no layout to rely on: its first two axes are nearly always the left
// stick and its first buttons the face buttons, so those are read as the left
// stick and A, B, X, Y, and the rest reads released and centred.
inline void ReportPad(int32_t nId, const PadView& pad, GamepadSink& sink) {
    auto pressed = [&](int slot) { return slot < pad.nButtons && pad.pPressed[slot] != 0; };
    auto axis = [&](int slot) { return slot < pad.nAxes ? PadValue(pad.pAxes[slot]) : int16_t(0); };
    auto trigger = [&](int slot) {
        return pad.bStandard && slot < pad.nButtons ? PadValue(pad.pValues[slot]) : int16_t(0);
    };
    for (int b = 0; b < nGamepadButtons; ++b) {
        const bool bRead = pad.bStandard || b <= int(GamepadButton::Y);
        sink.PadButton(nId, GamepadButton(b), bRead && pressed(nStandardButton[b]));
    }
    for (int a = 0; a < 4; ++a) sink.PadAxis(nId, GamepadAxis(a), pad.bStandard || a < 2 ? axis(a) : int16_t(0));
    sink.PadAxis(nId, GamepadAxis::LeftTrigger, trigger(6));
    sink.PadAxis(nId, GamepadAxis::RightTrigger, trigger(7));
}

// The page's places for pads, followed from frame to frame: each place's pad
// is reported added when it comes, removed when it goes, and removed and
// added again when another pad takes the place between two frames (the name
// or the layout changed). Ids given to the sink are the places.
class PadPlaces {
public:
    static constexpr int nPlaces = 16;
    // Names are kept to this many bytes (the page's own limit).
    static constexpr size_t nNameBytes = 63;

    // What place i shows this frame: sName null when it has no pad.
    void See(int i, const char* sName, const PadView& pad, GamepadSink& sink) {
        if (i < 0 || i >= nPlaces) return;
        Place& p = places[size_t(i)];
        const bool bSame =
            sName && p.bKnown && p.bStandard == pad.bStandard && std::strncmp(p.sName.data(), sName, nNameBytes) == 0;
        if (p.bKnown && !bSame) {
            sink.PadRemoved(i);
            p.bKnown = false;
        }
        if (!sName) return;
        if (!p.bKnown) {
            p.bKnown = true;
            p.bStandard = pad.bStandard;
            std::strncpy(p.sName.data(), sName, nNameBytes);
            p.sName.back() = '\0';
            sink.PadAdded(i, std::string(p.sName.data()));
        }
        ReportPad(i, pad, sink);
    }
    // Every place forgotten, with no report.
    void Clear() { places = {}; }

private:
    struct Place {
        bool bKnown = false;
        bool bStandard = false;
        std::array<char, nNameBytes + 1> sName{};
    };
    std::array<Place, nPlaces> places{};
};

} // namespace quor::web
