# Shared set-up of the window tests; source it after xvfb-session.sh (or
# without it, for tests that need no X server).
#
# Gives: $work (a scratch folder), $out and $err (where a test sends the
# program's standard output and error), $pid (set it to a background
# program's pid; it is killed on exit unless cleared), and
#
#   fail MESSAGE    print MESSAGE, the program's output and error, call
#                   lf_on_fail if the test defines it, and exit 1
#   lf_has_line LINE
#                   standard output ($out) holds LINE as a whole line
#   lf_expect_line LINE
#                   waits up to 20 seconds for lf_has_line LINE, else fails
#   lf_expect_refusal STATUS PATTERN [WHEN]
#                   for a program that could not start: its exit STATUS is
#                   neither 0 nor a signal's, standard error ($err) is one
#                   line matching PATTERN, standard output ($out) is empty;
#                   WHEN ("without a display") opens each failure message
#   lf_expect_close WINDOW [WHAT]
#                   the window manager's close request to WINDOW (xclose)
#                   must end $pid with status 0 within 30 seconds; clears
#                   pid. WHAT opens each failure message
#
# An EXIT trap kills $pid, stops the private Xvfb and removes $work.

work="$(mktemp -d)"
out="$work/out"
err="$work/err"
pid=""

lf_e2e_cleanup() {
    if [ -n "$pid" ]; then kill -9 "$pid" 2>/dev/null || true; fi
    if declare -F lf_xvfb_stop >/dev/null; then lf_xvfb_stop; fi
    rm -rf "$work"
}
trap lf_e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$out" ]; then
        echo "--- standard output ---" >&2
        cat -A "$out" | head -n 40 >&2 || true
    fi
    if [ -s "$err" ]; then
        echo "--- standard error ---" >&2
        head -n 20 "$err" >&2 || true
    fi
    if declare -F lf_on_fail >/dev/null; then lf_on_fail || true; fi
    exit 1
}

lf_has_line() { grep -qxF "$1" "$out"; }

lf_expect_line() { lf_wait 20 lf_has_line "$1" || fail "expected '$1'"; }

lf_expect_refusal() {
    local status="$1" pattern="$2" when="${3:+$3: }"
    [ "$status" -ne 0 ] || fail "${when}exit status 0"
    [ "$status" -lt 128 ] || fail "${when}died of signal $((status - 128))"
    [ "$(wc -l <"$err")" -eq 1 ] || fail "${when}stderr was:"$'\n'"$(cat "$err")"
    grep -q "$pattern" "$err" || fail "${when}unclear message: $(cat "$err")"
    [ ! -s "$out" ] || fail "${when}stdout was: $(cat "$out")"
}

lf_expect_close() {
    local what="${2:+$2: }" status=0
    "$LF_BINARY_DIR/tests/tools/xclose" "$1" || fail "${what}could not ask the window to close"
    lf_wait_exit 30 "$pid" || status=$?
    pid=""
    [ "$status" -eq 0 ] || fail "${what}the close request ended it with status $status"
}
