"""The note monsters: bodies (four frames per note and kind), dark sets, tails, paper and
mini pictures, and the wings of the song list's level headers."""
import math

from artlib import (INK, WHITE, PAPER, add, add_atlas, Sprite, circle, ellipse, rect, path, group,
                    lighten, darken, line, polygon)

SEMITONES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
ACCIDENTAL = {1, 3, 6, 8, 10}
# Colour and bright colour per pitch class; a sharp wears its natural's colour.
COLOR = {0: ("#A91F29", "#E02A37"), 2: ("#448247", "#5FBE60"), 4: ("#DBC510", "#FAF015"),
         5: ("#237F9B", "#30ABD5"), 7: ("#B45E29", "#E78137"), 9: ("#BCBCBC", "#ECECEC"),
         11: ("#853980", "#C24EAB")}
DARK = ("#5B5560", "#7D7785")


def note_colors(semitone):
    return COLOR[semitone - 1 if semitone in ACCIDENTAL else semitone]


def flute_name(f):
    """Resource name of a recorder note index: C, C#, ... B, C6 ... B6, C7, C#7, D7."""
    octave = 5 if f < 12 else 6 if f < 24 else 7
    return SEMITONES[f % 12] + ("" if octave == 5 else str(octave))


# Frame poses: sprite 0 is the top of the bob (wings up, body stretched), 3 the bottom.
WING_ANGLE = [-34, -14, 6, 22]
STRETCH = [1.05, 1.02, 0.99, 0.95]


def wing(side, angle, color, size=1.0):
    """A bat wing hinged at the body's side; side -1 left, +1 right."""
    s = size
    d = (f"M0,0 C{18*s},{-26*s} {44*s},{-30*s} {52*s},{-16*s} "
         f"C{44*s},{-12*s} {42*s},{-4*s} {44*s},{4*s} "
         f"C{36*s},{0} {30*s},{4*s} {28*s},{12*s} C{20*s},{6*s} {10*s},{6*s} 0,{10*s} Z")
    return group(path(d, fill=color, sw=3.5), transform=f"scale({side},1) rotate({angle})")


def eyes(cx, cy, gap, r, dark=False):
    if dark:
        out = ""
        for sx in (-1, 1):
            x = cx + sx * gap
            out += line(x - r * 0.6, cy - r * 0.6, x + r * 0.6, cy + r * 0.6, sw=4)
            out += line(x - r * 0.6, cy + r * 0.6, x + r * 0.6, cy - r * 0.6, sw=4)
        return out
    out = ""
    for sx in (-1, 1):
        x = cx + sx * gap
        out += circle(x, cy, r, WHITE, sw=3)
        out += circle(x + sx * 1.5, cy + 1.5, r * 0.5, INK, sw=0)
        out += circle(x + sx * 1.5 - 1.8, cy - 0.5, r * 0.18, WHITE, sw=0)
    return out


def mouth(cx, cy, w, dark=False):
    if dark:
        return path(f"M{cx-w},{cy+4} Q{cx},{cy-6} {cx+w},{cy+4}", sw=3.5)
    fangs = (path(f"M{cx-w*0.55},{cy+2} l3,7 l3,-6 Z", fill=WHITE, sw=2) +
             path(f"M{cx+w*0.55},{cy+2} l-3,7 l-3,-6 Z", fill=WHITE, sw=2))
    return path(f"M{cx-w},{cy} Q{cx},{cy+12} {cx+w},{cy}", fill="#7A1E22", sw=3.5) + fangs


def stitches(cx, cy, w):
    out = line(cx - w, cy, cx + w, cy, sw=2.5)
    for i in range(5):
        x = cx - w + (i + 0.5) * (2 * w / 5)
        out += line(x, cy - 4, x, cy + 4, sw=2.5)
    return out


def bolts(cx, cy, half_w):
    return (rect(cx - half_w - 9, cy - 5, 10, 10, "#B8B2A8", rx=2, sw=3) +
            rect(cx + half_w - 1, cy - 5, 10, 10, "#B8B2A8", rx=2, sw=3))


def monster(kind, color, belly, frame, dark=False, franky=False):
    """Body markup in a 128 x 128 box; the monster stands in the middle."""
    st = STRETCH[frame]
    ang = WING_ANGLE[frame]
    wing_col = darken(color, 0.25)
    if kind == "higher":
        body_rx, body_ry, cy = 31, 30, 68
    else:
        body_rx, body_ry, cy = 38, 36, 68
    body = ""
    # wings behind the body
    wscale = 0.72 if kind == "higher" else 0.8
    for side in (-1, 1):
        body += group(wing(side, ang, wing_col, wscale), transform=f"translate({64 + side * (body_rx - 8)},{cy - 6})")
    if franky:
        body += rect(64 - body_rx, cy - body_ry, 2 * body_rx, 2 * body_ry, color, rx=20, sw=4)
        body += rect(64 - body_rx + 2, cy - body_ry + 2, 2 * body_rx - 4, 14, darken(color, 0.35), rx=10, sw=0)
    else:
        body += ellipse(64, cy, body_rx, body_ry, color, sw=4)
    body += ellipse(64, cy + body_ry * 0.38, body_rx * 0.58, body_ry * 0.42, belly, sw=0, opacity=0.85)
    if kind == "higher":
        # little horns on the quick high monsters
        body += path(f"M{64-18},{cy-body_ry+6} l-6,-16 l14,10 Z", fill=lighten(color, 0.3), sw=3)
        body += path(f"M{64+18},{cy-body_ry+6} l6,-16 l-14,10 Z", fill=lighten(color, 0.3), sw=3)
    if franky:
        body += stitches(64, cy - body_ry * 0.55, body_rx * 0.45)
        body += bolts(64, cy + 6, body_rx)
    er = 9 if kind == "higher" else 10
    body += eyes(64, cy - 6, 14 if kind == "higher" else 16, er, dark)
    body += mouth(64, cy + 13, 12 if kind == "higher" else 14, dark)
    # feet
    for sx in (-1, 1):
        body += ellipse(64 + sx * body_rx * 0.45, cy + body_ry - 1, 8, 5, darken(color, 0.2), sw=3)
    return group(body, transform=f"translate(64,{cy + body_ry}) scale({2 - st:.3f},{st:.3f}) translate(-64,{-(cy + body_ry)})")


def kind_of(f):
    return "higher" if f >= 12 else "normal"


def body_sprites(name, kind, color, belly, dark, franky):
    # Bodies are 1 world unit wide at scale 1: the play field reads a monster's x scale as its width.
    return [Sprite(f"{name} {i}", 128, 128, monster(kind, color, belly, i, dark, franky), (0.5, 0.5), 128.0)
            for i in range(4)]


def paper(f):
    """The paper-cutout picture of the learn-a-note exercise (256 x 256)."""
    color, bright = note_colors(f % 12)
    kind, franky = kind_of(f), (f % 12) in ACCIDENTAL
    inner = monster(kind, color, bright, 0, False, franky)
    # white cut-out rim with a soft shadow, on a torn paper card
    card = path("M20,28 L236,18 L244,226 L30,238 L14,130 Z", fill=PAPER, sw=4)
    shadow = group(inner, transform="translate(6,8) scale(2)", opacity=0.25)
    return card + shadow + group(inner, transform="scale(2)")


def mini(semitone, octave6):
    color, bright = note_colors(semitone)
    kind = "higher" if octave6 else "normal"
    return group(monster(kind, color, bright, 1, False, semitone in ACCIDENTAL), transform="scale(0.5)")


def tail(semitone):
    color, bright = note_colors(semitone)
    # A bar 1 world unit long (stretched by the note's length), note coloured, with a bright core.
    return (rect(0, 6, 64, 20, color, rx=0, sw=0) + rect(0, 11, 64, 6, bright, sw=0, opacity=0.9) +
            line(0, 6, 64, 6, sw=3) + line(0, 26, 64, 26, sw=3))


def register():
    for f in range(27):
        name = flute_name(f)
        color, bright = note_colors(f % 12)
        franky = (f % 12) in ACCIDENTAL
        add_atlas(f"Textures/Dudad Atlases/{name}", body_sprites(name, kind_of(f), color, bright, False, franky), 128.0)
    for name, kind, franky in (("NormalDark", "normal", False), ("NormalFrankyDark", "normal", True),
                               ("HigherDark", "higher", False), ("HigherFrankyDark", "higher", True)):
        add_atlas(f"Textures/Dudad Atlases/{name}", body_sprites(name, kind, DARK[0], DARK[1], True, franky), 128.0)
    for s, n in enumerate(SEMITONES):
        add(f"Textures/Dudad Tails/{n}", 64, 32, tail(s), pivot=(0.5, 0.5), ppu=64)
    for f in range(24):
        add(f"Textures/Vampies (Paper)/Dudad {flute_name(f)}", 256, 256, paper(f))
    # Mini pictures under every name the finger chart and level headers ask for.
    flats = {"Db": 1, "Eb": 3, "Gb": 6, "Ab": 8, "Bb": 10}
    for octave6 in (False, True):
        suffix = "6" if octave6 else ""
        for s, n in enumerate(SEMITONES):
            add(f"Textures/Mini Dudads/{n}{suffix}", 64, 64, mini(s, octave6))
        for n, s in flats.items():
            add(f"Textures/Mini Dudads/{n}{suffix}", 64, 64, mini(s, octave6))
    for n, s in (("C7", 0), ("C#7", 1), ("Db7", 1), ("D7", 2)):
        add(f"Textures/Mini Dudads/{n}", 64, 64, mini(s, True))
    # The end screen's hit-count sign: a white monster the screen tints in its label colour.
    add("Textures/Mini Dudads/Mini Dudad 0", 64, 64, group(monster("normal", "#FFFFFF", "#FFFFFF", 1), transform="scale(0.5)"))
    wing_col = "#6B4A8E"
    add("Textures/Mini Dudads/Wing Left", 64, 64, group(wing(-1, -10, wing_col, 1.1), transform="translate(60,36)"))
    add("Textures/Mini Dudads/Wing Right", 64, 64, group(wing(1, -10, wing_col, 1.1), transform="translate(4,36)"))
