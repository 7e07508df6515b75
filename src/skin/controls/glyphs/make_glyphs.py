#!/usr/bin/env python3
"""Draws the month calendar's four arrow glyphs into this folder:

    python3 src/skin/controls/glyphs/make_glyphs.py

Each glyph is a 24-bit BMP: dark arrows on magenta, and magenta is the colour the buttons
leave out (it is also the bottom-left pixel, which is how the buttons pick it). The
single arrows step a month, the double ones a year.
"""
import os
import struct

OUT = os.path.dirname(os.path.abspath(__file__))
INK = (0x1F, 0x23, 0x28)
CLEAR = (0xFF, 0x00, 0xFF)
HEIGHT = 9      # a 7-pixel arrow with a clear pixel above and below
ARROW = 4       # width of one arrow: rows of 1, 2, 3, 4, 3, 2, 1 pixels


def arrow_pixels(count, left):
    width = 2 + count * ARROW + (count - 1)
    rows = [[CLEAR] * width for _ in range(HEIGHT)]
    for n in range(count):
        x0 = 1 + n * (ARROW + 1)
        for dy in range(7):
            span = ARROW - abs(3 - dy)
            for i in range(span):
                # The tip points left: spans grow from the right edge of the arrow.
                x = x0 + ARROW - 1 - i if left else x0 + i
                rows[1 + dy][x] = INK
    return rows


def write_bmp(path, rows):
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


GLYPHS = {
    "prioryear.bmp": (2, True),
    "priormonth.bmp": (1, True),
    "nextmonth.bmp": (1, False),
    "nextyear.bmp": (2, False),
}

if __name__ == "__main__":
    for name, (count, left) in GLYPHS.items():
        write_bmp(os.path.join(OUT, name), arrow_pixels(count, left))
