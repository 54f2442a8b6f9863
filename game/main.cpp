#include "wildroam.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

// Started from a command prompt, a shortcut or another program, the game still
// finds the assets/ unpacked beside it: it starts in its own folder when that
// holds them (as a double click does), and in the folder it was given when not.
static void StartBesideAssets() {
    std::wstring path(MAX_PATH, L'\0');
    DWORD n = 0;
    while ((n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()))) == path.size())
        path.resize(path.size() * 2);
    if (n == 0) return;
    path.resize(path.find_last_of(L"\\/", n) + 1);
    const DWORD attributes = GetFileAttributesW((path + L"assets").c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        SetCurrentDirectoryW(path.c_str());
}
#endif

int main() {
#ifdef _WIN32
    StartBesideAssets();
#endif
    Wildroam game;
    if (game.Construct(256, 240, 4, 4, false, false, false, false) == quor::FAIL) return 1;
    // Start fails when no window can be opened (no display); that is no success.
    if (game.Start() != quor::OK) return 1;
    return 0;
}
