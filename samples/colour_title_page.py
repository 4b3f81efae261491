#!/usr/bin/env python3
"""Paints a baked greyscale page as a title font's page: each glyph in a gold gradient from its
top to its bottom, with a dark outline two pixels wide, in RGBA. Glyphs need room for the
outline: bake them with --padding 2 or more.

usage: colour_title_page.py FONT.fnt   (rewrites the font's one page in place)

Only the Python standard library: PNG is read and written here with zlib, for the 8-bit grey
pages that letterwick bake writes.
"""
import re
import struct
import sys
import zlib
from pathlib import Path

OUTLINE = (0x3A, 0x1C, 0x08)
TOP = (0xFF, 0xF4, 0xA0)
BOTTOM = (0xE0, 0x70, 0x10)


def read_grey_png(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour == 0 and interlace == 0, "not an 8-bit grey PNG"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(width)
    for y in range(height):
        kind, line = raw[y * (width + 1)], bytearray(raw[y * (width + 1) + 1:(y + 1) * (width + 1)])
        for x in range(width):
            left = line[x - 1] if x else 0
            up, corner = previous[x], previous[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, rows


def write_rgba_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    font = Path(sys.argv[1])
    text = font.read_text()
    page = font.parent / re.search(r'page id=0 file="([^"]+)"', text).group(1)
    width, height, grey = read_grey_png(page)
    rgba = [bytearray(width * 4) for _ in range(height)]
    for line in re.finditer(r"char id=\d+ x=(\d+) y=(\d+) width=(\d+) height=(\d+)", text):
        gx, gy, gw, gh = map(int, line.groups())
        for y in range(gy, gy + gh):
            for x in range(gx, gx + gw):
                cover = grey[y][x]
                # The outline: the most coverage within two pixels, inside the glyph's rectangle.
                ring = max(grey[v][u] for v in range(max(gy, y - 2), min(gy + gh, y + 3))
                           for u in range(max(gx, x - 2), min(gx + gw, x + 3)))
                alpha = max(cover, ring)
                if alpha == 0:
                    continue
                t = (y - gy) / max(gh - 1, 1)
                fill = [round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM)]
                share = cover / alpha
                colour = [round(o + (f - o) * share) for o, f in zip(OUTLINE, fill)]
                rgba[y][4 * x:4 * x + 4] = bytes(colour + [alpha])
    write_rgba_png(page, width, height, rgba)


if __name__ == "__main__":
    main()
