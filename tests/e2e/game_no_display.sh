#!/usr/bin/env bash
# With no X display the game cannot open its window: it must say so and end
# with a failure status, not report success.
set -euo pipefail

game="$LF_BINARY_DIR/game/wildroam"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

status=0
(cd "$LF_SOURCE_DIR" && env -u DISPLAY timeout 60 "$game") >"$work/out" 2>"$work/err" || status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || fail "without a display the game ended with status $status"
[ -s "$err" ] || fail "nothing said on standard error"
[ ! -s "$out" ] || fail "unexpected standard output"
echo "game_no_display: ok (status $status: $(head -n 1 "$work/err"))"
