#!/usr/bin/env python3
"""Draws the 26 board pictures of the annotated HTML pages into bitmaps/:
a light ("w") or dark ("b") square, empty ("sq") or with a man of either
colour ("wk" .. "bp"), as 40 x 40 GIF files. The men are simple vector
shapes (circles, ellipses, polygons and bars) filled and outlined here;
the GIF writer is the plain LZW encoder of the format, so nothing but
Python itself is needed.

Usage: scripts/draw_bitmaps.py [directory]   (default: bitmaps)
"""
import os
import sys

SIZE = 40
SAMPLES = 4  # per pixel and axis, for the coverage of the shapes

# Palette: light square, dark square, outline, White's fill, Black's fill.
PALETTE = [(240, 217, 181), (181, 136, 99), (0, 0, 0), (255, 255, 255), (40, 40, 40),
           (0, 0, 0), (0, 0, 0), (0, 0, 0)]
LIGHT, DARK, OUTLINE, WHITE_FILL, BLACK_FILL = range(5)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    def inside(x, y):
        result = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                result = not result
        return result
    return inside


def bar(xa, ya, xb, yb, width):
    """A straight stroke of the given width from a to b."""
    def inside(x, y):
        dx, dy = xb - xa, yb - ya
        t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / (dx * dx + dy * dy)))
        px, py = xa + t * dx, ya + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


BASE = rect(0.22, 0.80, 0.78, 0.90)

# Each man: the shapes that make it up, and the shapes cut out of it.
MEN = {
    "p": ([BASE, circle(0.5, 0.30, 0.12),
           polygon([(0.40, 0.42), (0.60, 0.42), (0.70, 0.80), (0.30, 0.80)])], []),
    "r": ([BASE, rect(0.32, 0.35, 0.68, 0.80), rect(0.25, 0.16, 0.75, 0.35)],
          [rect(0.37, 0.15, 0.45, 0.24), rect(0.55, 0.15, 0.63, 0.24)]),
    "n": ([BASE, polygon([(0.30, 0.80), (0.72, 0.80), (0.70, 0.52), (0.64, 0.32), (0.54, 0.20),
                          (0.47, 0.12), (0.43, 0.21), (0.33, 0.28), (0.20, 0.46), (0.25, 0.54),
                          (0.35, 0.50), (0.46, 0.45), (0.34, 0.64)])],
          [circle(0.45, 0.29, 0.035)]),
    "b": ([BASE, ellipse(0.5, 0.44, 0.16, 0.22), circle(0.5, 0.17, 0.06),
           polygon([(0.42, 0.60), (0.58, 0.60), (0.66, 0.80), (0.34, 0.80)])],
          [bar(0.43, 0.34, 0.57, 0.48, 0.05)]),
    "q": ([BASE, polygon([(0.27, 0.78), (0.73, 0.78), (0.84, 0.30), (0.66, 0.52), (0.61, 0.22),
                          (0.50, 0.50), (0.39, 0.22), (0.34, 0.52), (0.16, 0.30)]),
           circle(0.16, 0.27, 0.055), circle(0.39, 0.19, 0.055), circle(0.61, 0.19, 0.055),
           circle(0.84, 0.27, 0.055)], []),
    "k": ([BASE, polygon([(0.28, 0.48), (0.72, 0.48), (0.75, 0.80), (0.25, 0.80)]),
           ellipse(0.5, 0.48, 0.24, 0.11), rect(0.45, 0.06, 0.55, 0.40),
           rect(0.36, 0.15, 0.64, 0.24)], []),
}


def draw(square, man):
    """Pixels (palette indices) of one picture; man is None or (colour, letter)."""
    background = LIGHT if square == "w" else DARK
    pixels = [[background] * SIZE for _ in range(SIZE)]
    if man is None:
        return pixels
    colour, letter = man
    shapes, cuts = MEN[letter]
    inside = [[False] * SIZE for _ in range(SIZE)]
    for row in range(SIZE):
        for col in range(SIZE):
            hits = 0
            for i in range(SAMPLES):
                for j in range(SAMPLES):
                    x = (col + (j + 0.5) / SAMPLES) / SIZE
                    y = (row + (i + 0.5) / SAMPLES) / SIZE
                    if any(s(x, y) for s in shapes) and not any(c(x, y) for c in cuts):
                        hits += 1
            inside[row][col] = hits * 2 >= SAMPLES * SAMPLES
    fill = WHITE_FILL if colour == "w" else BLACK_FILL
    for row in range(SIZE):
        for col in range(SIZE):
            if not inside[row][col]:
                continue
            edge = any(not (0 <= row + dr < SIZE and 0 <= col + dc < SIZE)
                       or not inside[row + dr][col + dc]
                       for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            pixels[row][col] = OUTLINE if edge else fill
    return pixels


def lzw(indices, min_code_size):
    """The GIF flavour of LZW: variable-width codes, least significant bit first."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    width = min_code_size + 1
    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    out, bits, count = bytearray(), 0, 0

    def emit(code):
        nonlocal bits, count
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 0xff)
            bits >>= 8
            count -= 8

    emit(clear)
    current = ()
    for index in indices:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code, width = end + 1, min_code_size + 1
        current = (index,)
    if current:
        emit(table[current])
    emit(end)
    if count:
        out.append(bits & 0xff)
    return bytes(out)


def gif(pixels):
    data = bytearray(b"GIF89a")
    data += SIZE.to_bytes(2, "little") + SIZE.to_bytes(2, "little")
    data += bytes([0xf2, 0, 0])  # global palette of 8 colours
    for r, g, b in PALETTE:
        data += bytes([r, g, b])
    data += b","  # image descriptor
    data += (0).to_bytes(2, "little") * 2
    data += SIZE.to_bytes(2, "little") + SIZE.to_bytes(2, "little") + b"\x00"
    data += bytes([3])  # minimum code size
    stream = lzw([p for row in pixels for p in row], 3)
    for i in range(0, len(stream), 255):
        block = stream[i:i + 255]
        data += bytes([len(block)]) + block
    data += b"\x00;"
    return bytes(data)


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else "bitmaps"
    os.makedirs(directory, exist_ok=True)
    for square in "wb":
        pictures = {"sq": None}
        for colour in "wb":
            for letter in "kqrbnp":
                pictures[colour + letter] = (colour, letter)
        for name, man in pictures.items():
            with open(os.path.join(directory, square + name + ".gif"), "wb") as out:
                out.write(gif(draw(square, man)))


if __name__ == "__main__":
    main()
