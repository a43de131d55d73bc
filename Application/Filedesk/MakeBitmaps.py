#!/usr/bin/env python3
"""Draws the file list's icons: 16 x 16, 8-bit palette BMP files, pure red where the list shows
through. Usage: MakeBitmaps.py FOLDER writes Parent.bmp, Folder.bmp and Document.bmp."""
import struct
import sys

SIZE = 16
# Palette: 0 pure red (the mask), 1 dark outline, 2 folder yellow, 3 white paper, 4 arrow blue.
PALETTE = [(255, 0, 0), (32, 32, 32), (230, 190, 60), (250, 250, 250), (40, 90, 200)]


def folder():
    p = [[0] * SIZE for _ in range(SIZE)]
    for y in range(3, 14):
        for x in range(1, 15):
            if y == 3 and x > 6:
                continue
            edge = x in (1, 14) or y in (3, 13) or (y == 4 and x > 6)
            p[y][x] = 1 if edge else 2
    return p


def parent():
    p = folder()
    for y in range(6, 12):
        p[y][8] = 4
    for d in range(3):
        p[6 + d][8 - d] = 4
        p[6 + d][8 + d] = 4
    return p


def document():
    p = [[0] * SIZE for _ in range(SIZE)]
    for y in range(1, 15):
        for x in range(3, 13):
            edge = x in (3, 12) or y in (1, 14)
            p[y][x] = 1 if edge else 3
    for y in (4, 7, 10):
        for x in range(5, 11):
            p[y][x] = 1
    return p


def bmp(pixels):
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += b"\0" * (256 * 4 - len(palette))
    rows = b"".join(bytes(pixels[y]) for y in range(SIZE - 1, -1, -1))  # bottom-up, 16 bytes a row
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    return header + info + palette + rows


if __name__ == "__main__":
    for file_name, draw in (("Parent.bmp", parent), ("Folder.bmp", folder), ("Document.bmp", document)):
        with open(f"{sys.argv[1]}/{file_name}", "wb") as f:
            f.write(bmp(draw()))
