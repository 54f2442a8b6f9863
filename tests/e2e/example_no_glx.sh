#!/usr/bin/env bash
# An X server without OpenGL: the program says so in one line on standard
# error and exits non-zero, without a crash or a hang.
set -euo pipefail

LF_XVFB_ARGS="-extension GLX"
source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"

source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

status=0
timeout 60 "$LF_BINARY_DIR/examples/tour" >"$out" 2>"$err" || status=$?
[ "$status" -ne 124 ] || fail "the program hung"
lf_expect_refusal "$status" "OpenGL" "without OpenGL"
echo "no GLX: one clear line and a non-zero exit"
