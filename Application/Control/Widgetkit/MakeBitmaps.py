#!/usr/bin/env python3
"""Draws the button pictures: 32 x 32, 8-bit palette BMP files, magenta where the button shows
through. Usage: MakeBitmaps.py FOLDER [accept] [cancel] [close] writes the BMP files that the
widget and message libraries embed."""
import struct
import sys

SIZE = 32
# Palette: 0 magenta (transparent), 1 dark outline, 2 green, 3 red, 4 light grey, 5 white.
PALETTE = [(255, 0, 255), (32, 32, 32), (40, 160, 60), (200, 40, 40), (200, 200, 200), (255, 255, 255)]


def blank():
    return [[0] * SIZE for _ in range(SIZE)]


def disc(pixels, colour):
    c = (SIZE - 1) / 2.0
    for y in range(SIZE):
        for x in range(SIZE):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if d <= 14.5:
                pixels[y][x] = 1 if d > 13.2 else colour


def stroke(pixels, points, colour, width=2.2):
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        for y in range(SIZE):
            for x in range(SIZE):
                dx, dy = x1 - x0, y1 - y0
                t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
                px, py = x0 + t * dx, y0 + t * dy
                if ((x - px) ** 2 + (y - py) ** 2) ** 0.5 <= width:
                    pixels[y][x] = colour


def accept():
    p = blank()
    disc(p, 2)
    stroke(p, [(8, 16), (13, 22), (23, 10)], 5)
    return p


def cancel():
    p = blank()
    disc(p, 3)
    stroke(p, [(10, 10), (21, 21)], 5)
    stroke(p, [(21, 10), (10, 21)], 5)
    return p


def close():
    p = blank()
    for y in range(4, 28):
        for x in range(4, 28):
            edge = x in (4, 27) or y in (4, 27)
            p[y][x] = 1 if edge else 4
    stroke(p, [(10, 10), (21, 21)], 1, 1.8)
    stroke(p, [(21, 10), (10, 21)], 1, 1.8)
    return p


def bmp(pixels):
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += b"\0" * (256 * 4 - len(palette))
    rows = b"".join(bytes(pixels[y]) for y in range(SIZE - 1, -1, -1))  # bottom-up, 32 bytes a row
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    return header + info + palette + rows


PICTURES = {"accept": ("AcceptUp.bmp", accept), "cancel": ("CancelUp.bmp", cancel), "close": ("CloseUp.bmp", close)}

if __name__ == "__main__":
    for name in sys.argv[2:]:
        file_name, draw = PICTURES[name]
        with open(f"{sys.argv[1]}/{file_name}", "wb") as f:
            f.write(bmp(draw()))
