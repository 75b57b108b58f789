#!/usr/bin/env python3
"""Writes res/images/completion.bmp: the completion list's eight 16 x 16 images
side by side (128 x 16, 4 bits per pixel, the 16 standard colours), on white,
the colour the list takes for transparent.

Images: 0 namespace, 1 class, 2 structure, 3 method, 4 field, 5 variable,
6 event, 7 constant.
"""
import os, struct, sys

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(16)
W, H = 128, 16


def glyphs():
    px = [[WHITE] * W for _ in range(H)]

    def box(i, x0, y0, x1, y1, fill, edge):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                on_edge = x in (x0, x1) or y in (y0, y1)
                px[y][i * 16 + x] = edge if on_edge else fill

    def diamond(i, cx, cy, r, fill, edge):
        for y in range(16):
            for x in range(16):
                d = abs(x - cx) + abs(y - cy)
                if d < r:
                    px[y][i * 16 + x] = fill
                elif d == r:
                    px[y][i * 16 + x] = edge

    box(0, 2, 3, 13, 12, SILVER, GRAY)                     # namespace
    box(1, 1, 1, 7, 7, YELLOW, OLIVE)                      # class: three linked boxes
    box(1, 8, 8, 14, 14, YELLOW, OLIVE)
    box(1, 1, 8, 7, 14, YELLOW, OLIVE)
    box(2, 2, 2, 13, 13, AQUA, TEAL)                       # structure
    diamond(3, 7, 8, 6, FUCHSIA, PURPLE)                   # method
    box(4, 2, 6, 13, 9, AQUA, BLUE)                        # field
    diamond(5, 7, 8, 5, AQUA, TEAL)                        # variable
    for y in range(2, 14):                                 # event: a bolt
        x = 10 - (y - 2) // 2 if y < 8 else 7 + (y - 8) // 2 - 3
        for dx in range(3):
            px[y][6 * 16 + x + dx] = YELLOW if dx == 1 else OLIVE
    for y in range(16):                                    # constant: a round badge
        for x in range(16):
            r2 = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if r2 <= 36:
                px[y][7 * 16 + x] = RED if r2 > 16 else MAROON
    return px


def write(path):
    px = glyphs()
    stride = ((W * 4 + 31) // 32) * 4
    rows = b''
    for y in reversed(range(H)):  # bottom-up
        row = bytearray()
        for x in range(0, W, 2):
            row.append((px[y][x] << 4) | px[y][x + 1])
        rows += bytes(row) + b'\0' * (stride - len(row))
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    info = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(rows), 0, 0, offset)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(header + info + palette + rows)


write(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', 'res', 'images', 'completion.bmp'))
