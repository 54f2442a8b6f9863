#!/usr/bin/env bash
# The game started where there is no assets folder: the window opens with the
# game's title, every tile is blank, the game runs and answers keys, and the
# window's close button ends it with status 0 (and, in the sanitizer build,
# with nothing leaked: the sheets it holds are released however it stops).
# Each missing sheet and sound is named once on stderr.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"

# LF_GAME: another build of the game (the Windows one under Wine).
game="${LF_GAME:-$LF_BINARY_DIR/game/wildroam}"
xshot="$LF_BINARY_DIR/tests/tools/xshot"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/wildroam_session.sh"

mkdir "$work/empty"
cd "$work/empty"
lf_start_wildroam "$game" "$out" "$err" || fail "the game's window did not appear or took no focus"

# Blank tiles: nothing but black, sampled all over the 1024 x 960 window.
black() { lf_sample_wildroam "$window" "$work/got" && ! grep -qv ' 000000$' "$work/got"; }
lf_wait 30 black || { head -n 5 "$work/got" >&2; fail "the window should be blank without the sheets"; }

# Still playing: Space reports the tile below the player's start.
printed() { grep -qxF "(1, 2)" "$out"; }
xdotool keydown space
lf_wait 20 printed || { xdotool keyup space; fail "Space printed no '(1, 2)'"; }
xdotool keyup space
kill -0 "$pid" 2>/dev/null || fail "the game stopped"

lf_expect_close "$window"
cmp -s <(printf '(1, 2)\n') "$out" || fail "unexpected standard output"
# One line on stderr for each sheet, naming it and the cause.
for sheet in ./assets/background.png ./assets/characters.png ./assets/tamling/tamling151.png; do
    grep -qxF "cannot load image \"$sheet\": no such file" "$work/err" || { cat "$work/err" >&2; fail "no line for $sheet on stderr"; }
done
# And one for each sound: the game runs on without them, silent.
for sound in step bump catch release tune; do
    file="./assets/sounds/$sound.wav"
    [ "$(grep -cE "^cannot [a-z ]+ \"$file\": no such file\$" "$work/err")" -eq 1 ] ||
        { cat "$work/err" >&2; fail "not one line for $file on stderr"; }
done
echo "game_no_assets: ok"
