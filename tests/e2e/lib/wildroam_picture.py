"""The Wildroam screen (256 x 240) worked out from the game's sheets for a
state of the game with the camera at (0, 0): what the desktop composes, and
what the window and browser tests compare against."""

import ctypes
import struct

from pngread import load_png

MAP = ["...................."] * 6 + [".............#......"] * 2 + [
    ".....#########......", "....................", "##.#############..#.",
    "##...............#..", "##..#############..."] + ["...................."] * 7


def first_creature():
    """The game's first creature: the unseeded C library generator's first draw."""
    return ctypes.CDLL(None).rand() % 151 + 1


def screen(assets, creature_id, player, row, frame, creature):
    """Rows of (r, g, b): player and creature are tile positions, row and
    frame the player's cell on the character sheet."""
    bg = load_png(assets + "/background.png")
    ch = load_png(assets + "/characters.png")
    cr = load_png(assets + "/tamling/tamling151.png")
    out = []
    for y in range(240):
        line = []
        for x in range(256):
            tx, ty, ix, iy = x // 16, y // 16, x % 16, y % 16
            p = bg(80 + ix, 80 + iy)
            over = (0, 0, 0, 0)
            if MAP[ty][tx] == "#":
                over = bg(ix, 80 + iy)
            if (tx, ty) == creature:
                over = cr((creature_id % 14) * 16 + ix, (creature_id // 14) * 16 + iy)
            if over[3] == 255:
                p = over
            cx, cy = x - player[0] * 16, y - player[1] * 16
            if 0 <= cx < 16 and 0 <= cy < 16:
                c = ch(frame * 16 + cx, row * 16 + cy)
                if c[3] == 255:
                    p = c
            line.append(p[:3])
        out.append(line)
    return out


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def composed(rows, scale):
    """The screen as the window (or canvas) of a game constructed at this
    pixel scale shows it: the engine's viewport, whose height is worked out
    in single precision (239 rows of 240 at scale 1, the top one left black),
    sampled at each window pixel's centre."""
    sh, sw = len(rows), len(rows[0])
    ww, wh = sw * scale, sh * scale
    vw = ww
    vh = int(f32(vw / f32(f32(ww * 1.0) / f32(wh * 1.0))))
    left, bottom = (ww - vw) // 2, (wh - vh) // 2
    top = wh - vh - bottom
    out = []
    for wy in range(wh):
        if not top <= wy < top + vh:
            out.append([(0, 0, 0)] * ww)
            continue
        y = int((wy - top + 0.5) * sh / vh)
        out.append([rows[y][int((wx - left + 0.5) * sw / vw)] for wx in range(ww)])
    return out
