#!/usr/bin/env bash
# The committed Wildroam recording replays with no X display: every frame
# matches, and standard output carries exactly what the game printed while it
# was recorded.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
replay="$LF_BINARY_DIR/game/wildroam-replay"
data="$LF_SOURCE_DIR/tests/data"
cp "$data/wildroam_session.rec" "$work/session.rec"

status=0
(cd "$LF_SOURCE_DIR" && env -u DISPLAY timeout 120 "$replay" "$work/session.rec") >"$out" 2>"$err" || status=$?
[ "$status" -eq 0 ] || fail "the replay ended with status $status"
cmp -s "$data/wildroam_session.out" "$out" || fail "standard output differs from the recorded run's"
[ "$(wc -l <"$err")" -eq 1 ] || fail "standard error should be one summary line"
grep -q "all matched" "$err" || fail "the summary does not say every frame matched"
[ -z "$(find "$work" -name '*.png')" ] || fail "a picture was saved although nothing differed"
echo "wildroam_replay_session: ok ($(cat "$err"))"
