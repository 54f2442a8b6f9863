#pragma once

// What the Win32 platform does with a window message once it is decoded,
// kept free of <windows.h> so the rules can be checked without a window.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quor::win32 {

// Scan code -> Key value. A scan code is the make code of the key, with 0xE000
// added for the extended keys (the arrows, the block above them, keypad Enter
// and Divide, the right-hand Control).
extern const std::map<uint32_t, uint8_t> mapScanCodes;

// Inserts the scan code -> Key pairs. Existing entries are left as they are.
void FillScanCodeMap(std::map<uint32_t, uint8_t>& keys);

// The scan code of a key message's lParam: bits 16-23, with bit 24 the
// extended flag.
constexpr uint32_t ScanCodeOf(int64_t lParam) {
    const uint32_t code = uint32_t(lParam >> 16) & 0xFFu;
    return (lParam & (int64_t(1) << 24)) != 0 ? 0xE000u | code : code;
}

// The Key value of a scan code; NONE for codes the table does not know.
inline int32_t KeyOfScanCode(const std::map<uint32_t, uint8_t>& keys, uint32_t code) {
    const auto it = keys.find(code);
    return it == keys.end() ? 0 : int32_t(it->second);
}

// One window message, reduced to what the engine needs.
struct Event {
    enum Kind {
        SIZE,        // width, height: the client area
        KEY,         // code: scan code; state
        BUTTON,      // button: engine index 0..4; state
        WHEEL,       // delta: as Windows gives it, 120 a notch
        MOTION,      // x, y: client pixels
        MOUSE_FOCUS, // state: the pointer entered (true) or left
        KEY_FOCUS,   // state
        CLOSE,
        DROP, // x, y, files
        OTHER,
    };
    Kind kind = OTHER;
    uint32_t code = 0;
    int32_t button = 0;
    bool state = false;
    int32_t delta = 0;
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
    std::vector<std::string> files;
};

// Hands one event to the engine's callbacks. `Engine` is the engine class (a
// template so tests can pass a recorder).
template <class Engine>
void DispatchEvent(Engine& engine, const Event& e, const std::map<uint32_t, uint8_t>& keys) {
    switch (e.kind) {
    case Event::SIZE:
        // A minimised window has no client area: keep the last real size.
        if (e.width > 0 && e.height > 0) engine.quor_UpdateWindowSize(e.width, e.height);
        break;
    case Event::KEY: engine.quor_UpdateKeyState(KeyOfScanCode(keys, e.code), e.state); break;
    case Event::BUTTON: engine.quor_UpdateMouseState(e.button, e.state); break;
    case Event::WHEEL: engine.quor_UpdateMouseWheel(e.delta); break;
    case Event::MOTION: engine.quor_UpdateMouse(e.x, e.y); break;
    case Event::MOUSE_FOCUS: engine.quor_UpdateMouseFocus(e.state); break;
    case Event::KEY_FOCUS: engine.quor_UpdateKeyFocus(e.state); break;
    case Event::CLOSE: engine.quor_Terminate(); break;
    case Event::DROP: engine.quor_DropFiles(e.x, e.y, e.files); break;
    case Event::OTHER: break;
    }
}

} // namespace quor::win32
