/*
 * Passes the browser's physical key codes, such as KeyA, to web::KeyFromCode and compares the key
 * returned. Known codes and codes that must give NONE share one table and one loop.
 */
#include <gtest/gtest.h>

#include "backends/web/web_keys.h"

namespace {

TEST(WebKeys, PlacesOnTheKeyboardBecomeTheDesktopsKeys) {
    using namespace quor;
    const struct {
        const char* code;
        Key key;
    } cases[] = {
        {"KeyA", A},
        {"KeyW", W},
        {"KeyZ", Z},
        {"Digit0", K0},
        {"Digit9", K9},
        {"F1", F1},
        {"F12", F12},
        {"Numpad7", NP7},
        {"ArrowLeft", LEFT},
        {"Space", SPACE},
        {"ShiftRight", SHIFT},
        {"Enter", ENTER},
        {"NumpadEnter", ENTER},
        {"Escape", ESCAPE},
        {"Quote", APOSTROPHE},
        {"CapsLock", CAPS_LOCK},
        // Names the engine has no key for, and near misses.
        {"", NONE},
        {"Keya", NONE},
        {"KeyAB", NONE},
        {"F13", NONE},
        {"F0", NONE},
        {"Digit", NONE},
        {"AudioVolumeUp", NONE},
        {"Fn", NONE},
    };
    // A failed row doesn't stop the loop, so one run shows each mismatch, labelled with its code
    // string.
    for (const auto& c : cases) EXPECT_EQ(web::KeyFromCode(c.code), c.key) << c.code;
}

} // namespace
