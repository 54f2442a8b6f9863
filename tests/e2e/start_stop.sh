#!/usr/bin/env bash
# Starting and stopping again and again: fifty runs of a program that opens
# its window, runs three frames and quits, each ending with status 0; then one
# process that cycles an engine twenty times, its threads, file descriptors
# and X connections back to their level after every cycle.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

program="$LF_BINARY_DIR/tests/programs/start_stop"

for run in $(seq 50); do
    status=0
    timeout 60 "$program" >"$out" 2>"$err" || status=$?
    [ "$status" -ne 124 ] || fail "run $run hung"
    [ "$status" -eq 0 ] || fail "run $run ended with status $status"
done

status=0
timeout 240 "$program" --cycles 20 >"$out" 2>"$err" || status=$?
[ "$status" -ne 124 ] || fail "the cycling process hung"
cat "$out"
[ "$status" -eq 0 ] || fail "cycling one engine after another ended with status $status"
[ "$(grep -c '^cycle ' "$out")" -eq 20 ] || fail "expected twenty cycles"
echo "start_stop: ok"
