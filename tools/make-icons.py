#!/usr/bin/env python3
"""Draws the page's home-screen icons (a road with its centre line and the worker on it) as PNG
files: make-icons.py FOLDER writes FOLDER/icon-192.png and FOLDER/icon-512.png. Plain Python,
no image library; the picture is the same at every size, drawn with 4x4 samples per pixel."""
import os
import struct
import sys
import zlib

GRASS = (47, 107, 58)
ROAD = (88, 92, 96)
EDGE = (214, 206, 186)
LINE = (242, 183, 5)
WORKER = (232, 106, 38)
WHEEL = (40, 40, 44)


def colour_at(x, y):
    """The colour at (x, y) in a unit square, y down."""
    # The worker: a rounded body with two wheels, a little below the middle.
    dx, dy = x - 0.5, y - 0.58
    if abs(dx) < 0.16 and abs(dy) < 0.11 and (abs(dx) < 0.12 or abs(dy) < 0.07 or (abs(dx) - 0.12) ** 2 + (abs(dy) - 0.07) ** 2 < 0.04 ** 2):
        return WORKER
    for wx in (0.39, 0.61):
        if (x - wx) ** 2 + (y - 0.7) ** 2 < 0.05 ** 2:
            return WHEEL
    # The road, upright, with edges and a dashed centre line.
    if abs(x - 0.5) < 0.3:
        if abs(x - 0.5) > 0.27:
            return EDGE
        if abs(x - 0.5) < 0.025 and (y * 5) % 1.0 < 0.55:
            return LINE
        return ROAD
    return GRASS


def png(size):
    rows = []
    n = 4
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    acc = [a + b for a, b in zip(acc, c)]
            row += bytes(round(a / (n * n)) for a in acc)
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        print("usage: make-icons.py FOLDER", file=sys.stderr)
        return 1
    os.makedirs(sys.argv[1], exist_ok=True)
    for size in (192, 512):
        path = os.path.join(sys.argv[1], f"icon-{size}.png")
        data = png(size)
        # Unchanged icons are left alone, so the page's files keep their dates.
        if not os.path.exists(path) or open(path, "rb").read() != data:
            with open(path, "wb") as f:
                f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
