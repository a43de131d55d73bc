#!/usr/bin/env python3
"""Draws the launcher's pictures as 4-bit palette BMP files: the background of the panel
(800 x 600), the maker's logo, the two platform pictures and the panels' icon. Usage: MakeBitmaps.py FOLDER."""
import struct
import sys

# Palette: greens of the panel, the logo's and the pictures' colours.
PALETTE = [(18, 38, 24), (24, 52, 32), (30, 66, 40), (38, 82, 50), (48, 100, 62), (60, 120, 76),
           (99, 165, 66), (200, 220, 200), (255, 255, 255), (40, 40, 44), (70, 70, 78), (120, 120, 130),
           (230, 180, 40), (30, 120, 200), (0, 0, 0), (160, 200, 160)]


def write_bmp(path, pixels):
    height, width = len(pixels), len(pixels[0])
    stride = ((width * 4 + 31) // 32) * 4
    rows = b""
    for row in reversed(pixels):
        packed = bytearray()
        for x in range(0, width, 2):
            high = row[x]
            low = row[x + 1] if x + 1 < width else 0
            packed.append((high << 4) | low)
        packed.extend(b"\0" * (stride - len(packed)))
        rows += bytes(packed)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 2835, 2835, 16, 16)
    with open(path, "wb") as out:
        out.write(header + info + palette + rows)


def background():
    # Bands of green that darken downwards, a light rule under the buttons' column.
    pixels = []
    for y in range(600):
        shade = 5 - min(5, y * 6 // 600)
        row = [shade] * 800
        for x in range(196, 199):
            row[x] = 15
        pixels.append(row)
    return pixels


def logo():
    # A gold ring and three bars: the maker's mark, 240 x 64.
    width, height = 240, 64
    pixels = [[1] * width for _ in range(height)]
    for y in range(height):
        for x in range(64):
            d = ((x - 31.5) ** 2 + (y - 31.5) ** 2) ** 0.5
            if 20 <= d <= 28:
                pixels[y][x] = 12
    for i, length in enumerate((160, 120, 140)):
        top = 10 + i * 18
        for y in range(top, top + 8):
            for x in range(76, 76 + length):
                pixels[y][x] = 8 if i == 0 else 7
    return pixels


def instrument(screen_colour):
    # The instrument from the front: a dark body, its screen and a keypad, 240 x 180.
    width, height = 240, 180
    pixels = [[0] * width for _ in range(height)]
    for y in range(10, 170):
        for x in range(10, 230):
            pixels[y][x] = 9
    for y in range(24, 120):
        for x in range(24, 176):
            pixels[y][x] = screen_colour
    for row in range(4):
        for col in range(2):
            for y in range(28 + row * 22, 42 + row * 22):
                for x in range(188 + col * 18, 202 + col * 18):
                    pixels[y][x] = 11
    for y in range(132, 156):
        for x in range(24, 216):
            pixels[y][x] = 10
    return pixels


def icon():
    # The panels' icon, 16 x 16: a gold ring on the panel's green, a white bar across.
    size = 16
    pixels = [[3] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            d = ((x - 7.5) ** 2 + (y - 7.5) ** 2) ** 0.5
            if 4.5 <= d <= 7:
                pixels[y][x] = 12
    for y in range(7, 9):
        for x in range(4, 12):
            pixels[y][x] = 8
    return pixels


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    write_bmp(folder + "/Background.bmp", background())
    write_bmp(folder + "/Logo.bmp", logo())
    write_bmp(folder + "/PlatformWQ.bmp", instrument(13))
    write_bmp(folder + "/Platform.bmp", instrument(6))
    write_bmp(folder + "/Icon.bmp", icon())


if __name__ == "__main__":
    main()
