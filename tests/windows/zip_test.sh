#!/usr/bin/env bash
# Wildroam-windows.zip as a player gets it: made by the one command, unpacked
# into a folder whose name has a space, and wildroam.exe started from another
# folder. It finds its sheets and sounds beside it (no missing-file line, a
# drawn picture), prints the start tile for Space and ends with Escape.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
xshot="$LF_BINARY_DIR/tests/tools/xshot"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/wildroam_session.sh"

LF_WINDOWS_BUILD="$LF_WINDOWS_DIR" bash "$LF_SOURCE_DIR/scripts/windows-zip.sh" "$work/Wildroam-windows.zip" >/dev/null ||
    fail "the zip was not made"
unzip -q "$work/Wildroam-windows.zip" -d "$work/My Games"
folder="$work/My Games/Wildroam"
for file in wildroam.exe wildroam-record.exe wildroam-replay.exe assets/background.png assets/sounds/tune.wav LICENSE.txt; do
    [ -f "$folder/$file" ] || fail "no $file in the zip"
done

mkdir "$work/elsewhere"
cd "$work/elsewhere"
printf '#!/bin/sh\nexec wine "%s" "$@"\n' "$folder/wildroam.exe" >"$work/game"
chmod +x "$work/game"
lf_start_wildroam "$work/game" "$out" "$err" || fail "the unpacked game's window did not appear"

# The sheets drawn: most of the window is not black (without them all of it is).
drawn() {
    lf_sample_wildroam "$window" "$work/got" &&
        [ "$(grep -cv ' 000000$' "$work/got")" -gt "$(($(wc -l <"$work/got") / 2))" ]
}
lf_wait 30 drawn || fail "the window shows no sheets: $(grep -cv ' 000000$' "$work/got") of $(wc -l <"$work/got") points drawn"

printed() { grep -qxF "(1, 2)" "$out"; }
xdotool keydown space
lf_wait 20 printed || { xdotool keyup space; fail "Space printed no '(1, 2)'"; }
xdotool keyup space
status=0
lf_quit_wildroam || status=$?
[ "$status" -eq 0 ] || fail "Escape ended the game with status $status"
cmp -s <(printf '(1, 2)\n') "$out" || fail "unexpected standard output"
[ ! -s "$err" ] || fail "the unpacked game should find every file it loads"
echo "zip: the unpacked game runs from another folder"
