#!/usr/bin/env bash
# The Windows build's tests under Wine:
#
#   bash tests/windows/run.sh WINDOWS_BUILD NATIVE_BUILD
#
# WINDOWS_BUILD is the cross build (cmake --toolchain cmake/mingw-w64.cmake),
# NATIVE_BUILD a Linux build of this tree with its window-test tools (xshot).
# A fresh Wine prefix is made once, inside WINDOWS_BUILD; then the unit tests
# run with no display, the committed Linux recording replays in
# wildroam-replay.exe, and, under a private Xvfb, wildroam.exe is played with
# both renderers, a program's title, icon and full screen are checked, the
# game runs without its sheets, and the game from the zip runs from another
# folder. LF_WINDOWS_TESTS=PATTERN runs only the
# tests/windows/PATTERN_test.sh scripts after the unit tests.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "$1" && pwd)"
native="$(cd "$2" && pwd)"

export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
# No browser engine or .NET for a prefix that runs our programs only.
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One server for every program of the run (each would otherwise start its own).
wineserver -p
# Made with the tests' screen, which Wine notes in the prefix: one made
# without a display would hold windows to a 1024 x 768 desktop.
bash "$src/tests/tools/xvfb-session.sh" wine wineboot -i >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT

# Test machines have no sound card. Every program here gets ALSA's null sink
# as its default device, so the sound goes through XAudio2 as on a PC with
# speakers; the sound test points it at a file instead, and one test takes
# every device away.
alsa_null="$build/alsa-null.conf"
{ cat /usr/share/alsa/alsa.conf; echo 'pcm.!default { type null }'; } >"$alsa_null"
export ALSA_CONFIG_PATH="$alsa_null"

failed=0
step() { # NAME CMD..: runs CMD, says how it went
    local name="$1"
    shift
    if "$@"; then echo "windows: $name: ok"; else echo "windows: $name: FAILED" >&2; failed=1; fi
}

# Unit tests, headless.
for exe in "$build"/tests/test_*.exe; do
    log="$build/tests/$(basename "$exe" .exe).log"
    step "$(basename "$exe")" bash -c 'cd "$1" && env -u DISPLAY timeout 600 wine "$2" >"$3" 2>&1 || { tail -n 30 "$3" >&2; exit 1; }' \
        _ "$build/tests" "$exe" "$log"
done

# The programs as the window tests start them: the game from wine.
mkdir -p "$build/wine"
for exe in "$build"/game/wildroam{,-record,-replay}.exe "$build/tests/programs/window_requests.exe"; do
    program="$build/wine/$(basename "$exe" .exe)"
    printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$exe" >"$program"
    chmod +x "$program"
done

for test in "$src"/tests/windows/${LF_WINDOWS_TESTS:-*}_test.sh; do
    step "$(basename "$test" .sh)" env LF_SOURCE_DIR="$src" LF_BINARY_DIR="$native" LF_WINDOWS_DIR="$build" \
        bash "$test"
done

exit "$failed"
