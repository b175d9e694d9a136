#!/usr/bin/env python3
"""Makes the page's icons from a book cover: make-icons.py COVER.png OUT_FOLDER

Writes icon-192.png, icon-512.png (the home-screen icons of the web app manifest) and
favicon.png (48 pixels): the cover's top square, scaled with an average over each target pixel.
Reads 8-bit RGB or RGBA PNGs without interlacing, as the content tools write them.
"""
import os
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"make-icons.py: {path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"make-icons.py: {path}: only 8-bit RGB or RGBA without interlacing is read")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def write_png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * size * 3:(y + 1) * size * 3]) for y in range(size))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def scaled(width, channels, rows, side, size):
    out = bytearray(size * size * 3)
    for ty in range(size):
        y0, y1 = ty * side // size, max(ty * side // size + 1, (ty + 1) * side // size)
        for tx in range(size):
            x0, x1 = tx * side // size, max(tx * side // size + 1, (tx + 1) * side // size)
            total = [0, 0, 0]
            for y in range(y0, y1):
                row = rows[y]
                for x in range(x0, x1):
                    for c in range(3):
                        total[c] += row[x * channels + c]
            count = (y1 - y0) * (x1 - x0)
            out[(ty * size + tx) * 3:(ty * size + tx) * 3 + 3] = bytes(t // count for t in total)
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[0])
    width, height, channels, rows = read_png(sys.argv[1])
    side = min(width, height)
    os.makedirs(sys.argv[2], exist_ok=True)
    for name, size in (("icon-192.png", 192), ("icon-512.png", 512), ("favicon.png", 48)):
        write_png(os.path.join(sys.argv[2], name), size, scaled(width, channels, rows[:side], side, size))


if __name__ == "__main__":
    main()
