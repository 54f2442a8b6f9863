#pragma once

// What the X11 platform does with an event once Xlib has decoded it, kept
// free of X headers so it can be exercised without a display.

#include <cstdint>
#include <map>

namespace quor {

// X keysym -> Key value: the 100 pairs of FillKeyMap, fixed for the process.
extern const std::map<uint64_t, uint8_t> mapKeys;

} // namespace quor

namespace quor::x11 {

// One X event, reduced to what the engine needs.
struct Event {
    enum Kind {
        EXPOSE,    // width, height: the window's current size
        CONFIGURE, // width, height: from the event itself
        KEY_PRESS, // keysym (unshifted), keysymShifted (modifiers applied)
        KEY_RELEASE,
        BUTTON_PRESS, // button: X button number
        BUTTON_RELEASE,
        MOTION, // x, y: window pixels
        FOCUS_IN,
        FOCUS_OUT,
        CLIENT_MESSAGE, // any, whatever its type: a close request
        OTHER,
    };
    Kind kind = OTHER;
    uint64_t keysym = 0;
    uint64_t keysymShifted = 0;
    uint32_t button = 0;
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
};

// The wheel moves by this much per notch.
constexpr int32_t nWheelNotch = 120;

// Inserts the 100 keysym -> Key pairs. Existing entries are left as they are.
void FillKeyMap(std::map<uint64_t, uint8_t>& keys);

// The Key value of a keysym; NONE for keysyms the table does not know.
inline int32_t KeyOf(const std::map<uint64_t, uint8_t>& keys, uint64_t keysym) {
    const auto it = keys.find(keysym);
    return it == keys.end() ? 0 : int32_t(it->second);
}

// Hands one event to the engine's callbacks. `Engine` is the engine class (a
// template so tests can pass a recorder). Keys missing from the table drive
// the state of NONE.
template <class Engine>
void DispatchEvent(Engine& engine, const Event& e, const std::map<uint64_t, uint8_t>& keys) {
    switch (e.kind) {
    case Event::EXPOSE:
    case Event::CONFIGURE: engine.quor_UpdateWindowSize(e.width, e.height); break;
    case Event::KEY_PRESS:
    case Event::KEY_RELEASE: {
        const bool state = e.kind == Event::KEY_PRESS;
        // Both lookups always run: the unshifted symbol names the physical
        // key, the shifted one may name another (or NONE).
        engine.quor_UpdateKeyState(KeyOf(keys, e.keysym), state);
        engine.quor_UpdateKeyState(KeyOf(keys, e.keysymShifted), state);
        break;
    }
    case Event::BUTTON_PRESS:
    case Event::BUTTON_RELEASE: {
        const bool state = e.kind == Event::BUTTON_PRESS;
        // X numbers the middle button 2 and the right one 3; the wheel's
        // notches are buttons 4 and 5, and only their presses count.
        switch (e.button) {
        case 1: engine.quor_UpdateMouseState(0, state); break;
        case 2: engine.quor_UpdateMouseState(2, state); break;
        case 3: engine.quor_UpdateMouseState(1, state); break;
        case 4:
            if (state) engine.quor_UpdateMouseWheel(nWheelNotch);
            break;
        case 5:
            if (state) engine.quor_UpdateMouseWheel(-nWheelNotch);
            break;
        default: break;
        }
        break;
    }
    case Event::MOTION: engine.quor_UpdateMouse(e.x, e.y); break;
    case Event::FOCUS_IN: engine.quor_UpdateKeyFocus(true); break;
    case Event::FOCUS_OUT: engine.quor_UpdateKeyFocus(false); break;
    case Event::CLIENT_MESSAGE: engine.quor_Terminate(); break;
    case Event::OTHER: break;
    }
}

} // namespace quor::x11
