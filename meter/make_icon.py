#!/usr/bin/env python3
"""Draws Meterra's icon, a round dial gauge, and writes it as a Windows .ico.

The build runs this instead of keeping a binary icon in the tree. Images:
16 and 32 pixels in 16 colours, 16, 32 and 48 pixels in 256 colours, each a
palette bitmap with a 1-bit transparency mask, as the oldest Windows reads them.
The output is the same byte for byte on every run.

usage: make_icon.py OUT.ico
"""

import math
import struct
import sys

SUPERSAMPLE = 4  # sub-samples per pixel edge, for smooth edges

BEZEL = (72, 72, 80)  # dark, yet grey rather than navy in 16 colours
FACE = (246, 244, 236)
SCALE_COLOURS = ((0, 168, 64), (240, 200, 0), (220, 32, 32))  # normal, high, critical
NEEDLE = (24, 24, 32)
HUB = BEZEL

# The dial sweeps 240 degrees over the top, from lower left to lower right.
SWEEP_START = 210.0
SWEEP = 240.0
NEEDLE_AT = 0.62  # fraction of the sweep the needle shows


def dial_angle(fraction):
    return math.radians(SWEEP_START - SWEEP * fraction)


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def scale_colour(fraction):
    if fraction < 0.6:
        return SCALE_COLOURS[0]
    if fraction < 0.8:
        return SCALE_COLOURS[1]
    return SCALE_COLOURS[2]


def paint(x, y, size):
    """The colour at a point of the unit square (y downwards), or None outside."""
    cx, cy = 0.5, 0.5
    r = math.hypot(x - cx, y - cy)
    # Small images get thicker strokes, or the needle and scale vanish.
    px = 1.0 / size
    needle_half = max(0.045, 0.75 * px)
    hub = max(0.09, 1.2 * px)
    scale_inner, scale_outer = 0.25, min(0.40, 0.25 + max(0.10, 1.6 * px))
    if r > 0.49:
        return None
    if r > 0.42:
        return BEZEL
    tip = dial_angle(NEEDLE_AT)
    tx, ty = cx + 0.36 * math.cos(tip), cy - 0.36 * math.sin(tip)
    if r <= hub:
        return HUB
    if distance_to_segment(x, y, cx, cy, tx, ty) <= needle_half:
        return NEEDLE
    if scale_inner <= r <= scale_outer:
        angle = math.degrees(math.atan2(cy - y, x - cx))
        fraction = ((SWEEP_START - angle) % 360.0) / SWEEP
        if fraction <= 1.0:
            return scale_colour(fraction)
    return FACE


def render(size):
    """Rows of (r, g, b) or None (transparent), top row first."""
    rows = []
    n = SUPERSAMPLE
    for j in range(size):
        row = []
        for i in range(size):
            hits = [paint((i + (a + 0.5) / n) / size, (j + (b + 0.5) / n) / size, size)
                    for b in range(n) for a in range(n)]
            inside = [c for c in hits if c is not None]
            if len(inside) * 2 < len(hits):
                row.append(None)
            else:
                row.append(tuple(round(sum(c[k] for c in inside) / len(inside)) for k in range(3)))
        rows.append(row)
    return rows


VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def palette256():
    cube = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    greys = [(v, v, v) for v in (8 + 10 * k for k in range(24))]
    return VGA16 + cube + greys  # 16 + 216 + 24 = 256


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda k: sum((palette[k][c] - colour[c]) ** 2 for c in range(3)))


def row_bytes(bits_per_row):
    return ((bits_per_row + 31) // 32) * 4


def image_bytes(rows, bits, palette):
    """BITMAPINFOHEADER, palette, colour bits and mask, bottom row first."""
    size = len(rows)
    cache = {}
    xor_stride, and_stride = row_bytes(size * bits), row_bytes(size)
    xor_data, and_data = bytearray(), bytearray()
    for row in reversed(rows):
        indices, mask = [], bytearray(and_stride)
        for i, colour in enumerate(row):
            if colour is None:
                indices.append(0)
                mask[i // 8] |= 0x80 >> (i % 8)
            else:
                if colour not in cache:
                    cache[colour] = nearest(palette, colour)
                indices.append(cache[colour])
        packed = bytearray(xor_stride)
        if bits == 4:
            for i, index in enumerate(indices):
                packed[i // 2] |= index << (4 if i % 2 == 0 else 0)
        else:
            packed[:size] = bytes(indices)
        xor_data += packed
        and_data += mask
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bits, 0,
                         len(xor_data) + len(and_data), 0, 0, 0, 0)
    colours = b''.join(struct.pack('BBBB', b, g, r, 0) for (r, g, b) in palette)
    return header + colours + bytes(xor_data) + bytes(and_data)


def icon_file(images):
    """images: (size, bits, data) in directory order."""
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, blobs = b'', b''
    for size, bits, data in images:
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 16 if bits == 4 else 0, 0,
                               1, bits, len(data), offset)
        blobs += data
        offset += len(data)
    return directory + entries + blobs


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    vga, full = VGA16, palette256()
    images = []
    for bits, palette, sizes in ((4, vga, (16, 32)), (8, full, (16, 32, 48))):
        for size in sizes:
            images.append((size, bits, image_bytes(render(size), bits, palette)))
    with open(argv[1], 'wb') as out:
        out.write(icon_file(images))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
