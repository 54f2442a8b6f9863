// Text entry (an editable line fed by the frame's key edges) and the console
// overlay built on it.

#include <algorithm>
#include <iostream>

#include "quor/engine.h"
#include "text/text_entry.h"

namespace quor {

namespace text {

std::vector<std::tuple<Key, std::string, std::string>> KeyboardLayout() {
    std::vector<std::tuple<Key, std::string, std::string>> layout;
    layout.reserve(63);
    for (int k = 0; k < 26; k++)
        layout.emplace_back(Key(Key::A + k), std::string(1, char('a' + k)), std::string(1, char('A' + k)));
    const char* shiftedDigits = ")!\"#$%^&*(";
    for (int k = 0; k < 10; k++)
        layout.emplace_back(Key(Key::K0 + k), std::string(1, char('0' + k)), std::string(1, shiftedDigits[k]));
    for (int k = 0; k < 10; k++)
        layout.emplace_back(Key(Key::NP0 + k), std::string(1, char('0' + k)), std::string(1, char('0' + k)));
    const std::tuple<Key, const char*, const char*> rest[] = {
        {Key::NP_MUL, "*", "*"},        {Key::NP_DIV, "/", "/"},       {Key::NP_ADD, "+", "+"},
        {Key::NP_SUB, "-", "-"},        {Key::NP_DECIMAL, ".", "."},   {Key::PERIOD, ".", ">"},
        {Key::EQUALS, "=", "+"},        {Key::COMMA, ",", "<"},        {Key::MINUS, "-", "_"},
        {Key::SPACE, " ", " "},         {Key::SEMICOLON, ";", ":"},    {Key::SLASH, "/", "?"},
        {Key::TILDE, "'", "@"},         {Key::LEFT_BRACKET, "[", "{"}, {Key::BACKSLASH, "\\", "|"},
        {Key::RIGHT_BRACKET, "]", "}"}, {Key::APOSTROPHE, "#", "~"},
    };
    for (const auto& [key, plain, shifted] : rest) layout.emplace_back(key, plain, shifted);
    return layout;
}

} // namespace text

void Lumenforge::TextEntryEnable(bool bEnable, const std::string& sText) {
    if (bEnable) {
        sTextEntry = sText;
        nTextEntryCursor = int32_t(sTextEntry.size());
        bTextEntryEnabled = true;
    } else {
        // The text stays readable after entry ends.
        bTextEntryEnabled = false;
    }
}

std::string Lumenforge::TextEntryGetString() const { return sTextEntry; }

int32_t Lumenforge::TextEntryGetCursor() const { return nTextEntryCursor; }

bool Lumenforge::IsTextEntryEnabled() const { return bTextEntryEnabled; }

void Lumenforge::UpdateTextEntry() {
    // The key map comes with the font, which before Start may not exist yet.
    quor_PrepareFontSheet();
    auto pressed = [this](Key k) { return keyboardState[k].bPressed; };

    // Keys pressed in the same frame are typed in table order.
    const bool shift = keyboardState[Key::SHIFT].bHeld;
    for (const auto& [key, plain, shifted] : vKeyboardMap) {
        if (!pressed(key)) continue;
        const std::string& text = shift ? shifted : plain;
        sTextEntry.insert(size_t(nTextEntryCursor), text);
        nTextEntryCursor += int32_t(text.size());
    }

    const int32_t length = int32_t(sTextEntry.size());
    if (pressed(Key::LEFT)) nTextEntryCursor = std::max(0, nTextEntryCursor - 1);
    if (pressed(Key::RIGHT)) nTextEntryCursor = std::min(length, nTextEntryCursor + 1);
    if (pressed(Key::BACK) && nTextEntryCursor > 0) {
        sTextEntry.erase(size_t(nTextEntryCursor - 1), 1);
        nTextEntryCursor = std::max(0, nTextEntryCursor - 1);
    }
    if (pressed(Key::DEL) && nTextEntryCursor < int32_t(sTextEntry.size()))
        sTextEntry.erase(size_t(nTextEntryCursor), 1);

    if (pressed(Key::UP) && !lsCommandHistory.empty()) {
        if (itCommandHistory != lsCommandHistory.begin()) --itCommandHistory;
        sTextEntry = *itCommandHistory;
        nTextEntryCursor = int32_t(sTextEntry.size());
    }
    if (pressed(Key::DOWN) && !lsCommandHistory.empty() && itCommandHistory != lsCommandHistory.end()) {
        ++itCommandHistory;
        if (itCommandHistory == lsCommandHistory.end()) {
            sTextEntry.clear();
            nTextEntryCursor = 0;
        } else {
            sTextEntry = *itCommandHistory;
            nTextEntryCursor = int32_t(sTextEntry.size());
        }
    }

    if (pressed(Key::ENTER)) {
        if (bConsoleShowing) {
            // Echoed through standard output so it lands in the console when captured.
            std::cout << '>' << sTextEntry << '\n';
            // The handler may rewrite the entry line; history keeps the line it leaves.
            if (OnConsoleCommand(sTextEntry)) {
                lsCommandHistory.push_back(sTextEntry);
                itCommandHistory = lsCommandHistory.end();
            }
            sTextEntry.clear();
            nTextEntryCursor = 0;
        } else {
            OnTextEntryComplete(sTextEntry);
            TextEntryEnable(false, "");
        }
    }
}

void Lumenforge::ConsoleShow(const Key& keyExit, bool bSuspendTime) {
    if (bConsoleShowing) return;
    bConsoleShowing = true;
    bConsoleSuspendTime = bSuspendTime;
    TextEntryEnable(true, "");
    keyConsoleExit = keyExit;
    // The press that opened the console must not close it again this frame.
    keyboardState[keyConsoleExit].bHeld = false;
    keyboardState[keyConsoleExit].bPressed = false;
    keyboardState[keyConsoleExit].bReleased = true;
}

bool Lumenforge::IsConsoleShowing() const { return bConsoleShowing; }

void Lumenforge::ConsoleClear() { vConsoleLines.clear(); }

std::stringstream& Lumenforge::ConsoleOut() { return ssConsoleOutput; }

void Lumenforge::ConsoleCaptureStdOut(bool bCapture) {
    if (bCapture) {
        // Capturing again would save the console's own buffer over the real
        // one, and standard output could never be given back.
        if (pSavedStdOutBuffer == nullptr) pSavedStdOutBuffer = std::cout.rdbuf(ssConsoleOutput.rdbuf());
    } else if (pSavedStdOutBuffer != nullptr) {
        // Without an earlier capture there is nothing to give back; a null
        // buffer would silently swallow all further output.
        std::cout.rdbuf(pSavedStdOutBuffer);
        pSavedStdOutBuffer = nullptr;
    }
}

void Lumenforge::UpdateConsole() {
    if (keyboardState[keyConsoleExit].bPressed) {
        TextEntryEnable(false, "");
        bConsoleSuspendTime = false;
        bConsoleShowing = false;
        return;
    }

    // One cell is 8 x 16 window pixels whatever the engine's pixel size.
    vConsoleCharScale = v_2d<float>{1.0f, 2.0f} / (v_2d<float>(vViewportSize) * vInvScreenSize);
    vConsoleSize = vViewportSize / v_2d<int>{8, 16} - v_2d<int>{2, 4};
    // A drawn area too small for the margins still gets one cell, so output
    // always has a row to go to.
    vConsoleSize.x = std::max(vConsoleSize.x, 1);
    vConsoleSize.y = std::max(vConsoleSize.y, 1);
    const int32_t cols = vConsoleSize.x;
    const int32_t rows = vConsoleSize.y;

    if (size_t(rows) != vConsoleLines.size()) {
        vConsoleCursor = {0, 0};
        vConsoleLines.assign(size_t(rows), std::string());
    }

    std::streambuf* output = ssConsoleOutput.rdbuf();
    bool drained = false;
    for (auto ch = output->sbumpc(); ch != std::char_traits<char>::eof(); ch = output->sbumpc()) {
        drained = true;
        const int32_t c = ch; // 0 to 255: bytes above 126 are not shown
        if (c >= 32 && c <= 126) {
            vConsoleLines[size_t(vConsoleCursor.y)].push_back(char(c));
            vConsoleCursor.x++;
        }
        // Also wraps when the columns shrank below the cursor.
        if (c == '\n' || vConsoleCursor.x >= cols) {
            vConsoleCursor.y++;
            vConsoleCursor.x = 0;
        }
        if (vConsoleCursor.y >= rows) {
            vConsoleCursor.y = rows - 1;
            // Scroll by one; the oldest row's storage is reused for the new one.
            std::rotate(vConsoleLines.begin(), vConsoleLines.begin() + 1, vConsoleLines.end());
            vConsoleLines.back().clear();
        }
    }
    // Drained text would otherwise stay in the stream for the life of the program.
    if (drained) ssConsoleOutput.str(std::string());

    GradientFillRectDecal({0.0f, 0.0f}, v_2d<float>(vScreenSize), PixelF(0.0f, 0.0f, 0.5f, 0.5f),
                          PixelF(0.0f, 0.0f, 0.25f, 0.5f), PixelF(0.0f, 0.0f, 0.25f, 0.5f),
                          PixelF(0.0f, 0.0f, 0.25f, 0.5f));
    nDecalMode = DecalMode::NORMAL;

    for (int32_t i = 0; i < rows; i++)
        DrawStringDecal(v_2d<float>{1.0f, float(1 + i)} * vConsoleCharScale * 8.0f, vConsoleLines[size_t(i)], WHITE,
                        vConsoleCharScale);

    FillRectDecal(v_2d<float>{float(nTextEntryCursor + 2), float(rows)} * vConsoleCharScale * 8.0f,
                  v_2d<float>{8.0f, 8.0f} * vConsoleCharScale, DARK_CYAN);
    DrawStringDecal(v_2d<float>{1.0f, float(rows)} * vConsoleCharScale * 8.0f, ">" + sTextEntry, YELLOW,
                    vConsoleCharScale);
}

} // namespace quor
