#!/usr/bin/env bash
# Damaged, truncated and foreign recordings are refused before anything is
# replayed: one line on standard error, nothing on standard output, a failure
# status, and no crash (status above 128) or hang (timeout).
set -euo pipefail

source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
replay="$LF_BINARY_DIR/game/wildroam-replay"
good="$LF_SOURCE_DIR/tests/data/wildroam_session.rec"
size="$(stat -c %s "$good")"

# flip FILE OFFSET: a copy of the good recording with one byte inverted.
flip() {
    python3 - "$good" "$1" "$2" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[int(sys.argv[3])] ^= 0xFF
open(sys.argv[2], "wb").write(data)
PY
}

refused() { # FILE WHAT
    local status=0
    (cd "$LF_SOURCE_DIR" && env -u DISPLAY timeout 60 "$replay" "$1") >"$out" 2>"$err" || status=$?
    [ "$status" -ne 0 ] && [ "$status" -le 2 ] || fail "$2: status $status, expected a refusal"
    [ ! -s "$out" ] || fail "$2: something was printed on standard output"
    [ "$(wc -l <"$err")" -eq 1 ] || fail "$2: standard error should be one line"
    grep -q "recording '$1'" "$err" || fail "$2: the message does not name the recording"
}

# A flipped byte in the magic, the version, the name, the first frame's
# flags, the middle, the frame count and the checksum itself.
for at in 0 6 9 15 $((size / 2)) $((size - 12)) $((size - 1)); do
    flip "$work/flipped.rec" "$at"
    refused "$work/flipped.rec" "byte $at flipped"
done
grep -q "damaged" "$err" || fail "a flipped checksum byte should be reported as damage"

for keep in 0 5 20 $((size / 2)) $((size - 1)); do
    head -c "$keep" "$good" >"$work/cut.rec"
    refused "$work/cut.rec" "cut to $keep bytes"
done

refused "$work/missing.rec" "a file that does not exist"
refused "$work" "a directory"
mkfifo "$work/pipe.rec"
refused "$work/pipe.rec" "a named pipe with no writer"
printf 'not a recording at all' >"$work/text.rec"
refused "$work/text.rec" "a text file"
grep -q "not a session recording" "$err" || fail "a text file should be reported as no recording"
echo "wildroam_replay_refusals: ok"
