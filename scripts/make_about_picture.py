#!/usr/bin/env python3
"""Writes res/images/about.bmp: the about box's banner (596 x 80, 24 bits per
pixel), a band of tiles in teal and amber that fades into the white of the
dialog below it, so that the version line and the link under it stay on white.
"""
import math, os, struct, sys

W, H = 596, 80


def colour(x, y):
    # Rhombic tiles on a diagonal grid; each tile's shade varies with its
    # place, the amber ones few and towards the left.
    u = (x + y * 1.7) / 34.0
    v = (x - y * 1.7) / 34.0
    iu, iv = math.floor(u), math.floor(v)
    fu, fv = u - iu, v - iv
    edge = min(fu, 1 - fu, fv, 1 - fv) < 0.06
    seed = (iu * 73856093) ^ (iv * 19349663)
    amber = seed % 7 == 0 and x < W * 0.6
    shade = 0.55 + 0.45 * ((seed >> 3) % 5) / 4.0
    if amber:
        base = (230 * shade, 150 * shade, 40 * shade)
    else:
        base = (20 * shade, 110 * shade, 120 * shade)
    if edge:
        base = tuple(c * 0.7 for c in base)
    # The band fades to white at the bottom and at the right.
    fade = min(1.0, max(0.0, (y - H * 0.55) / (H * 0.45)))
    fade = max(fade, min(1.0, max(0.0, (x - W * 0.72) / (W * 0.28))) ** 1.5)
    return tuple(int(round(c + (255 - c) * fade)) for c in base)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'res', 'images',
                                                             'about.bmp')
    row_bytes = (W * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up rows
        row = bytearray()
        for x in range(W):
            r, g, b = colour(x, y)
            row += bytes((b, g, r))
        row += b'\0' * (row_bytes - W * 3)
        pixels += row
    header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(pixels), 0, 0, 14 + 40)
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(out, 'wb') as f:
        f.write(header + info + pixels)


if __name__ == '__main__':
    main()
