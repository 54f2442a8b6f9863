#!/usr/bin/env bash
# Wildroam in a real X server, played with a pad: SDL's virtual joystick in
# the game's own process walks one tile on the d-pad, turns on the stick,
# catches with A and sends the next creature away with B. Standard output
# must be what the same play with the keyboard prints, and the catch must
# reach the pad as a rumble.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/wildroam_session.sh"

program="$LF_BINARY_DIR/tests/programs/wildroam_pad"
[ -x "$program" ] || { echo "game_pad: skipped, built without gamepads"; exit 0; }

cd "$LF_SOURCE_DIR"
lf_start_wildroam "$program" "$out" "$err" || fail "the game's window did not appear or took no focus"
status=0
lf_wait_exit 60 "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$err" >&2; fail "the pad script ended with status $status"; }

# The same lines as Space in front of the creature: its tile, then "!".
printf '(1, 1)\n!' | cmp -s - "$out" || { cat "$out" >&2; fail "standard output should be '(1, 1)' and a newline, then '!'"; }
grep -qxF "player: 2 1 facing 2" "$err" || { cat "$err" >&2; fail "the d-pad and the stick should leave the player at (2, 1) facing left"; }
grep -qxF "sent away: yes" "$err" || { cat "$err" >&2; fail "B should send the creature elsewhere"; }
grep -qxF "rumbles: 1" "$err" || { cat "$err" >&2; fail "the catch should rumble the pad once"; }
grep -qxF "pad: Scripted Pad" "$err" || { cat "$err" >&2; fail "the pad should be number 0 under its name"; }
echo "game_pad: ok"
