"""Small helpers for writing the game's pictures as SVG and turning them into PNG.

Every asset is registered with its resource path; build() writes the SVG source under
resources/Art-src/, rasterises it with rsvg-convert into resources/, and writes the
side-car JSON the engine reads (<name>.sprite.json or <name>.atlas.json).
"""
import json
import math
import os
import subprocess
import sys
from dataclasses import dataclass, field

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "resources")
SRC = os.path.join(RES, "Art-src")

# Warm outline and paper colours shared by every picture.
INK = "#3A2418"
CREAM = "#FFF4DC"
PAPER = "#F6E3B8"
WHITE = "#FFFFFF"


def svg(w, h, body, vb=None):
    vb = vb or f"0 0 {w} {h}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{vb}">\n'
            f'{body}\n</svg>\n')


def fmt(v):
    return f"{v:.2f}".rstrip("0").rstrip(".") if isinstance(v, float) else str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(f'{k}="{fmt(v)}"')
    return " ".join(out)


def circle(cx, cy, r, fill, stroke=INK, sw=4, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None, **kw)}/>'


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=4, **kw):
    return f'<ellipse {attrs(cx=cx, cy=cy, rx=rx, ry=ry, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None, **kw)}/>'


def rect(x, y, w, h, fill, rx=0, stroke=INK, sw=4, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=rx or None, fill=fill, stroke=stroke if sw else None, stroke_width=sw or None, **kw)}/>'


def path(d, fill="none", stroke=INK, sw=4, **kw):
    a = attrs(fill=fill, stroke=stroke if sw else None, stroke_width=sw or None,
              stroke_linejoin="round" if sw else None, stroke_linecap="round" if sw else None, **kw)
    return f'<path d="{d}" {a}/>'


def line(x1, y1, x2, y2, stroke=INK, sw=4, **kw):
    return f'<line {attrs(x1=x1, y1=y1, x2=x2, y2=y2, stroke=stroke, stroke_width=sw, stroke_linecap="round", **kw)}/>'


def text(x, y, s, size, fill=INK, weight="bold", anchor="middle", font_family="DejaVu Sans, sans-serif", **kw):
    s = s.replace("&", "&amp;").replace("<", "&lt;")
    return (f'<text {attrs(x=x, y=y, font_size=size, fill=fill, font_weight=weight, text_anchor=anchor, **kw)} '
            f'font-family="{font_family}">{s}</text>')


def group(body, transform=None, **kw):
    return f'<g {attrs(transform=transform, **kw)}>{body}</g>'


def star(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def polygon(points):
    return "M" + " L".join(f"{x:.1f},{y:.1f}" for x, y in points) + " Z"


def lighten(hexcol, t):
    r, g, b = (int(hexcol[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % tuple(int(c + (255 - c) * t) for c in (r, g, b))


def darken(hexcol, t):
    r, g, b = (int(hexcol[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % tuple(int(c * (1 - t)) for c in (r, g, b))


def gradient(gid, stops, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<defs><linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient></defs>'


@dataclass
class Sprite:
    """One picture: w x h pixels drawn by `body` (SVG markup in that pixel box)."""
    name: str
    w: int
    h: int
    body: str
    pivot: tuple = (0.5, 0.5)
    ppu: float = 100.0
    border: tuple = None  # left, bottom, right, top pixels of a sliced picture


@dataclass
class Atlas:
    path: str
    ppu: float = 100.0
    sprites: list = field(default_factory=list)


ASSETS = []   # (resource path, Sprite, write side-car?)
ATLASES = []  # Atlas


def add(path, w, h, body, pivot=None, ppu=None, border=None):
    """A single picture at resource path `path` (no extension). `border` (left, bottom, right,
    top, in pixels) marks a picture drawn sliced: corners kept, edges and middle stretched."""
    sp = Sprite(os.path.basename(path), w, h, body, pivot or (0.5, 0.5), ppu or 100.0)
    sp.border = border
    ASSETS.append((path, sp, pivot is not None or ppu is not None or border is not None))
    return sp


def add_atlas(path, sprites, ppu=100.0):
    ATLASES.append(Atlas(path, ppu, list(sprites)))


def _pack(sprites, pad=2, max_w=1024):
    """Shelf packing, tallest first; returns placements and the sheet size."""
    order = sorted(range(len(sprites)), key=lambda i: (-sprites[i].h, sprites[i].name))
    x = y = shelf = 0
    width = max(max_w, max(s.w for s in sprites) + 2 * pad)
    place = {}
    for i in order:
        s = sprites[i]
        if x + s.w + pad > width:
            x, y, shelf = 0, y + shelf, 0
        place[i] = (x + pad, y + pad)
        x += s.w + 2 * pad
        shelf = max(shelf, s.h + 2 * pad)
    used_w = max(px + sprites[i].w + pad for i, (px, _) in place.items())
    return place, used_w, y + shelf


def _rasterise(svg_file, png_file, w, h):
    os.makedirs(os.path.dirname(png_file), exist_ok=True)
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", png_file, svg_file], check=True)


def _write(file, content):
    os.makedirs(os.path.dirname(file), exist_ok=True)
    tmp = file + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(content)
    os.replace(tmp, file)


def build(only=None):
    count = 0
    for path, sp, sidecar in ASSETS:
        if only and not path.startswith(only):
            continue
        src = os.path.join(SRC, path + ".svg")
        _write(src, svg(sp.w, sp.h, sp.body))
        _rasterise(src, os.path.join(RES, path + ".png"), sp.w, sp.h)
        side = os.path.join(RES, path + ".sprite.json")
        if sidecar:
            meta = {"pivot": list(sp.pivot), "pixelsPerUnit": sp.ppu}
            if getattr(sp, "border", None):
                meta["border"] = list(sp.border)
            _write(side, json.dumps(meta) + "\n")
        elif os.path.exists(side):
            os.remove(side)
        count += 1
    for atlas in ATLASES:
        if only and not atlas.path.startswith(only):
            continue
        place, w, h = _pack(atlas.sprites)
        parts, entries = [], []
        for i, s in enumerate(atlas.sprites):
            x, y = place[i]
            parts.append(f'<svg x="{x}" y="{y}" width="{s.w}" height="{s.h}" viewBox="0 0 {s.w} {s.h}" '
                         f'overflow="hidden">{s.body}</svg>')
            entry = {"name": s.name, "rect": [x, y, s.w, s.h], "pivot": list(s.pivot)}
            if s.ppu != atlas.ppu:
                entry["pixelsPerUnit"] = s.ppu
            entries.append(entry)
        src = os.path.join(SRC, atlas.path + ".svg")
        _write(src, svg(w, h, "\n".join(parts)))
        _rasterise(src, os.path.join(RES, atlas.path + ".png"), w, h)
        _write(os.path.join(RES, atlas.path + ".atlas.json"),
               json.dumps({"pixelsPerUnit": atlas.ppu, "sprites": entries}, indent=1) + "\n")
        count += 1
    print(f"art: {count} pictures written", file=sys.stderr)
