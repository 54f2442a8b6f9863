#!/usr/bin/env bash
# Pixels that keep their shape in full screen: integer scaling with
# SetKeepPixelShape on screens of several sizes, with no window manager (the
# platform covers the screen itself). For each: the fit the program reports,
# the picture (one green screen pixel drawn exactly k x (pixel w, pixel h)
# window pixels, black bars), the pointer mapped through the bars, and the
# keyboard still working after full screen is left with the pointer outside
# the window (a tap of Escape quits).
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"

program="$LF_BINARY_DIR/tests/programs/pixel_shape"
xshot="$LF_BINARY_DIR/tests/tools/xshot"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

pixels() { "$xshot" -w "$window" "$@" | awk '{print $2}' | paste -sd' '; }
# Holds a key until the engine has seen it: a press and a release between
# two frames leave no trace.
press() { xdotool keydown "$1"; lf_wait 20 lf_has_line "$2" || fail "expected '$2' after $1"; xdotool keyup "$1"; }

# Xvfb screen | screen w h, pixel w h | full-screen viewport x y w h | window pixels per screen pixel
cases=(
  "1280x1024 | 256 240 1 1 | 128 32 1024 960 | 4 4"   # each axis on its own would give 5 x 4
  "1920x1080 | 256 240 1 1 | 448 60 1024 960 | 4 4"
  "1001x777  | 64 48 2 1   | 52 220 896 336  | 14 7"  # odd sizes, wide pixels
)

for c in "${cases[@]}"; do
  IFS='|' read -r screen args fit scale <<<"$c"
  read -r sx sy <<<"${screen/x/ }"
  read -r w h px py <<<"$args"
  read -r vx vy vw vh <<<"$fit"
  read -r kx ky <<<"$scale"
  lf_xvfb_stop
  LF_XVFB_SCREEN="${sx}x${sy}x24" lf_xvfb_start || fail "Xvfb at $screen"
  : >"$out"
  # shellcheck disable=SC2086 # four numbers
  # Appended, so that emptying $out between checks leaves no gap.
  "$program" $args >>"$out" 2>"$err" &
  pid=$!
  window="$(lf_find_window '^Lumenforge - Pixel shape')" || fail "no window ($screen)"
  lf_expect_line "ready"
  # No one gives focus here: keys go to the window under the pointer.
  xdotool mousemove 40 40
  # Windowed, the window is the screen at its pixel size: one step.
  lf_expect_line "window $((w * px)) $((h * py)) viewport 0 0 $((w * px)) $((h * py)) pixel $px $py"

  press f "full 1"
  lf_expect_line "window $sx $sy viewport $vx $vy $vw $vh pixel $kx $ky"
  # The green screen pixel (10, 5) is exactly kx x ky window pixels; bars
  # around. The renderer counts the viewport's y from the window's bottom, so
  # with an odd number of rows left over the picture sits one row lower than
  # the viewport's top says.
  ty=$((sy - vy - vh))
  gx=$((vx + 10 * kx)) gy=$((ty + 5 * ky))
  shot() {
    pixels $gx,$gy $((gx + kx - 1)),$((gy + ky - 1)) $((gx + kx)),$gy $gx,$((gy + ky)) $((gx - 1)),$gy \
      $vx,$ty $((vx + vw - 1)),$((ty + vh - 1)) $((vx > 0 ? vx - 1 : vx)),$((ty > 0 ? ty - 1 : ty)) \
      $((vx + vw < sx ? vx + vw : vx)),$((ty + vh < sy ? ty + vh : ty))
  }
  want="00FF00 00FF00 FF0000 FF0000 FF0000 FF0000 FF0000"
  if [ "$vx" -gt 0 ] || [ "$ty" -gt 0 ]; then want="$want 000000 000000"; else want="$want FF0000 FF0000"; fi
  picture() { [ "$(shot)" = "$want" ]; }
  lf_wait 10 picture || fail "$screen: full-screen picture: $(shot), want $want"

  # The pointer through the bars: the drawn area's corners and the green pixel.
  for p in "$((gx + kx - 1)) $((vy + 5 * ky + ky - 1)) 10 5" "$((vx + vw - 1)) $((vy + vh - 1)) $((w - 1)) $((h - 1))" \
           "$vx $vy 0 0"; do
    read -r mx my ex ey <<<"$p"
    xdotool mousemove "$mx" "$my"
    lf_expect_line "mouse $ex $ey"
    : >"$out"
  done

  # Back in a window, away from the pointer, the keyboard still reaches the
  # program, and a tap (press and release at once) counts: Escape quits.
  xdotool mousemove $((sx - 1)) $((sy - 1))
  press f "full 0"
  lf_expect_line "window $((w * px)) $((h * py)) viewport 0 0 $((w * px)) $((h * py)) pixel $px $py"
  xdotool key Escape
  status=0
  lf_wait_exit 10 "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$screen: Escape after leaving full screen: exit status $status"
done

echo "pixel_shape: kept pixel shapes at 1280x1024, 1920x1080 and 1001x777, pointer and keys included"
