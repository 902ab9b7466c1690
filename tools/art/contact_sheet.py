#!/usr/bin/env python3
"""Renders every sprite under resources/Textures, resources/Sprites and resources/Sheet into one
PNG grid with its resource path, for people to look over. Atlas sheets are cut into their sprites.
Usage: contact_sheet.py [output.png] [resource-path-prefix]   (default build/art/contact-sheet.png)"""
import base64
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "resources")
FOLDERS = ("Textures", "Sprites", "Sheet")
CELL_W, CELL_H, PIC = 180, 200, 150
COLS = 10


def png_size(file):
    with open(file, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def entries(prefix):
    for folder in FOLDERS:
        base = os.path.join(RES, folder)
        for dirpath, _, files in sorted(os.walk(base)):
            for fn in sorted(files):
                if not fn.endswith(".png"):
                    continue
                file = os.path.join(dirpath, fn)
                res = os.path.relpath(file, RES)[:-4]
                if prefix and not res.startswith(prefix):
                    continue
                w, h = png_size(file)
                atlas = file[:-4] + ".atlas.json"
                if os.path.exists(atlas):
                    with open(atlas, encoding="utf-8") as f:
                        doc = json.load(f)
                    for s in doc.get("sprites", []):
                        yield f"{res}:{s['name']}", file, (w, h), s["rect"]
                else:
                    yield res, file, (w, h), [0, 0, w, h]


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def label_lines(name, width=26):
    out, cur = [], ""
    for part in name.replace("/", "/\u200b").split("\u200b"):
        if len(cur) + len(part) > width and cur:
            out.append(cur)
            cur = ""
        cur += part
    out.append(cur)
    return out[-3:]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "art", "contact-sheet.png")
    prefix = sys.argv[2] if len(sys.argv) > 2 else None
    items = list(entries(prefix))
    if not items:
        sys.exit("contact_sheet: no pictures found under resources/")
    cache = {}
    rows = (len(items) + COLS - 1) // COLS
    W, H = COLS * CELL_W, rows * CELL_H
    parts = [f'<rect width="{W}" height="{H}" fill="#FFF4DC"/>']
    for i, (name, file, (tw, th), (x, y, w, h)) in enumerate(items):
        cx, cy = (i % COLS) * CELL_W, (i // COLS) * CELL_H
        if file not in cache:
            with open(file, "rb") as f:
                cache[file] = base64.b64encode(f.read()).decode()
        k = min(PIC / w, PIC / h, 4.0)
        dw, dh = w * k, h * k
        ox, oy = cx + (CELL_W - dw) / 2, cy + 6 + (PIC - dh) / 2
        parts.append(f'<rect x="{cx+4}" y="{cy+4}" width="{CELL_W-8}" height="{PIC+4}" fill="#E8DCC4" rx="6"/>')
        parts.append(f'<svg x="{ox:.1f}" y="{oy:.1f}" width="{dw:.1f}" height="{dh:.1f}" viewBox="{x} {y} {w} {h}" '
                     f'preserveAspectRatio="none"><image width="{tw}" height="{th}" '
                     f'href="data:image/png;base64,{cache[file]}"/></svg>')
        for j, ln in enumerate(label_lines(name)):
            parts.append(f'<text x="{cx + CELL_W/2}" y="{cy + PIC + 24 + j*12}" font-size="10" '
                         f'font-family="DejaVu Sans" text-anchor="middle" fill="#3A2418">{esc(ln)}</text>')
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}">' + "".join(parts) + "</svg>")
        tmp = f.name
    try:
        subprocess.run(["rsvg-convert", "-o", out + ".tmp", tmp], check=True)
        os.replace(out + ".tmp", out)
    finally:
        os.unlink(tmp)
    print(f"contact sheet: {len(items)} sprites -> {out}")


if __name__ == "__main__":
    main()
