#!/usr/bin/env python3
"""Builds our example song packs from tools/packs/sources into tools/packs/songs.

    tools/packs/build.py            check every pack song, write scores, descriptions, pictures, covers
    tools/packs/build.py --audio    ... and render melody, backing and preview (FluidSynth, oggenc)

sources/<pack>/pack.json is the pack's description; sources/<pack>/<song>.song are its songs in
the notation of tools/songs (checked by the same rules as the built-in songs). The output,
songs/<pack>/, is what tools/packs/make_packs.py turns into a store: pack.json, cover-front.png,
cover-back.png (their SVG beside them) and one folder per song with score.xml, info.xml,
illustration.png, melody.ogg, backing.ogg and preview.ogg.
"""

import argparse
import importlib.util
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SOURCES = os.path.join(HERE, "sources")
OUT = os.path.join(HERE, "songs")
sys.path.insert(0, os.path.join(ROOT, "tools", "songs"))
sys.path.insert(0, os.path.join(ROOT, "tools", "art"))

from artlib import INK, CREAM, circle, ellipse, gradient, group, lighten, darken, line, path, rect, star, svg  # noqa: E402
from monsters import monster  # noqa: E402
from notation import NotationError  # noqa: E402


def load_song_builder():
    spec = importlib.util.spec_from_file_location("song_build", os.path.join(ROOT, "tools", "songs", "build.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


songs_tool = load_song_builder()

COVER = 400  # the cover's size in the pack browser


def campfire_front():
    sky = gradient("sky", [(0, "#1F2D5C"), (1, "#6B4A8A")])
    stars = "".join(path(star(x, y, 7, 3), fill="#FFF3B0", sw=0) for x, y in
                    ((60, 60), (130, 40), (300, 55), (350, 110), (220, 30), (90, 130)))
    ground = path("M0,300 C90,280 300,280 400,300 L400,400 L0,400 Z", fill="#3F6B3A", sw=5)
    logs = (rect(130, 300, 140, 26, "#8A5A44", rx=12, sw=5, transform="rotate(-12 200 313)") +
            rect(130, 300, 140, 26, "#A0694F", rx=12, sw=5, transform="rotate(12 200 313)"))
    flames = (path("M200,120 C250,190 270,230 250,290 C240,310 160,310 150,290 C130,230 160,190 200,120 Z",
                   fill="#E78137", sw=5) +
              path("M200,185 C225,225 235,250 225,285 C215,300 185,300 175,285 C165,250 180,225 200,185 Z",
                   fill="#FAF015", sw=4))
    left = group(monster("normal", "#237F9B", "#30ABD5", 1), transform="translate(10,215) scale(0.9)")
    right = group(monster("higher", "#853980", "#C24EAB", 2), transform="translate(275,225) scale(0.85)")
    return (sky + rect(3, 3, 394, 394, "url(#sky)", rx=24, sw=6) + stars +
            circle(330, 70, 26, "#FFF4DC", sw=4) + ground + logs + flames + left + right)


def campfire_back():
    return (rect(0, 0, 400, 300, "#FFF1DC", sw=0) +
            "".join(path(f"M{x},300 C{x + 20},250 {x - 10},230 {x + 15},200", stroke="#F2CFA0", sw=6)
                    for x in range(20, 400, 60)) +
            "".join(path(star(x, y, 9, 4), fill="#F7DDB5", sw=0) for x, y in ((50, 40), (170, 70), (300, 35),
                                                                             (360, 120), (110, 150))))


def europe_front():
    sea = gradient("sea", [(0, "#A0C4FF"), (1, "#3D5A99")])
    hills = (path("M0,270 C80,220 160,240 220,260 C280,230 340,220 400,250 L400,400 L0,400 Z",
                  fill="#74B06A", sw=5) +
             path("M0,330 C100,300 250,310 400,330 L400,400 L0,400 Z", fill="#4E8A4A", sw=5))
    castle = (rect(150, 150, 100, 120, "#E7D3B0", sw=5) +
              rect(130, 120, 40, 150, "#D9C49A", sw=5) + rect(230, 120, 40, 150, "#D9C49A", sw=5) +
              path("M130,120 L150,80 L170,120 Z", fill="#E02A37", sw=5) +
              path("M230,120 L250,80 L270,120 Z", fill="#E02A37", sw=5) +
              path("M185,270 L185,225 C185,205 215,205 215,225 L215,270 Z", fill="#8A5A44", sw=5))
    ring = "".join(path(star(200 + 150 * c, 130 + 95 * s, 11, 5), fill="#FAF015", sw=2)
                   for c, s in ((1, 0), (0.866, 0.5), (0.5, 0.866), (-0.5, 0.866), (-0.866, 0.5), (-1, 0),
                                (-0.866, -0.5), (-0.5, -0.866), (0.5, -0.866), (0.866, -0.5)))
    bird = group(monster("normal", "#448247", "#5FBE60", 0), transform="translate(270,250) scale(0.95)")
    note = path("M80,300 L80,230 L110,222 L110,290", sw=6) + ellipse(70, 302, 14, 10, INK, sw=0) + \
        ellipse(100, 292, 14, 10, INK, sw=0)
    return sea + rect(3, 3, 394, 394, "url(#sea)", rx=24, sw=6) + ring + hills + castle + bird + note


def europe_back():
    return (rect(0, 0, 400, 300, "#EEF3FF", sw=0) +
            "".join(line(0, y, 400, y, stroke="#D7E1FA", sw=5) for y in range(30, 300, 40)) +
            "".join(path(star(x, y, 10, 4), fill="#DCE6FF", sw=0) for x, y in ((60, 60), (200, 140), (340, 60),
                                                                              (120, 240), (300, 230))))


COVERS = {
    "campfire": (campfire_front, campfire_back),
    "europe": (europe_front, europe_back),
}


def write_picture(folder, name, w, h, body):
    source = os.path.join(folder, name + ".svg")
    songs_tool.write_text(source, svg(w, h, body))
    partial = os.path.join(folder, name + ".png.part")
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", partial, source], check=True)
    os.replace(partial, os.path.join(folder, name + ".png"))


def build_pack(pack, with_audio):
    source = os.path.join(SOURCES, pack)
    with open(os.path.join(source, "pack.json"), encoding="utf-8") as f:
        description = json.load(f)
    if description.get("Id") != pack:
        raise NotationError(f'{pack}/pack.json says "Id": {description.get("Id")!r}')
    songs = songs_tool.load_songs(source)
    if not songs:
        raise NotationError(f"{pack} holds no songs")
    out = os.path.join(OUT, pack)
    os.makedirs(out, exist_ok=True)
    shutil.copyfile(os.path.join(source, "pack.json"), os.path.join(out, "pack.json"))
    if pack in COVERS:
        front, back = COVERS[pack]
        write_picture(out, "cover-front", COVER, COVER, front())
        write_picture(out, "cover-back", 400, 300, back())
    for song in songs:
        songs_tool.write_song(song, os.path.join(out, song.folder), with_audio, True, preview=True)
    # Song folders no longer in the sources go, so the store never serves a stale song.
    keep = {s.folder for s in songs}
    for entry in os.listdir(out):
        if os.path.isdir(os.path.join(out, entry)) and entry not in keep:
            shutil.rmtree(os.path.join(out, entry))
    return len(songs)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--audio", action="store_true", help="render melody, backing and preview")
    args = parser.parse_args()
    packs = sorted(d for d in os.listdir(SOURCES) if os.path.isdir(os.path.join(SOURCES, d)))
    try:
        counts = {pack: build_pack(pack, args.audio) for pack in packs}
    except NotationError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    for pack, count in counts.items():
        print(f"{pack}: {count} songs written to {os.path.relpath(os.path.join(OUT, pack), ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
