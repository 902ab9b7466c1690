#!/usr/bin/env python3
"""Writes every picture of the game: SVG sources under resources/Art-src/, PNG (and side-car
JSON) under resources/. Usage: make_art.py [resource-path-prefix]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import artlib  # noqa: E402
import monsters  # noqa: E402

MODULES = [monsters]
for extra in ("playfield", "sheet", "recorders", "endscreen", "menus", "story"):
    try:
        MODULES.append(__import__(extra))
    except ModuleNotFoundError as e:
        if e.name != extra:
            raise

for m in MODULES:
    m.register()
artlib.build(sys.argv[1] if len(sys.argv) > 1 else None)
