#!/usr/bin/env bash
# Synthetic X input reaching the engine: keys (with the unshifted and the
# shifted lookup), mouse buttons, the wheel and the pointer position, as the
# input_echo example reports them.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"

echo_bin="$LF_BINARY_DIR/examples/input_echo"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

# Lines after the mark are the answer to what was done since.
seen=0
mark() { seen="$(wc -l <"$out")"; }
has_new() { tail -n +"$((seen + 1))" "$out" | grep -qxF "$1"; }
expect() {
    local line
    for line in "$@"; do
        lf_wait 20 has_new "$line" || fail "expected '$line'"
    done
}

"$echo_bin" >"$out" 2>"$work/err" &
pid=$!
window="$(lf_find_window '^Lumenforge - Input echo - FPS: [0-9]+$')" || fail "no window"
expect "ready"

# The pointer may already have lent the window the focus; what counts is
# that the engine ends up focused.
focused() { [ "$(grep '^focus' "$out" | tail -n 1)" = "focus 1" ]; }
lf_focus "$window" || fail "could not focus the window"
lf_wait 20 focused || fail "the engine never saw the focus"

# Keys are held until the engine has seen them: a press and release between
# two frames leave no trace by design. Key values: D 4, A 1, NONE 0,
# SHIFT 55, ENTER 66.
keys=(
    # xdotool keys | lines on press (release gives the same with "released")
    "d|key 4"
    "Return|key 66"
    "KP_Enter|key 66"
    "Control_R|key 56"
)
for k in "${keys[@]}"; do
    combo="${k%%|*}"
    IFS=';' read -r -a lines <<<"${k#*|}"
    mark
    xdotool keydown "$combo"
    expect "${lines[@]/%/ pressed}"
    mark
    xdotool keyup "$combo"
    expect "${lines[@]/%/ released}"
done

# Shift and a letter: the letter from the unshifted keysym, NONE from the
# upper-case one, which the table leaves out. The letter goes up first, while
# Shift still makes it upper case.
mark
xdotool keydown shift+a
expect "key 55 pressed" "key 1 pressed" "key 0 pressed"
mark
xdotool keyup a
expect "key 1 released" "key 0 released"
mark
xdotool keyup shift
expect "key 55 released"

# Screen 256 x 240 at 4 x 4 in a 1024 x 960 window: the viewport is 1024 x 959
# at (0, 0), and window (600, 480) is screen (150, 120).
mark
xdotool mousemove --window "$window" 600 480
expect "pos 150 120"
mark
xdotool mousemove --window "$window" 1023 959
expect "pos 255 239"

# X buttons 1, 3 and 2 are left (0), right (1) and middle (2).
for b in "1 0" "3 1" "2 2"; do
    read -r xbutton engine <<<"$b"
    mark
    xdotool mousedown "$xbutton"
    expect "mouse $engine pressed"
    mark
    xdotool mouseup "$xbutton"
    expect "mouse $engine released"
done

# One notch at a time, 120 each; buttons past 5 do nothing, so the next line
# after button 8 is the following notch.
mark
xdotool click 4
expect "wheel 120"
mark
xdotool click 8
xdotool click 5
expect "wheel -120"
[ "$(tail -n +"$((seen + 1))" "$out")" = "wheel -120" ] || fail "button 8 was reported"

# A close request ends the run normally.
lf_expect_close "$window"

echo "input_echo: keys, buttons, wheel, pointer and close request as expected"
