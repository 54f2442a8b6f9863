"""Reads 8-bit RGB and RGBA PNG files (non-interlaced), as the window tests
need to work out expected pictures from the game's sheets."""

import struct
import zlib


def load_rows(path):
    """(width, height, bytes per pixel, rows of raw pixel bytes)."""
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
        elif kind == b"IEND":
            break
    assert depth == 8 and ctype in (2, 6) and interlace == 0, path + ": expected 8-bit RGB or RGBA"
    bpp = 4 if ctype == 6 else 3
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return w, h, bpp, rows


def load_png(path):
    """A function (x, y) -> (r, g, b, a); outside the image (0, 0, 0, 0)."""
    w, h, bpp, rows = load_rows(path)

    def px(x, y):
        if not (0 <= x < w and 0 <= y < h):
            return (0, 0, 0, 0)
        o = x * bpp
        r = rows[y]
        return (r[o], r[o + 1], r[o + 2], r[o + 3] if bpp == 4 else 255)

    return px
