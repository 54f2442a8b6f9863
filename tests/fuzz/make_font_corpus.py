#!/usr/bin/env python3
"""Writes fuzz_font's seed files: a small bitmap font of our own in BDF
(whole, gzipped, and damaged in the ways a reader must refuse), so the
fuzzer starts from the structure of a real font. Deterministic.

Usage: make_font_corpus.py OUTPUT_DIR   (writes OUTPUT_DIR/font)
"""

import gzip
import os
import sys

# 5 x 7 glyphs of our own: '#' is ink.
GLYPHS = {
    0x41: [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    0x42: ["####.", "#...#", "####.", "#...#", "#...#", "#...#", "####."],
    0xE9: ["...#.", "..#..", ".###.", "#...#", "#####", "#....", ".###."],
    0x3A9: [".###.", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "##.##"],
    0x4E2D: ["..#..", "#####", "#.#.#", "#####", "..#..", "..#..", "..#.."],
}


def bdf(glyphs, default_char=0x41, extra_props=""):
    out = ["STARTFONT 2.1", "FONT -fuzz-seed-medium-r-normal--8-80-75-75-c-60-iso10646-1",
           "SIZE 8 75 75", "FONTBOUNDINGBOX 6 8 0 -1",
           "STARTPROPERTIES 4", "FONT_ASCENT 7", "FONT_DESCENT 1",
           "DEFAULT_CHAR %d" % default_char, "CHARSET_REGISTRY \"ISO10646\"" + extra_props, "ENDPROPERTIES",
           "CHARS %d" % len(glyphs)]
    for cp, rows in sorted(glyphs.items()):
        out += ["STARTCHAR U+%04X" % cp, "ENCODING %d" % cp, "SWIDTH 750 0", "DWIDTH 6 0", "BBX 5 7 0 0",
                "BITMAP"]
        for r in rows:
            v = 0
            for i, c in enumerate(r):
                if c == "#":
                    v |= 0x80 >> i
            out.append("%02X" % v)
        out.append("ENDCHAR")
    out.append("ENDFONT")
    return ("\n".join(out) + "\n").encode()


def main():
    root = os.path.join(sys.argv[1], "font")
    os.makedirs(root, exist_ok=True)
    whole = bdf(GLYPHS)
    files = {
        "seed.bdf": whole,
        "seed_one_glyph.bdf": bdf({0x41: GLYPHS[0x41]}),
        "seed.bdf.gz": gzip.compress(whole, mtime=0),
        "damaged_cut.bdf": whole[: len(whole) // 2],
        "damaged_count.bdf": whole.replace(b"CHARS 5", b"CHARS 50"),
        "damaged_bbx.bdf": whole.replace(b"BBX 5 7 0 0", b"BBX 9999 9999 0 0", 1),
        "damaged_no_glyphs.bdf": bdf({}),
        "not_a_font.txt": b"this is not a font\n" * 8,
    }
    for name, data in files.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
