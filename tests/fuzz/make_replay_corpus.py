#!/usr/bin/env python3
"""Writes the seed recordings of fuzz_replay into corpus/replay/: small
sessions in both recording formats (written here independently of the
engine's writer), and damaged ones."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "replay")

KEYS, BUTTONS, MOUSE, WHEEL, FOCUS, WINDOW, RESIZE, CLOSE, DROP, SOUND, SHAPE, PADS = (1 << i for i in range(12))


def varint(v):
    out = bytearray()
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


def zigzag(v):
    return varint(((v << 1) ^ (v >> 31)) & 0xFFFFFFFF)


def fnv1a(data):
    h = 0xCBF29CE484222325
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def frame(flags=0, keys=(), buttons=0, mouse=(0, 0, 0, 0), wheel=0, focus=0, window=(0,) * 12,
          drop=None, time=0.016, hash_=0, sound=b"", shape=None, changes=None, pads=None):
    out = bytearray(varint(flags))
    if flags & KEYS:
        out += varint(len(keys)) + bytes(keys)
    if flags & BUTTONS:
        out.append(buttons)
    if flags & MOUSE:
        out += b"".join(zigzag(v) for v in mouse)
    if flags & WHEEL:
        out += zigzag(wheel)
    if flags & FOCUS:
        out.append(focus)
    if flags & WINDOW:
        out += b"".join(zigzag(v) for v in window)
    if flags & DROP:
        x, y, names = drop
        out += zigzag(x) + zigzag(y) + varint(len(names))
        for n in names:
            out += varint(len(n)) + n
    if flags & SOUND:
        out += varint(len(sound)) + sound
    if flags & SHAPE:
        out += varint(shape)
    if flags & PADS:  # version 3: {pad number: (connected, buttons, six axes, name)}
        out.append(sum(1 << n for n in pads))
        for n in sorted(pads):
            connected, buttons, axes, name = pads[n]
            out += bytes([connected]) + struct.pack("<H", buttons) + b"".join(zigzag(a) for a in axes)
            out += varint(len(name)) + name
    out += struct.pack("<fQ", time, hash_)
    if changes is not None:  # version 2: (gap, entry) pairs
        out += varint(len(changes))
        for gap, entry in changes:
            out += varint(gap) + struct.pack("<I", entry)
    return bytes(out)


def recording(program, frames, version=1, count=None):
    body = b"LMFREC" + struct.pack("<H", version) + varint(len(program)) + program + b"".join(frames)
    body += struct.pack("<Q", len(frames) if count is None else count)
    return body + struct.pack("<Q", fnv1a(body))


def recording2(program, blocks, trailer=True, version=2):
    """Version 2 (and 3): blocks of frames, each with a check chained to the one before."""
    head = b"LMFREC" + struct.pack("<H", version) + varint(len(program)) + program
    check = fnv1a(head)
    out = head + struct.pack("<Q", check)
    count = 0
    for frames in blocks:
        body = struct.pack("<II", len(frames), sum(len(f) for f in frames)) + b"".join(frames)
        check = fnv1a_from(check, body)
        out += body + struct.pack("<Q", check)
        count += len(frames)
    if trailer:
        body = struct.pack("<IQ", 0, count)
        out += body + struct.pack("<Q", fnv1a_from(check, body))
    return out


def fnv1a_from(h, data):
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


WINDOW_1024 = (1024, 960, 0, 0, 0, 0, 1024, 959, 4, 4, 4, 4)

SEEDS = {
    "empty.rec": recording(b"", []),
    "one_quiet_frame.rec": recording(b"Wildroam", [frame()]),
    "walk_and_catch.rec": recording(b"Wildroam", [
        frame(KEYS | FOCUS | WINDOW, keys=[4], focus=1, window=WINDOW_1024, hash_=1),
        frame(hash_=2),
        frame(KEYS, keys=[4, 1], hash_=3),
        frame(KEYS, keys=[1, 53], time=0.25, hash_=4),
        frame(KEYS | CLOSE, keys=[53, 64], hash_=5),
    ]),
    "every_field.rec": recording(b"Doodle", [
        frame(KEYS | BUTTONS | MOUSE | WHEEL | FOCUS | WINDOW | RESIZE | DROP, keys=[0, 255], buttons=0x1F,
              mouse=(-3, 239, -12, 958), wheel=-240, focus=3, window=WINDOW_1024,
              drop=(10, 20, [b"/tmp/a.png", b""]), time=0.0, hash_=0xFFFFFFFFFFFFFFFF),
        frame(BUTTONS | CLOSE, buttons=0, time=1e-6),
    ]),
    "newer_version.rec": recording(b"Wildroam", [frame()], version=4),
    # Version 2: one layer with its pixels changing, then a decal queued and
    # changed, sound calls, a block boundary, and a run cut before its trailer.
    "v2_layers_decals_sound.rec": recording2(b"Doodle", [
        [frame(KEYS | FOCUS | WINDOW | SHAPE, keys=[4], focus=1, window=WINDOW_1024, shape=3,
               changes=[(0, 0x1111), (0, 0xAAAA)], hash_=1),
         frame(SOUND, sound=bytes([1, 2, 3]), changes=[(1, 0xBBBB)], hash_=2)],
        [frame(SHAPE | SOUND, shape=9, sound=b"\x05", changes=[(1, 0xCCCC), (0, 1), (0, 7), (0, 8), (0, 9),
                                                                 (0, 10), (0, 11), (0, 12)], hash_=3),
         frame(changes=[(6, 0xDDDD)], hash_=4),
         frame(CLOSE | SHAPE, shape=3, changes=[(2, 0)], hash_=5)],
    ]),
    "v2_interrupted.rec": recording2(b"Wildroam", [[frame(FOCUS, focus=1, changes=[])]], trailer=False),
    "v2_empty.rec": recording2(b"", []),
    # Version 3: two pads connect, one moves and presses, then goes.
    "v3_pads.rec": recording2(b"Wildroam", [
        [frame(FOCUS | WINDOW | PADS, focus=1, window=WINDOW_1024, changes=[], hash_=1,
               pads={0: (1, 0, (0, 0, 0, 0, 0, 0), b"Pad"), 3: (1, 0x4001, (-32768, 32767, 5, -5, 0, 32767), b"")}),
         frame(PADS, changes=[], hash_=2, pads={0: (1, 0x0800, (12000, -300, 0, 0, 16000, 0), b"Pad")})],
        [frame(PADS | CLOSE, changes=[], hash_=3, pads={3: (0, 0, (0,) * 6, b"")})],
    ], version=3),
}
good = SEEDS["walk_and_catch.rec"]
SEEDS["damaged_checksum.rec"] = good[:-1] + bytes([good[-1] ^ 0xFF])
SEEDS["damaged_cut.rec"] = good[: len(good) // 2]
SEEDS["damaged_count.rec"] = recording(b"Wildroam", [frame()], count=7)

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    print("wrote %d seeds to %s" % (len(SEEDS), OUT))
