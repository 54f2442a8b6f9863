#!/usr/bin/env bash
# A fresh session of the real game, recorded in a real X server while
# synthetic keys play it (a step, a turn, a catch, a replacement, walking
# into the edges and a wall, Escape), then replayed with no display: every
# frame matches and the replay prints exactly what the recorded run printed.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/wildroam_session.sh"

record="$LF_BINARY_DIR/game/wildroam-record"
replay="$LF_BINARY_DIR/game/wildroam-replay"
session="$work/session.rec"

cd "$LF_SOURCE_DIR"
lf_start_wildroam "$record" "$out" "$err" "$session" || fail "the game's window did not appear or took no focus"
lf_play_wildroam "$window"
status=0
lf_wait_exit 30 "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the recording run ended with status $status"
# Whatever else the run printed, its first line is the catch.
grep -qxF "(1, 1)" "$out" || fail "the recorded run did not catch the creature at (1, 1)"
[ -s "$session" ] || fail "no recording was written"

status=0
env -u DISPLAY timeout 120 "$replay" "$session" >"$work/replayed" 2>"$work/verdict" || status=$?
[ "$status" -eq 0 ] || { cat "$work/verdict" >&2; fail "the replay ended with status $status"; }
cmp -s "$out" "$work/replayed" || {
    diff <(cat -A "$out") <(cat -A "$work/replayed") >&2 || true
    fail "the replay printed something other than the recorded run"
}
echo "game_record_replay: ok ($(cat "$work/verdict"))"
