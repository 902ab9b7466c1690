"""A tiny PNG writer and the flat illustrations of the built-in songs."""

import math
import os
import random
import struct
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b) tuples.  Written to a temporary file, then renamed into place."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def hex_color(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def illustration(path, seed_text, top_hex, bottom_hex, size=256):
    """Sky gradient, a sun, two rows of hills and a music note, placed by the seed."""
    rnd = random.Random(seed_text)
    top, bottom = hex_color(top_hex), hex_color(bottom_hex)
    sun = (255, 236, 170)
    hill_far = mix(bottom, (90, 60, 40), 0.35)
    hill_near = mix(bottom, (60, 35, 25), 0.6)
    note_colour = (255, 250, 240)
    sx, sy, sr = rnd.uniform(0.2, 0.8) * size, rnd.uniform(0.15, 0.35) * size, rnd.uniform(0.09, 0.14) * size
    f1, p1, f2, p2 = rnd.uniform(1, 2.5), rnd.uniform(0, 6.3), rnd.uniform(1.5, 3.5), rnd.uniform(0, 6.3)
    nx, ny = rnd.uniform(0.3, 0.7) * size, rnd.uniform(0.42, 0.55) * size
    head_rx, head_ry, stem_h = size * 0.075, size * 0.055, size * 0.26
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            c = mix(top, bottom, y / (size - 1))
            d = math.hypot(x - sx, y - sy)
            if d < sr:
                c = sun
            elif d < sr * 1.35:
                c = mix(c, sun, 0.35 * (1 - (d - sr) / (0.35 * sr)))
            u = x / size
            if y > size * (0.62 + 0.06 * math.sin(u * math.pi * f1 + p1)):
                c = hill_far
            if y > size * (0.76 + 0.05 * math.sin(u * math.pi * f2 + p2)):
                c = hill_near
            # The note: a tilted oval head, a stem and a flag.
            dx, dy = x - nx, y - ny
            rx = dx * math.cos(0.35) + dy * math.sin(0.35)
            ry = -dx * math.sin(0.35) + dy * math.cos(0.35)
            if (rx / head_rx) ** 2 + (ry / head_ry) ** 2 <= 1:
                c = note_colour
            stem_x = nx + head_rx * 0.85
            if stem_x - size * 0.014 <= x <= stem_x + size * 0.014 and ny - stem_h <= y <= ny:
                c = note_colour
            fy = y - (ny - stem_h)
            if 0 <= fy <= size * 0.12 and stem_x <= x <= stem_x + size * 0.09 * (1 - fy / (size * 0.12)) + size * 0.02 \
                    and x >= stem_x + size * 0.09 * (fy / (size * 0.12)) - size * 0.01:
                c = note_colour
            row.append(c)
        rows.append(row)
    write_png(path, size, size, rows)
