#!/usr/bin/env bash
# Every program of the examples gallery opens its window and draws what it
# should. Each is asked (LF_EXAMPLE_SHOT) for a screenshot of its tenth frame
# through the engine's own SaveScreenshot; at a few known screen pixels both
# that file and the X server's picture of the window must show the expected
# colour. For the still pictures the whole file must equal the window's
# viewport, pixel for pixel. Every example then ends on the close request.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"

xshot="$LF_BINARY_DIR/tests/tools/xshot"
shots="$LF_BINARY_DIR/e2e-shots"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
export PYTHONPATH="$LF_SOURCE_DIR/tests/e2e/lib"

# name | window title | still picture | probes "x,y,RRGGBB" in screen pixels (256 x 240)
gallery=(
    "sprites_animation|Sprites and animation|no|18,44,800000 50,44,008000 114,44,800080 200,20,404040"
    "layers_mouse|Mouse and layers|no|12,20,FF0000 30,200,008000 100,200,000080 230,150,000080"
    "pixel_modes|Pixel modes|yes|18,42,FFFF00 32,56,000000 88,56,000080 74,42,FFFF00 200,56,0000FF 240,150,000080"
    "decals|Decals|no|12,12,FF0000 34,34,FFFFFF 60,20,FF0000 116,36,00FF00 92,12,000000 128,200,404040"
    "console_entry|Text entry and console|yes|128,100,008080 200,204,000000"
    "resource_pack|Resource pack|yes|20,20,800080 52,20,00FFFF 200,200,000040"
    "screenshot|Saving pictures|no|20,20,800000 40,40,800000 152,56,000080 181,57,FFFF00 200,150,000080"
    "sound|Sound|no|200,60,000080 238,119,C0C0C0 128,160,000080"
    "fonts|Fonts|yes|4,90,008000 101,174,FF0000 200,230,181C30"
    "map_camera|Map and camera|no|200,60,285CB0 128,108,D63834 144,150,A87440 100,200,DEC484"
    "gamepads|Gamepads|yes|90,150,FFFFFF 128,230,000040 36,44,C0C0C0 200,116,000040"
)

# The sound example plays the game's sounds from ./assets/sounds; the map
# example reads its map and sheets from ./assets.
ln -s "$LF_SOURCE_DIR/assets" "$work/assets"

saved() { grep -qx "screenshot saved" "$out"; }

for entry in "${gallery[@]}"; do
    IFS='|' read -r name title still probes <<<"$entry"
    program="$LF_BINARY_DIR/examples/$name"
    png="$work/$name.png"
    (cd "$work" && LF_EXAMPLE_SHOT="$png" LF_EXAMPLE_FRAMES=10 exec "$program") >"$out" 2>"$err" &
    pid=$!
    window="$(lf_find_window "^Lumenforge - $title - FPS: [0-9]+\$")" || fail "$name: no window titled '$title'"
    lf_wait 60 saved || fail "$name: no screenshot saved"

    # The file is the viewport: the window's width, and its height less the
    # rows GL leaves at the top (the viewport sits at the bottom).
    "$xshot" -w "$window" -o "$work/$name.window.png" || fail "$name: xshot could not read the window"
    python3 - "$png" "$work/$name.window.png" "$still" $probes <<'PY' || { mkdir -p "$shots"; cp "$png" "$work/$name.window.png" "$shots/"; fail "$name: the picture is not as expected (both pictures in $shots)"; }
import sys
from pngread import load_png, load_rows
shot_file, window_file, still, probes = sys.argv[1], sys.argv[2], sys.argv[3] == "yes", sys.argv[4:]
sw, sh, _, _ = load_rows(shot_file)
ww, wh, _, _ = load_rows(window_file)
shot, window = load_png(shot_file), load_png(window_file)
top = wh - sh
ok = sw == ww and 0 <= top <= 2
if not ok:
    print("screenshot %dx%d, window %dx%d" % (sw, sh, ww, wh))
for p in probes if ok else []:
    x, y, want = p.split(",")
    px, py = int((int(x) + 0.5) * sw / 256), int((int(y) + 0.5) * sh / 240)
    got_shot = "%02X%02X%02X" % shot(px, py)[:3]
    got_window = "%02X%02X%02X" % window(px, top + py)[:3]
    if got_shot != want or got_window != want:
        print("screen (%s, %s): expected %s, screenshot %s, window %s" % (x, y, want, got_shot, got_window))
        ok = False
if ok and still:
    for y in range(sh):
        for x in range(sw):
            if shot(x, y)[:3] != window(x, top + y)[:3]:
                print("the screenshot differs from the window at (%d, %d)" % (x, y))
                sys.exit(1)
sys.exit(0 if ok else 1)
PY

    lf_expect_close "$window" "$name"
    echo "$name: ok"
done
echo "examples_gallery: ok"
