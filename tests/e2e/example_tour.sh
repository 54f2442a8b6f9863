#!/usr/bin/env bash
# The tour example in a real window: where the window opens and how big, the
# title the frame loop gives it, the picture through both layers and the
# decals, quitting on Escape and on the window manager's close request, and
# a clean failure without a display.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"

tour="$LF_BINARY_DIR/examples/tour"
xshot="$LF_BINARY_DIR/tests/tools/xshot"
shots="$LF_BINARY_DIR/e2e-shots"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

start_tour() {
    "$tour" >"$work/out" 2>"$work/err" &
    pid=$!
    window="$(lf_find_window '^Lumenforge - Tour - FPS: [0-9]+$')" || fail "no window titled by the frame loop"
}

# ---- Window geometry and title ----
start_tour
info="$(xwininfo -id "$window")"
for line in "Absolute upper-left X:  30" "Absolute upper-left Y:  30" "Width: 640" "Height: 480"; do
    grep -qF "$line" <<<"$info" || fail "window geometry: expected '$line' in:"$'\n'"$info"
done
title="$(xdotool getwindowname "$window")"
[[ "$title" =~ ^Lumenforge\ -\ Tour\ -\ FPS:\ [1-9][0-9]*$ ]] || fail "title '$title'"

# ---- The picture ----
# Screen 160 x 120 at 4 x 4 in a 640 x 480 window: the viewport is 640 x 479
# at the bottom (GL counts rows from there), so screen row y starts at window
# row 1 + y * 479 / 120. Probe the middle of each screen pixel.
probes=(
    # x   y   colour  what
    "5    5   000080  background layer"
    "130  30  FFFF00  shape on the background layer"
    "150  110 008000  background layer under the transparent foreground"
    "20   15  FF0000  software rectangle on layer 0"
    "8    8   FFFFFF  software outline on layer 0"
    "52   12  FF8000  sprite blitted in software, top-left quarter"
    "62   20  FFFF00  sprite blitted in software, bottom-right quarter"
    "84   44  FF8000  sprite decal at twice the size, top-left quarter"
    "100  44  00FFFF  sprite decal, top-right quarter"
    "108  68  FFFF00  sprite decal, bottom-right quarter"
    "15   55  00FF00  rectangle decal"
    "35   25  FF00FF  additive decal over the red rectangle"
    "45   35  0000FF  additive decal over the background"
)
args=()
for p in "${probes[@]}"; do
    read -r x y _ <<<"$p"
    args+=("$((x * 4 + 2)),$((1 + (2 * y + 1) * 479 / 240))")
done

picture_ok() {
    "$xshot" -w "$window" "${args[@]}" >"$work/pixels" || return 1
    local i=0 got
    for p in "${probes[@]}"; do
        read -r _ _ want _ <<<"$p"
        got="$(sed -n "$((i + 1))p" "$work/pixels" | cut -d' ' -f2)"
        [ "$got" = "$want" ] || return 1
        i=$((i + 1))
    done
}

if ! lf_wait 30 picture_ok; then
    mkdir -p "$shots"
    "$xshot" -w "$window" -o "$shots/tour.png" || true
    i=0
    for p in "${probes[@]}"; do
        read -r x y want what <<<"$p"
        got="$(sed -n "$((i + 1))p" "$work/pixels" | cut -d' ' -f2)"
        [ "$got" = "$want" ] || echo "screen ($x, $y), $what: expected $want, got $got" >&2
        i=$((i + 1))
    done
    fail "picture differs; screenshot in $shots/tour.png"
fi

# ---- Escape quits with status 0 ----
lf_focus "$window" || fail "could not focus the window"
# Held until the program has gone: a press and release between two frames
# would leave no trace.
xdotool keydown Escape
status=0
lf_wait_exit 30 "$pid" || status=$?
xdotool keyup Escape
pid=""
[ "$status" -eq 0 ] || fail "Escape: exit status $status; stderr: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "unexpected output: $(cat "$work/out")"

# ---- The window manager's close request stops it with status 0 ----
start_tour
lf_expect_close "$window"

# ---- No display: one line on standard error, non-zero, no crash ----
status=0
env -u DISPLAY "$tour" >"$out" 2>"$err" || status=$?
lf_expect_refusal "$status" "X display" "without a display"

echo "tour: window, title, picture, Escape, close request and no-display all as expected"
