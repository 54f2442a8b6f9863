#!/usr/bin/env bash
# The committed Linux recording replays in wildroam-replay.exe: every frame
# matches, and standard output is byte for byte what the game printed on Linux.
set -euo pipefail
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
data="$LF_SOURCE_DIR/tests/data"
cp "$data/wildroam_session.rec" "$work/session.rec"
status=0
(cd "$LF_SOURCE_DIR" && env -u DISPLAY timeout 300 "$LF_WINDOWS_DIR/wine/wildroam-replay" "$work/session.rec") \
    >"$out" 2>"$err" || status=$?
[ "$status" -eq 0 ] || fail "the replay ended with status $status"
cmp -s "$data/wildroam_session.out" "$out" || fail "standard output differs from the recorded run's"
[ "$(wc -l <"$err")" -eq 1 ] && grep -q "all matched" "$err" || fail "the summary does not say every frame matched"
echo "replay: $(cat "$err")"
