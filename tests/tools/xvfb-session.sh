#!/usr/bin/env bash
# A private virtual X server for window tests.
#
#   source tests/tools/xvfb-session.sh      start Xvfb on a free display, export
#                                       DISPLAY; it stops when the shell exits
#   bash tests/tools/xvfb-session.sh CMD..  run CMD under a private Xvfb and exit
#                                       with CMD's status
#
# The screen is 1280x1024x24 (LF_XVFB_SCREEN overrides it); LF_XVFB_ARGS
# adds server options, e.g. "-extension GLX" for a server without OpenGL. GL is Mesa's
# software renderer (LIBGL_ALWAYS_SOFTWARE=1 is exported). Xvfb has no window
# manager: windows stay where they are created and get no focus of their own.
#
# When sourced it sets an EXIT trap that calls lf_xvfb_stop; a script that
# needs its own EXIT trap should call lf_xvfb_stop from it. It also defines:
#
#   lf_wait SECONDS CMD..     run CMD every 0.1 s until it succeeds; fails
#                             after SECONDS
#   lf_find_window PATTERN    print the id of the first window whose name
#                             matches PATTERN (a regular expression), waiting
#                             up to LF_WAIT_WINDOW seconds (default 30)
#   lf_focus WINDOW           give WINDOW the keyboard focus and wait for it
#   lf_wait_exit SECONDS PID  wait for PID (a background job of this shell)
#                             to end and return its exit status; on timeout
#                             kill it and return 124

lf_xvfb_stop() {
    if [ -n "${LF_XVFB_PID:-}" ]; then
        kill "$LF_XVFB_PID" 2>/dev/null || true
        wait "$LF_XVFB_PID" 2>/dev/null || true
        LF_XVFB_PID=""
    fi
    if [ -n "${LF_XVFB_DIR:-}" ]; then
        rm -rf "$LF_XVFB_DIR"
        LF_XVFB_DIR=""
    fi
}

lf_wait() {
    local seconds="$1"
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            return 1
        fi
        sleep 0.1
    done
}

lf_find_window() {
    local pattern="$1" id=""
    local deadline=$((SECONDS + ${LF_WAIT_WINDOW:-30}))
    while [ -z "$id" ]; do
        id="$(xdotool search --name "$pattern" 2>/dev/null | head -n 1)"
        if [ -z "$id" ]; then
            if [ "$SECONDS" -ge "$deadline" ]; then
                echo "no window named like '$pattern' appeared" >&2
                return 1
            fi
            sleep 0.1
        fi
    done
    echo "$id"
}

_lf_take_focus() {
    xdotool windowfocus "$1" 2>/dev/null && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

lf_focus() {
    lf_wait 10 _lf_take_focus "$1"
}

_lf_ended() {
    local stat
    stat="$(ps -o stat= -p "$1" 2>/dev/null)" || return 0
    [[ "$stat" == Z* ]]
}

lf_wait_exit() {
    local seconds="$1" pid="$2" status=0
    if ! lf_wait "$seconds" _lf_ended "$pid"; then
        echo "process $pid still running after ${seconds}s; killing it" >&2
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        return 124
    fi
    wait "$pid" || status=$?
    return "$status"
}

lf_xvfb_start() {
    local screen="${LF_XVFB_SCREEN:-1280x1024x24}"
    LF_XVFB_DIR="$(mktemp -d)"
    # Xvfb picks a free display itself and writes its number when it is ready.
    # shellcheck disable=SC2086 # LF_XVFB_ARGS is a list of words
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset ${LF_XVFB_ARGS:-} \
        3>"$LF_XVFB_DIR/display" 2>"$LF_XVFB_DIR/log" &
    LF_XVFB_PID=$!
    local deadline=$((SECONDS + 30))
    until grep -q '^[0-9][0-9]*$' "$LF_XVFB_DIR/display" 2>/dev/null; do
        if ! kill -0 "$LF_XVFB_PID" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
            echo "Xvfb did not start:" >&2
            cat "$LF_XVFB_DIR/log" >&2
            lf_xvfb_stop
            return 1
        fi
        sleep 0.1
    done
    export DISPLAY=":$(cat "$LF_XVFB_DIR/display")"
    export LIBGL_ALWAYS_SOFTWARE=1
}

if [ "${BASH_SOURCE[0]}" != "$0" ]; then
    # Sourced.
    lf_xvfb_start || return 1
    trap lf_xvfb_stop EXIT
else
    set -u
    if [ $# -eq 0 ]; then
        echo "usage: $0 COMMAND [ARGS...]   (or source it)" >&2
        exit 2
    fi
    lf_xvfb_start || exit 1
    trap lf_xvfb_stop EXIT
    status=0
    "$@" || status=$?
    exit "$status"
fi
