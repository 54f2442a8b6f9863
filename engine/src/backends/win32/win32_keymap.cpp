#include "backends/win32/win32_events.h"
#include "quor/key.h"

namespace quor::win32 {

void FillScanCodeMap(std::map<uint32_t, uint8_t>& keys) {
    auto put = [&keys](uint32_t code, Key k) { keys.insert({code, uint8_t(k)}); };
    constexpr uint32_t ext = 0xE000;

    // The letters by their place on the keyboard, row by row.
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const uint32_t firsts[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i] != '\0'; ++i) put(firsts[r] + uint32_t(i), Key(Key::A + (rows[r][i] - 'A')));
    // 1..9 then 0 along the top row.
    for (int i = 0; i < 9; ++i) put(0x02 + uint32_t(i), Key(Key::K1 + i));
    put(0x0B, Key::K0);
    for (int i = 0; i < 10; ++i) put(0x3B + uint32_t(i), Key(Key::F1 + i));
    put(0x57, Key::F11);
    put(0x58, Key::F12);

    put(ext | 0x48, Key::UP);
    put(ext | 0x50, Key::DOWN);
    put(ext | 0x4B, Key::LEFT);
    put(ext | 0x4D, Key::RIGHT);
    put(0x39, Key::SPACE);
    put(0x0F, Key::TAB);
    put(0x2A, Key::SHIFT);
    put(0x36, Key::SHIFT);
    put(0x1D, Key::CTRL);
    put(ext | 0x1D, Key::CTRL);
    put(ext | 0x52, Key::INS);
    put(ext | 0x53, Key::DEL);
    put(ext | 0x47, Key::HOME);
    put(ext | 0x4F, Key::END);
    put(ext | 0x49, Key::PGUP);
    put(ext | 0x51, Key::PGDN);
    put(0x0E, Key::BACK);
    put(0x01, Key::ESCAPE);
    // Both Enter keys are ENTER, as on X11; nothing reports RETURN.
    put(0x1C, Key::ENTER);
    put(ext | 0x1C, Key::ENTER);
    // Windows gives Pause the make code Num Lock has on the keyboard, and
    // Num Lock that code as an extended key.
    put(0x45, Key::PAUSE);
    put(0x46, Key::SCROLL);

    // The keypad by position, whatever Num Lock says.
    const uint32_t padDigits[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    for (int i = 0; i < 10; ++i) put(padDigits[i], Key(Key::NP0 + i));
    put(0x37, Key::NP_MUL);
    put(ext | 0x35, Key::NP_DIV);
    put(0x4E, Key::NP_ADD);
    put(0x4A, Key::NP_SUB);
    put(0x53, Key::NP_DECIMAL);

    put(0x34, Key::PERIOD);
    put(0x0D, Key::EQUALS);
    put(0x33, Key::COMMA);
    put(0x0C, Key::MINUS);
    put(0x27, Key::SEMICOLON);
    put(0x35, Key::SLASH);
    put(0x29, Key::TILDE);
    put(0x1A, Key::LEFT_BRACKET);
    put(0x2B, Key::BACKSLASH);
    put(0x1B, Key::RIGHT_BRACKET);
    put(0x28, Key::APOSTROPHE);
    // The key left of Z on ISO keyboards carries # or \ by layout.
    put(0x56, Key::HASH);
    put(0x3A, Key::CAPS_LOCK);
}

namespace {
std::map<uint32_t, uint8_t> Filled() {
    std::map<uint32_t, uint8_t> keys;
    FillScanCodeMap(keys);
    return keys;
}
} // namespace

const std::map<uint32_t, uint8_t> mapScanCodes = Filled();

} // namespace quor::win32
