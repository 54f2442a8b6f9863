#pragma once

#include "quor/key.h"

namespace quor {

// A press is reported once, on the frame the button goes down; a press and
// release both between two frames leave no trace.
inline void ApplyEdge(HWButton& state, bool& oldState, bool newState) {
    state.bPressed = false;
    state.bReleased = false;
    if (newState != oldState) {
        if (newState) {
            state.bPressed = !state.bHeld;
            state.bHeld = true;
        } else {
            state.bReleased = true;
            state.bHeld = false;
        }
    }
    oldState = newState;
}

} // namespace quor
