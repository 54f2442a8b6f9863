#!/usr/bin/env bash
# Asset reload in a running window: the map example runs with
# LUMENFORGE_RELOAD=1 on copies of its assets; the character sheet and the
# map's tileset are rewritten on disk while it runs, and the window's pixels
# must change to the new ones. A half-written sheet and a deleted one keep
# the old pixels and print one line each; the sheet made whole loads again.
set -euo pipefail

source "$LF_SOURCE_DIR/tests/tools/xvfb-session.sh"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"
export PYTHONPATH="$LF_SOURCE_DIR/tests/e2e/lib"
xshot="$LF_BINARY_DIR/tests/tools/xshot"
program="$LF_BINARY_DIR/examples/map_camera"

mkdir -p "$work/assets/examples"
cp "$LF_SOURCE_DIR/assets/characters.png" "$work/assets/"
cp "$LF_SOURCE_DIR"/assets/examples/meadow* "$work/assets/examples/"

# A w x h PNG of one colour, written to a side file; printed: its path.
solid_png() {
    python3 - "$1" "$2" "$3" "$work/$4" <<'PY'
import struct, sys, zlib
w, h, colour, path = int(sys.argv[1]), int(sys.argv[2]), bytes.fromhex(sys.argv[3]) + b"\xff", sys.argv[4]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
raw = b"".join(b"\0" + colour * w for _ in range(h))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) + \
      chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(path, "wb").write(png)
print(path)
PY
}

# The colour (RRGGBB) the window shows at screen pixel (x, y) of 256 x 240.
pixel_at() {
    "$xshot" -w "$window" -o "$work/shot.png" || return 1
    python3 - "$work/shot.png" "$1" "$2" <<'PY'
import sys
from pngread import load_png, load_rows
w, h, _, _ = load_rows(sys.argv[1])
px = load_png(sys.argv[1])
# The viewport fills the window's width; GL may leave rows at the top.
vh = w * 240 // 256
x, y = int((int(sys.argv[2]) + 0.5) * w / 256), h - vh + int((int(sys.argv[3]) + 0.5) * vh / 240)
print("%02X%02X%02X" % px(x, y)[:3])
PY
}
shows() { [ "$(pixel_at "$1" "$2")" = "$3" ]; }
lines() { grep -c "keeping what was loaded before" "$err" || true; }
has_lines() { [ "$(lines)" -ge "$1" ]; }
told() { grep -qx "reloaded $1" "$out"; }

(cd "$work" && LUMENFORGE_RELOAD=1 exec "$program") >"$out" 2>"$err" &
pid=$!
window="$(lf_find_window "^Lumenforge - Map and camera - FPS: [0-9]+\$")" || fail "no window"
# The character stands at screen (120..135, 104..119) when the example starts.
char_x=127 char_y=111
sleep 1
before="$(pixel_at $char_x $char_y)" || fail "xshot could not read the window"
[ "$before" != "FF00FF" ] || fail "the character is magenta before any change"

# 1. The character sheet rewritten whole (as an editor saves: a new file
# renamed over the old) shows within a moment.
magenta="$(solid_png 64 64 FF00FF magenta.png)"
start=$(date +%s%N)
mv "$magenta" "$work/assets/characters.png"
lf_wait 10 told characters.png || fail "the example was not told of the reload"
echo "the example was told of the rewritten sheet after $(( ($(date +%s%N) - start) / 1000000 )) ms"
lf_wait 10 shows $char_x $char_y FF00FF || fail "the rewritten sheet did not show (window shows $(pixel_at $char_x $char_y))"

# 2. Half a file written in place: the old pixels stay, one line says why.
solid_png 64 64 00FFFF cyan.png >/dev/null
half=$(( $(stat -c %s "$work/cyan.png") / 2 ))
head -c "$half" "$work/cyan.png" >"$work/assets/characters.png"
lf_wait 10 has_lines 1 || fail "no line for the half-written sheet"
sleep 0.5
[ "$(lines)" -eq 1 ] || fail "expected one line for the half-written sheet, got $(lines)"
grep -q 'characters.png.*truncated' "$err" || fail "the line does not name the file and the cause"
shows $char_x $char_y FF00FF || fail "a half-written sheet changed the picture"

# 3. Once whole, it loads.
cat "$work/cyan.png" >"$work/assets/characters.png"
lf_wait 10 shows $char_x $char_y 00FFFF || fail "the completed sheet did not show"

# 4. Deleted: the old pixels stay, with one more line.
rm "$work/assets/characters.png"
lf_wait 10 has_lines 2 || fail "no line for the deleted sheet"
grep -q 'characters.png.*no such file' "$err" || fail "the line does not say the file is gone"
sleep 0.5
shows $char_x $char_y 00FFFF || fail "a deleted sheet changed the picture"

# 5. The map's tileset, read by the map loader, reloads too: grass at the
# top-left of the view turns the new colour.
tile_x=40 tile_y=40
mv "$(solid_png 128 16 FFFF00 yellow.png)" "$work/assets/examples/meadow_tiles.png"
lf_wait 10 shows $tile_x $tile_y FFFF00 || fail "the rewritten tileset did not show"

lf_expect_close "$window"
echo "asset_reload: ok"
