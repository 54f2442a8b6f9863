#!/usr/bin/env bash
# The sheets in assets/ are exactly what the art generator draws: run it into
# a scratch folder and compare every pixel with the files the game ships.
set -euo pipefail

artgen="$LF_BINARY_DIR/tools/artgen"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$artgen" "$work" || { echo "FAIL: artgen failed" >&2; exit 1; }
for f in docs/sheet_background.png docs/sheet_characters.png docs/sheet_tamling.png; do
    [ -s "$work/$f" ] || { echo "FAIL: artgen wrote no $f" >&2; exit 1; }
done

python3 - "$LF_SOURCE_DIR" "$work" <<'PY'
import struct, sys, zlib

def pixels(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    assert depth == 8 and ctype == 6 and interlace == 0, path + ": expected 8-bit RGBA"
    raw, stride, bpp = zlib.decompress(idat), w * 4, 4
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, rows

bad = 0
for name in ("background.png", "characters.png", "tamling/tamling151.png"):
    shipped = pixels(sys.argv[1] + "/assets/" + name)
    drawn = pixels(sys.argv[2] + "/assets/" + name)
    if shipped != drawn:
        print("FAIL: assets/%s differs from what artgen draws; run artgen from the repository root" % name,
              file=sys.stderr)
        bad += 1
sys.exit(1 if bad else 0)
PY
echo "game_art: ok"
