#!/usr/bin/env bash
# A recording of the real game ended from outside. Ctrl+C (SIGINT) after five
# seconds of play ends the run as a closed window would: the file is complete
# and replays those five seconds, every frame matching and the same lines
# printed. A run killed outright (SIGKILL) leaves a file without its trailer
# that still replays up to its last second; the replay says so and exits 3.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/wildroam_session.sh"

record="$LF_BINARY_DIR/game/wildroam-record"
replay="$LF_BINARY_DIR/game/wildroam-replay"
cd "$LF_SOURCE_DIR"

# record FILE SECONDS SIGNAL: sends SIGNAL SECONDS after the start, having
# played a little; sets status, and ran to the seconds the run lasted.
record() {
    local start
    start="$(date +%s.%N)"
    "$record" "$1" >"$out" 2>"$err" &
    pid=$!
    local window
    window="$(lf_find_window '^Lumenforge - Wildroam - FPS: [0-9]+$')" || fail "no game window"
    lf_focus "$window" || fail "could not focus the window"
    lf_key d 0.15
    lf_key space 0.1
    lf_key s 0.6
    sleep "$(awk -v s="$start" -v now="$(date +%s.%N)" -v n="$2" 'BEGIN { w = n - (now - s); print (w > 0 ? w : 0) }')"
    kill "-$3" "$pid"
    status=0
    lf_wait_exit 30 "$pid" || status=$?
    pid=""
    ran="$(awk -v s="$start" -v now="$(date +%s.%N)" 'BEGIN { print now - s }')"
}

# replay FILE: sets status and verdict; the replay's output goes to $work/replayed.
replay() {
    status=0
    env -u DISPLAY timeout 120 "$replay" "$1" >"$work/replayed" 2>"$work/verdict" || status=$?
    verdict="$(cat "$work/verdict")"
}

# The seconds of play a verdict reports: "... (5.0 s of play) ...".
played() { sed -n 's/.*(\([0-9.]*\) s of play).*/\1/p' <<<"$verdict"; }

record "$work/sigint.rec" 5 INT
[ "$status" -eq 0 ] || fail "the run stopped by SIGINT ended with status $status"
replay "$work/sigint.rec"
[ "$status" -eq 0 ] || fail "the SIGINT recording replayed with status $status: $verdict"
grep -q "all matched" <<<"$verdict" || fail "not every frame matched: $verdict"
# Five seconds, and what the last frame took to notice the signal.
awk -v s="$(played)" -v ran="$ran" 'BEGIN { exit !(s >= 4 && s <= ran) }' ||
    fail "expected the 5 s the run lasted before SIGINT ($ran s in all): $verdict"
cmp -s "$out" "$work/replayed" || fail "the replay printed something other than the recorded run"

record "$work/killed.rec" 3 KILL
replay "$work/killed.rec"
[ "$status" -eq 3 ] || fail "the killed recording replayed with status $status, expected 3: $verdict"
grep -q "the recording ends at frame [0-9]* without its trailer (the run was interrupted)" <<<"$verdict" ||
    fail "the replay does not say the run was interrupted: $verdict"
# At most the last second is lost.
awk -v s="$(played)" -v ran="$ran" 'BEGIN { exit !(s >= 1 && s <= ran) }' ||
    fail "expected at least a second of the $ran s the run lasted: $verdict"
echo "game_record_interrupted: ok (SIGKILL after 3 s: $verdict)"
