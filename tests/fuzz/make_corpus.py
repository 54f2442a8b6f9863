#!/usr/bin/env python3
"""Writes the fuzzers' seed files: small PNGs of every colour type and bit
depth (plain, interlaced, with transparency, and damaged), packs (whole,
empty, with the wrong key, and damaged), and WAV files (each encoding the
reader plays, and damaged). Deterministic: the same files every
run, so the committed corpus can be checked against it.

Usage: make_corpus.py OUTPUT_DIR   (writes OUTPUT_DIR/png, OUTPUT_DIR/pack and OUTPUT_DIR/wav)
"""

import os
import struct
import sys
import zlib

PACK_KEY = b"fuzz-key"  # the key fuzz_pack loads with


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}

# Adam7: (x start, y start, x step, y step) per pass.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def sample(x, y, c, depth):
    return (x * 7 + y * 13 + c * 5 + (x * y)) % (1 << depth)


def pack_row(values, depth):
    """Samples of one row, packed big-endian at the given depth, with filter byte 0."""
    out = bytearray([0])
    if depth >= 8:
        for v in values:
            out += v.to_bytes(depth // 8, "big")
        return bytes(out)
    acc, bits = 0, 0
    for v in values:
        acc = (acc << depth) | v
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def image_data(width, height, colour, depth, interlaced, palette_size=0):
    ch = CHANNELS[colour]

    def value(x, y, c):
        v = sample(x, y, c, depth)
        return v % palette_size if colour == 3 else v

    def row(xs, y):
        return pack_row([value(x, y, c) for x in xs for c in range(ch)], depth)

    raw = bytearray()
    if not interlaced:
        for y in range(height):
            raw += row(range(width), y)
    else:
        for x0, y0, dx, dy in ADAM7:
            xs = list(range(x0, width, dx))
            if not xs:
                continue
            for y in range(y0, height, dy):
                raw += row(xs, y)
    return bytes(raw)


def png(width, height, colour, depth, interlaced=False, trns=None, palette_size=0, split_idat=False, extra=b""):
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlaced else 0))
    out += extra
    if colour == 3:
        entries = (bytes([i * 40 % 256, i * 90 % 256, (255 - i * 16) % 256]) for i in range(palette_size))
        out += chunk(b"PLTE", b"".join(entries))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    data = zlib.compress(image_data(width, height, colour, depth, interlaced, palette_size), 9)
    if split_idat:
        half = len(data) // 2
        out += chunk(b"IDAT", data[:half]) + chunk(b"IDAT", b"") + chunk(b"IDAT", data[half:])
    else:
        out += chunk(b"IDAT", data)
    return out + chunk(b"IEND", b"")


def png_seeds():
    seeds = {}
    depths = {0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16]}
    names = {0: "grey", 2: "rgb", 3: "palette", 4: "grey_alpha", 6: "rgba"}
    for colour, ds in depths.items():
        for depth in ds:
            pal = min(1 << depth, 16) if colour == 3 else 0
            for interlaced in (False, True):
                w, h = (9, 9) if interlaced else (5, 3)
                name = f"{names[colour]}{depth}{'_interlaced' if interlaced else ''}.png"
                seeds[name] = png(w, h, colour, depth, interlaced, palette_size=pal)
    # Transparency of every kind.
    seeds["grey8_trns.png"] = png(5, 3, 0, 8, trns=struct.pack(">H", 20))
    seeds["grey2_trns.png"] = png(5, 3, 0, 2, trns=struct.pack(">H", 1))
    seeds["rgb8_trns.png"] = png(5, 3, 2, 8, trns=struct.pack(">HHH", 0, 13, 5))
    seeds["rgb16_trns_interlaced.png"] = png(9, 9, 2, 16, True, trns=struct.pack(">HHH", 0, 13, 5))
    seeds["palette4_trns.png"] = png(5, 3, 3, 4, trns=bytes([0, 128, 255, 7]), palette_size=16)
    seeds["palette8_trns_interlaced.png"] = png(9, 9, 3, 8, True, trns=bytes([0, 64]), palette_size=16)
    # Layout variations a decoder must follow.
    seeds["rgba8_split_idat.png"] = png(6, 4, 6, 8, split_idat=True)
    seeds["rgba8_one_pixel.png"] = png(1, 1, 6, 8)
    seeds["grey1_interlaced_narrow.png"] = png(1, 9, 0, 1, True)
    seeds["rgb8_text_gamma.png"] = png(4, 2, 2, 8, extra=chunk(b"tEXt", b"Comment\0seed") +
                                       chunk(b"gAMA", struct.pack(">I", 45455)) +
                                       chunk(b"zTXt", b"Note\0\0" + zlib.compress(b"compressed text")))
    # Damaged: cut short, bad checksum, header claiming far more than the data holds.
    whole = png(8, 8, 6, 8)
    seeds["damaged_cut.png"] = whole[: len(whole) // 2]
    bad_crc = bytearray(whole)
    bad_crc[len(whole) - 20] ^= 0x40
    seeds["damaged_crc.png"] = bytes(bad_crc)
    big = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8192, 8192, 8, 6, 0, 0, 0))
    seeds["damaged_huge_header.png"] = big + chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b"")
    seeds["damaged_no_idat.png"] = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 6, 0, 0, 0)) + \
        chunk(b"IEND", b"")
    return seeds


def scramble(data, key):
    if not key:
        return bytes(data)
    return bytes(b ^ key[i % len(key)] for i, b in enumerate(data))


def pack(files, key=PACK_KEY):
    """files: list of (path, bytes) in any order; stored in byte order of the paths."""
    files = sorted(files)

    def table(offsets):
        t = struct.pack("<I", len(files))
        for (path, data), off in zip(files, offsets):
            t += struct.pack("<I", len(path)) + path + struct.pack("<II", len(data), off)
        return t

    length = len(table([0] * len(files)))
    offsets, pos = [], 4 + length
    for _, data in files:
        offsets.append(pos)
        pos += len(data)
    body = b"".join(data for _, data in files)
    return struct.pack("<I", length) + scramble(table(offsets), key) + body


def pack_seeds(pngs):
    a = pngs["rgba8.png"]
    b = pngs["palette2.png"]
    seeds = {
        "two_files.pak": pack([(b"a.png", a), (b"sheets/b.png", b)]),
        "one_file.pak": pack([(b"tiles.png", a)]),
        "empty_table.pak": pack([]),
        "empty_file_entry.pak": pack([(b"B.png", b""), (b"a.png", b"0123456789")]),
        "wrong_key.pak": pack([(b"a.png", a)], key=b"other"),
        "no_key.pak": pack([(b"a.png", a)], key=b""),
    }
    whole = seeds["two_files.pak"]
    seeds["damaged_cut_table.pak"] = whole[:20]
    seeds["damaged_cut_data.pak"] = whole[:-10]
    seeds["damaged_short.pak"] = whole[:3]
    # A table whose length field claims more than the file holds.
    seeds["damaged_long_table.pak"] = struct.pack("<I", 0xFFFFFF00) + whole[4:]
    # An entry whose offset points past the end of the file.
    t = struct.pack("<I", 1) + struct.pack("<I", 5) + b"a.png" + struct.pack("<II", 16, 4000)
    seeds["damaged_offset.pak"] = struct.pack("<I", len(t)) + scramble(t, PACK_KEY) + b"x" * 16
    # An entry count far beyond what the table holds.
    t = struct.pack("<I", 0x7FFFFFFF) + struct.pack("<I", 1) + b"a" + struct.pack("<II", 0, 0)
    seeds["damaged_count.pak"] = struct.pack("<I", len(t)) + scramble(t, PACK_KEY)
    return seeds


def wav(tag, channels, rate, bits, data, middle=b"", claim=None, extensible=False):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHH", 0xFFFE if extensible else tag, channels, rate, rate * align, align, bits)
    if extensible:
        fmt += struct.pack("<HHI", 22, bits, 0) + struct.pack("<H", tag) + bytes(14)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + middle
    body += b"data" + struct.pack("<I", len(data) if claim is None else claim) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def wav_seeds():
    frames = bytes((i * 37) % 256 for i in range(96))
    seeds = {
        "u8_mono.wav": wav(1, 1, 8000, 8, frames),
        "s16_stereo.wav": wav(1, 2, 22050, 16, frames),
        "s24_mono.wav": wav(1, 1, 44100, 24, frames),
        "s32_stereo.wav": wav(1, 2, 48000, 32, frames),
        "f32_mono.wav": wav(3, 1, 48000, 32, struct.pack("<6f", 0.0, 1.0, -1.0, 0.5, 2.0, -0.001)),
        "extensible.wav": wav(1, 2, 44100, 24, frames, extensible=True),
        "odd_chunk.wav": wav(1, 1, 22050, 16, frames, middle=b"LIST" + struct.pack("<I", 3) + b"abc\0"),
    }
    seeds["damaged_long_data.wav"] = wav(1, 1, 22050, 16, frames, claim=0xFFFFFFF0)
    seeds["damaged_huge_chunk.wav"] = wav(1, 1, 22050, 16, frames, middle=b"junk" + struct.pack("<I", 0xFFFFFFFF))
    seeds["damaged_cut.wav"] = seeds["s16_stereo.wav"][:30]
    seeds["damaged_adpcm.wav"] = wav(2, 1, 22050, 4, frames)
    return seeds


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    pngs = png_seeds()
    for folder, seeds in (("png", pngs), ("pack", pack_seeds(pngs)), ("wav", wav_seeds())):
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        for name, data in sorted(seeds.items()):
            with open(os.path.join(root, folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
