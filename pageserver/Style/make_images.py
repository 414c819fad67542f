#!/usr/bin/env python3
"""Draws the images of the summary pages as small GIF files (run once; the files are kept)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# Palette: index -> RGB.
PALETTE = [(255, 255, 255), (40, 60, 110), (214, 185, 105), (120, 150, 200), (200, 60, 50),
           (90, 150, 80), (0, 0, 0), (235, 235, 235)]


def lzw_codes(pixels):
    """An LZW stream that never grows its table: a clear code before every 254 pixels."""
    clear, end = 256, 257
    out, bits, nbits = bytearray(), 0, 0

    def put(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += 9
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    for i, p in enumerate(pixels):
        if i % 254 == 0:
            put(clear)
        put(p)
    put(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def write_gif(name, rows):
    height, width = len(rows), len(rows[0])
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", width, height, 0xF7, 0, 0)  # 256-entry global table
    palette = PALETTE + [(0, 0, 0)] * (256 - len(PALETTE))
    for rgb in palette:
        data += bytes(rgb)
    data += b"\x21\xF9\x04\x01\x00\x00\x00\x00"  # colour 0 transparent
    data += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    data += b"\x08"
    stream = lzw_codes([p for row in rows for p in row])
    for i in range(0, len(stream), 255):
        block = stream[i:i + 255]
        data += bytes([len(block)]) + block
    data += b"\x00\x3B"
    with open(os.path.join(HERE, "images", name), "wb") as f:
        f.write(data)


def canvas(w, h):
    return [[0] * w for _ in range(h)]


def rect(c, x0, y0, x1, y1, colour, fill=True):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if fill or y in (y0, y1) or x in (x0, x1):
                c[y][x] = colour


def folder(colour):
    c = canvas(16, 16)
    rect(c, 1, 3, 6, 4, colour)
    rect(c, 1, 5, 14, 13, colour)
    rect(c, 1, 5, 14, 13, 1, fill=False)
    return c


def page(mark):
    c = canvas(16, 16)
    rect(c, 3, 1, 12, 14, 7)
    rect(c, 3, 1, 12, 14, 1, fill=False)
    for y in (4, 6, 8):
        rect(c, 5, y, 10, y, 3)
    rect(c, 8, 10, 12, 14, mark)
    return c


def logo():
    c = canvas(48, 48)
    rect(c, 4, 4, 43, 43, 1)
    rect(c, 8, 8, 39, 39, 2)
    rect(c, 14, 12, 33, 17, 1)   # the T's bar
    rect(c, 21, 18, 26, 36, 1)   # the T's stem
    return c


write_gif("absCategory.gif", folder(2))
write_gif("absFileRef.gif", page(3))
write_gif("absClipRef.gif", page(2))
write_gif("absWebRef.gif", page(5))
write_gif("absXMLRef.gif", page(4))
write_gif("tamsel.gif", logo())
