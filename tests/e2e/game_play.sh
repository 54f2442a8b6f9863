#!/usr/bin/env bash
# The real game in a real X server: the window title, the picture against the
# sheets, walking and turning with held keys, catching the creature with
# Space (standard output), and Escape ending the program with status 0.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"

# LF_GAME: another build of the game (the Windows one under Wine).
game="${LF_GAME:-$LF_BINARY_DIR/game/wildroam}"
xshot="$LF_BINARY_DIR/tests/tools/xshot"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/wildroam_session.sh"

lf_on_fail() {
    if [ -n "${window:-}" ] && "$xshot" -w "$window" -o "$LF_BINARY_DIR/game_play_failure.png" 2>/dev/null; then
        echo "the window as it was: $LF_BINARY_DIR/game_play_failure.png" >&2
    fi
}

# The expected picture, worked out from the sheets: which window pixel shows
# the middle of each screen pixel, and the colour it should have there.
cat >"$work/picture.py" <<'PY'
import struct, sys
from pngread import load_png

ASSETS = sys.argv[1]

def f32(v): return struct.unpack("f", struct.pack("f", v))[0]

# A 1024 x 960 window shows the 256 x 240 screen in a viewport of 1024 x 959
# (the aspect is worked out in single precision) whose origin is the bottom
# left, so the top window row stays outside it.
VW = 1024
VH = int(f32(1024 / f32(f32(1024 * 1.0) / f32(960 * 1.0))))
TOP = 960 - VH
def window_point(x, y): return (x * 4 + 2, TOP + int((y + 0.5) * VH / 240))

MAP = ["...................."] * 6 + [".............#......"] * 2 + [
    ".....#########......", "....................", "##.#############..#.",
    "##...............#..", "##..#############..."] + ["...................."] * 7

# Each line of standard input names a region and a state of the game (camera
# at (0, 0)): NAME X0 Y0 X1 Y1 PLAYER_X PLAYER_Y ROW FRAME CREATURE_X CREATURE_Y.
# Writes NAME.points (window points of the screen pixels X0..X1-1, Y0..Y1-1)
# and NAME.want (their colours, as xshot prints them) into OUTDIR.
def main():
    outdir, cid = sys.argv[2], int(sys.argv[3])
    bg = load_png(ASSETS + "/background.png")
    ch = load_png(ASSETS + "/characters.png")
    cr = load_png(ASSETS + "/tamling/tamling151.png")
    for region in sys.stdin.read().splitlines():
        name, *nums = region.split()
        x0, y0, x1, y1, plx, ply, row, frame, crx, cry = (int(v) for v in nums)
        points, want = [], []
        for y in range(y0, y1):
            for x in range(x0, x1):
                tx, ty, ix, iy = x // 16, y // 16, x % 16, y % 16
                p = bg(80 + ix, 80 + iy)
                over = (0, 0, 0, 0)
                if MAP[ty][tx] == "#": over = bg(ix, 80 + iy)
                if (tx, ty) == (crx, cry): over = cr((cid % 14) * 16 + ix, (cid // 14) * 16 + iy)
                if over[3] == 255: p = over
                cx, cy = x - plx * 16, y - ply * 16
                if 0 <= cx < 16 and 0 <= cy < 16:
                    c = ch(frame * 16 + cx, row * 16 + cy)
                    if c[3] == 255: p = c
                points.append("%d,%d" % window_point(x, y))
                want.append("%d,%d %02X%02X%02X" % (window_point(x, y) + p[:3]))
        open(outdir + "/" + name + ".points", "w").write("\n".join(points) + "\n")
        open(outdir + "/" + name + ".want", "w").write("\n".join(want) + "\n")

main()
PY
# The unseeded C library generator gives the game its first creature.
creature="$(python3 -c 'import ctypes; print(ctypes.CDLL(None).rand() % 151 + 1)')"

# Regions of the screen and what they show in a state of the game:
#   NAME X0 Y0 X1 Y1 PLAYER_X PLAYER_Y ROW FRAME CREATURE_X CREATURE_Y
PYTHONPATH="$LF_SOURCE_DIR/tests/e2e/lib" python3 "$work/picture.py" "$LF_SOURCE_DIR/assets" "$work" "$creature" <<'REGIONS'
start 0 0 256 240 1 1 0 0 1 1
right 16 16 48 32 2 1 2 0 1 1
left 16 16 48 32 2 1 1 0 1 1
caught 16 16 48 32 2 1 1 0 -1 -1
home 16 16 32 32 1 1 0 0 1 1
REGIONS
# start: the whole screen, the player standing on the creature at (1, 1);
# right, left: tiles (1, 1) and (2, 1) after a step right, then after turning
# left; caught: the same once the creature has gone; home: the start tile, to
# see the player leave it.

shows() { # NAME: the window shows the region as expected
    "$xshot" -w "$window" $(cat "$work/$1.points") >"$work/$1.got" 2>/dev/null && cmp -s "$work/$1.want" "$work/$1.got"
}
differs() { ! shows "$1"; }

cd "$LF_SOURCE_DIR"
lf_start_wildroam "$game" "$out" "$err" || fail "the game's window did not appear or took no focus"
lf_wait 60 shows start || {
    diff "$work/start.want" "$work/start.got" | head -n 10 >&2 || true
    fail "the first picture does not match the sheets"
}

# D held for less than a step (a quarter second) walks exactly one tile. A
# press that no frame saw (a very slow frame) moves nothing and is repeated.
moved=""
for _ in $(seq 20); do
    xdotool keydown d sleep 0.15 keyup d
    if lf_wait 2 differs home; then moved=1; break; fi
done
[ -n "$moved" ] || fail "D did not move the player"
lf_wait 20 shows right || fail "after D the player should stand at (2, 1) facing right"

# A: the creature's tile blocks the way, so the player only turns.
xdotool keydown a
lf_wait 20 shows left || { xdotool keyup a; fail "after A the player should face left at (2, 1)"; }
xdotool keyup a

# Space: the tile in front is printed, the creature is caught and replaced.
has_line() { grep -qxF "(1, 1)" "$out"; }
xdotool keydown space
lf_wait 20 has_line || { xdotool keyup space; fail "Space printed no '(1, 1)'"; }
xdotool keyup space
lf_wait 20 shows caught || fail "the caught creature should leave (1, 1)"
# The "!" reaches standard output at once, not when the game ends.
caught_written() { printf '(1, 1)\n!' | cmp -s - "$out"; }
lf_wait 20 caught_written || fail "the catch's '!' was not written out while the game ran"

status=0
lf_quit_wildroam || status=$?
[ "$status" -eq 0 ] || fail "Escape ended the game with status $status"

# Exactly one report, then "!" with no newline.
printf '(1, 1)\n!' | cmp -s - "$out" || fail "standard output should be '(1, 1)' and a newline, then '!'"
echo "game_play: ok"
