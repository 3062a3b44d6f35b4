#!/usr/bin/env python3
"""Draws Kestrum's icon: a framed sheet with a grid and one sine period,
written as a .ico file with a 32 x 32 and a 16 x 16 image of 16 colours,
or as a PNG of one size (the Linux desktop's icon theme).

Usage: make_icon.py OUTPUT.ico
       make_icon.py --png SIZE OUTPUT.png
"""
import math
import struct
import sys
import zlib

# The 16 colours of the palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
NAVY, SILVER, GREY, RED, WHITE = 4, 7, 8, 9, 15
TRANSPARENT = None


def draw(size):
    """Rows top to bottom of palette indices, None where the icon is clear."""
    rows = [[TRANSPARENT] * size for _ in range(size)]
    lo, hi = 1, size - 2  # frame edges; one clear pixel around the sheet
    cells = 4
    for y in range(lo, hi + 1):
        for x in range(lo, hi + 1):
            if x in (lo, hi) or y in (lo, hi):
                rows[y][x] = NAVY
            elif (x - lo) % ((hi - lo) // cells) == 0 or (y - lo) % ((hi - lo) // cells) == 0:
                rows[y][x] = SILVER
            else:
                rows[y][x] = WHITE
    mid = (lo + hi) / 2.0
    for x in range(lo + 1, hi):
        rows[int(round(mid))][x] = GREY
    amplitude = (hi - lo) / 2.0 - 2.5
    thick = max(1, size // 32)
    previous = None
    for x in range(lo + 1, hi):
        phase = 2 * math.pi * (x - lo - 1) / (hi - lo - 2)
        yc = int(round(mid - amplitude * math.sin(phase)))
        # Join to the previous column so steep parts stay unbroken.
        span = range(min(yc, previous), max(yc, previous) + 1) if previous is not None else [yc]
        for y in span:
            for t in range(thick):
                if lo < y + t < hi:
                    rows[y + t][x] = RED
        previous = yc
    return rows


def image_bytes(rows):
    """BITMAPINFOHEADER, palette, 4-bit colour rows and 1-bit mask rows, bottom-up."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    colour = bytearray()
    mask = bytearray()
    colour_stride = ((size * 4 + 31) // 32) * 4
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(rows):
        line = bytearray(colour_stride)
        bits = bytearray(mask_stride)
        for x, index in enumerate(row):
            value = 0 if index is None else index
            line[x // 2] |= value << (4 if x % 2 == 0 else 0)
            if index is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        colour += line
        mask += bits
    return header + palette + bytes(colour) + bytes(mask)


def icon_file(sizes):
    images = [image_bytes(draw(s)) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))  # reserved, type 1 (icon), count
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        # width, height, colours, reserved, planes, bits per pixel, bytes, offset
        out += struct.pack("<BBBBHHII", s, s, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def png_file(size):
    """An 8-bit RGBA PNG of the drawing; clear pixels are fully transparent."""
    raw = bytearray()
    for row in draw(size):
        raw.append(0)  # filter type None
        for index in row:
            raw += b"\0\0\0\0" if index is None else bytes(PALETTE[index]) + b"\xff"

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # RGBA, 8 bits
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) == 2:
        data = icon_file([32, 16])
    elif len(sys.argv) == 4 and sys.argv[1] == "--png" and sys.argv[2].isdigit():
        data = png_file(int(sys.argv[2]))
    else:
        sys.exit(__doc__)
    with open(sys.argv[-1], "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
