#!/usr/bin/env bash
# A program's own window title (with the frame rate after it), its icon as
# the desktop reads it (_NET_WM_ICON), and full screen switched on and off at
# run time: the state the desktop reads (_NET_WM_STATE), the window covering
# the screen, and the letterboxed picture inside it, pixel by pixel.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"

# LF_PROGRAM: another build of the program (the Windows one under Wine).
program="${LF_PROGRAM:-$LF_BINARY_DIR/tests/programs/window_requests}"
xshot="$LF_BINARY_DIR/tests/tools/xshot"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

state() { xprop -id "$window" _NET_WM_STATE 2>&1; }
full_state() { [[ "$(state)" == *"= _NET_WM_STATE_FULLSCREEN"* ]]; }
windowed_state() { [[ "$(state)" != *"_NET_WM_STATE_FULLSCREEN"* ]]; }
pixels() { "$xshot" -w "$window" "$@" | awk '{print $2}' | paste -sd' '; }

# LF_ASKED_STATE=1: full screen as the program asks a window manager for it
# (_NET_WM_STATE requests to the root, logged by xwmlog) rather than as the
# property the window carries, for a program that leaves the property to a
# window manager (Wine's X11 windows); none runs here.
if [ -n "${LF_ASKED_STATE:-}" ]; then
    "$LF_BINARY_DIR/tests/tools/xwmlog" >"$work/asked" 2>&1 &
    lf_wait 10 grep -qx listening "$work/asked" || fail "xwmlog did not start: $(cat "$work/asked")"
    state() { grep " _NET_WM_STATE_FULLSCREEN" "$work/asked" | grep "^$(printf 0x%x "$window") " | tail -n 1; }
    full_state() { [[ "$(state)" == *" add "* ]]; }
    windowed_state() { [[ "$(state)" != *" add "* ]]; }
fi

"$program" >"$out" 2>"$err" &
pid=$!
window="$(lf_find_window '^Meadow Run( - FPS: [0-9]+)?$')" || fail "no window with the program's own title"
lf_expect_line "ready"
# The once-a-second report keeps the title and adds the rate.
lf_wait 20 xdotool search --name '^Meadow Run - FPS: [0-9]+$' >/dev/null || fail "no frame rate after the title"

# Width, height, then ARGB: opaque orange and half-transparent blue.
icon="$(xprop -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON)"  # numbers, not a picture
[ "$icon" = "_NET_WM_ICON(CARDINAL) = 2, 1, 4294934528, 2147483903" ] || fail "icon: $icon"

lf_focus "$window" || fail "could not focus the window"
lf_expect_line "window 256 192 viewport 0 0 256 192"
windowed_state || fail "windowed at start, but: $(state)"

# No window manager runs here, so the platform covers the 1280 x 1024 screen
# itself. 64 x 48 at 4:3 fills the width and 960 rows, bars above and below.
# F is held until the engine has seen it: a press and release between two
# frames leave no trace.
xdotool keydown f
lf_expect_line "full 1"
xdotool keyup f
lf_expect_line "window 1280 1024 viewport 0 32 1280 960"
lf_wait 10 full_state || fail "full screen, but: $(state)"
geometry="$(xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')"
[ "$geometry" = "0 0 1280 1024" ] || fail "full-screen window at $geometry"
frame_ok() { [ "$(pixels 640,31 640,32 640,991 640,992 0,512 1279,512)" = "000000 FF0000 FF0000 000000 FF0000 FF0000" ]; }
lf_wait 10 frame_ok || fail "full-screen picture: $(pixels 640,31 640,32 640,991 640,992 0,512 1279,512)"

xdotool keydown f
lf_expect_line "full 0"
xdotool keyup f
lf_wait 10 windowed_state || fail "back in a window, but: $(state)"
mark_count="$(grep -cxF "window 256 192 viewport 0 0 256 192" "$out")"
back() { [ "$(grep -cxF "window 256 192 viewport 0 0 256 192" "$out")" -gt 1 ]; }
lf_wait 20 back || fail "the window did not go back to 256 x 192 (seen $mark_count times)"

lf_expect_close "$window"

echo "window_requests: title, icon and full screen as the desktop sees them"
