#!/usr/bin/env bash
# With no X display the game cannot open its window: it must say so and end
# with a failure status, not report success.
set -euo pipefail

game="$LF_BINARY_DIR/game/wildroam"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
(cd "$LF_SOURCE_DIR" && env -u DISPLAY timeout 60 "$game") >"$work/out" 2>"$work/err" || status=$?
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
    echo "FAIL: without a display the game ended with status $status" >&2
    cat "$work/err" >&2
    exit 1
fi
[ -s "$work/err" ] || { echo "FAIL: nothing said on standard error" >&2; exit 1; }
[ ! -s "$work/out" ] || { echo "FAIL: unexpected standard output" >&2; cat "$work/out" >&2; exit 1; }
echo "game_no_display: ok (status $status: $(head -n 1 "$work/err"))"
