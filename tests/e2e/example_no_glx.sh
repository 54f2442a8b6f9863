#!/usr/bin/env bash
# An X server without OpenGL: the program says so in one line on standard
# error and exits non-zero, without a crash or a hang.
set -euo pipefail

LF_XVFB_ARGS="-extension GLX"
source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"

source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

status=0
timeout 60 "$LF_BINARY_DIR/examples/tour" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -ne 124 ] || fail "the program hung"
[ "$status" -ne 0 ] || fail "exit status 0 without OpenGL"
[ "$status" -lt 128 ] || fail "died of signal $((status - 128))"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "stderr was:"$'\n'"$(cat "$work/err")"
grep -q "OpenGL" "$work/err" || fail "unclear message: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "stdout was: $(cat "$work/out")"
echo "no GLX: one clear line and a non-zero exit"
