#!/usr/bin/env bash
# The sheets (and the map example's Tiled files) in assets/ are exactly what the art generator draws: run it into
# a scratch folder and compare every pixel with the files the game ships.
set -euo pipefail

artgen="$LF_BINARY_DIR/tools/artgen"
source "$LF_SOURCE_DIR/tests/e2e/lib/e2e.sh"

"$artgen" "$work" >"$out" 2>"$err" || fail "artgen failed"
for f in docs/sheet_background.png docs/sheet_characters.png docs/sheet_tamling.png; do
    [ -s "$work/$f" ] || fail "artgen wrote no $f"
done

PYTHONPATH="$LF_SOURCE_DIR/tests/e2e/lib" python3 - "$LF_SOURCE_DIR" "$work" <<'PY'
import sys
from pngread import load_rows

def pixels(path):
    w, h, bpp, rows = load_rows(path)
    assert bpp == 4, path + ": expected RGBA"
    return w, h, rows

bad = 0
for name in ("background.png", "characters.png", "tamling/tamling151.png", "examples/meadow_tiles.png"):
    shipped = pixels(sys.argv[1] + "/assets/" + name)
    drawn = pixels(sys.argv[2] + "/assets/" + name)
    if shipped != drawn:
        print("FAIL: assets/%s differs from what artgen draws; run artgen from the repository root" % name,
              file=sys.stderr)
        bad += 1
# The map example's Tiled files are written by the same program, byte for byte.
for name in ("examples/meadow.tmx", "examples/meadow.tsx"):
    if open(sys.argv[1] + "/assets/" + name, "rb").read() != open(sys.argv[2] + "/assets/" + name, "rb").read():
        print("FAIL: assets/%s differs from what artgen writes; run artgen from the repository root" % name,
              file=sys.stderr)
        bad += 1
sys.exit(1 if bad else 0)
PY
echo "game_art: ok"
