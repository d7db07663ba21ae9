#!/usr/bin/env python3
"""Joins PNG pictures of one height side by side, with a gap, into one small PNG.

    side_by_side.py OUTPUT INPUT...

Reads the 8-bit RGB or RGBA pictures the game's screenshots are; writes RGB, each row with the
filter that packs it best, at the strongest compression. Only the standard library."""
import struct
import sys
import zlib

GAP = 12
GAP_COLOUR = (255, 255, 255)


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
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
        sys.exit(f"{path}: only 8-bit RGB or RGBA without interlacing")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        unfilter(kind, line, previous, channels)
        rows.append(line)
        previous = line
    if channels == 4:  # drop alpha: screenshots are opaque
        rows = [bytearray(b for i, b in enumerate(r) if i % 4 != 3) for r in rows]
    return width, height, rows


def unfilter(kind, line, previous, bpp):
    for i in range(len(line)):
        left = line[i - bpp] if i >= bpp else 0
        up = previous[i]
        if kind == 1:
            line[i] = (line[i] + left) & 255
        elif kind == 2:
            line[i] = (line[i] + up) & 255
        elif kind == 3:
            line[i] = (line[i] + ((left + up) >> 1)) & 255
        elif kind == 4:
            corner = previous[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + paeth(left, up, corner)) & 255


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filtered(line, previous, bpp):
    """Every filter of a row; the one with the smallest sum of signed bytes wins."""
    n = len(line)
    candidates = [bytes(line),
                  bytes((line[i] - (line[i - bpp] if i >= bpp else 0)) & 255 for i in range(n)),
                  bytes((line[i] - previous[i]) & 255 for i in range(n)),
                  bytes((line[i] - (((line[i - bpp] if i >= bpp else 0) + previous[i]) >> 1)) & 255
                        for i in range(n)),
                  bytes((line[i] - paeth(line[i - bpp] if i >= bpp else 0, previous[i],
                                         previous[i - bpp] if i >= bpp else 0)) & 255 for i in range(n))]
    cost = [sum(b if b < 128 else 256 - b for b in c) for c in candidates]
    best = cost.index(min(cost))
    return bytes([best]) + candidates[best]


def write_png(path, width, rows):
    raw, previous = bytearray(), bytearray(width * 3)
    for line in rows:
        raw += filtered(line, previous, 3)
        previous = line

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pictures = [read_png(p) for p in sys.argv[2:]]
    height = pictures[0][1]
    if any(h != height for _, h, _ in pictures):
        sys.exit("the pictures differ in height")
    gap = bytes(GAP_COLOUR) * GAP
    rows = []
    for y in range(height):
        rows.append(bytearray(gap.join(bytes(rows_[y]) for _, _, rows_ in pictures)))
    width = sum(w for w, _, _ in pictures) + GAP * (len(pictures) - 1)
    write_png(sys.argv[1], width, rows)


if __name__ == "__main__":
    main()
