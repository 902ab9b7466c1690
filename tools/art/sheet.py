"""The sheet-music sprite set "Sheet/Sheet Sprites" (43 sprites named after their fields) and the
few plain pieces the sheet templates draw themselves ("Sheet/Sheet Extras").

Units: sprites are drawn at 100 pixels per unit in note-local units. A figure is scaled by the
sheet's figure scale (16) and one staff space (line to line) is 2 x 11.379 / 16 = 1.42 units with
the default staff, so a head is 1.36 units tall to sit between two lines. The stem is exactly
1 unit tall with its pivot in the middle (the beamer grows it by its height scale and moves it by
half the growth), inked over its lower 0.665 only: a stem of height scale t then ends 0.665 x t
from the head, where the beamer expects it, and stays so as it grows; beam pieces are 1 unit
wide so their width scale is their world width."""
from artlib import INK, WHITE, Sprite, add_atlas, ellipse, rect, path, circle, text, group, lighten
from monsters import COLOR

LETTER_SEMITONE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
PPU = 100.0
STEM_SHIFT = 0.41


def stem_pivot(width, axis):
    """The pivot x that puts a stem sprite's axis (a fraction of its width) STEM_SHIFT units right."""
    return round(axis - STEM_SHIFT * PPU / width, 4)


def head(fill, hollow, ring):
    # 170 x 136: an upright oval; the figure turns it by 20 degrees itself.
    if hollow:
        return (ellipse(85, 68, 80, 63, ring, sw=5) + ellipse(85, 68, 50, 34, WHITE, sw=4,
                                                              transform="rotate(-25 85 68)"))
    return ellipse(85, 68, 80, 63, fill, sw=5) + ellipse(62, 48, 20, 11, lighten(fill, 0.45), sw=0,
                                                         opacity=0.7, transform="rotate(-25 62 48)")


FLAG = 2.0  # flags are drawn this much larger than their outline below, to read at a glance


def flag_body(n, h):
    """n flags hanging right and down from the stem top at x = 7."""
    out = ""

    def p(x, y):
        return f"{7 + (x - 7) * FLAG:g},{y * FLAG:g}"

    for i in range(n):
        y = 4 + i * 34
        out += path(f"M{p(7, y)} C{p(12, y + 34)} {p(64, y + 46)} {p(52, y + 96)} "
                    f"C{p(56, y + 62)} {p(30, y + 48)} {p(7, y + 44)} Z", fill=INK, sw=2)
    return out


def sharp():
    out = ""
    for x in (28, 52):
        out += rect(x - 4, 10, 8, 180, INK, sw=0)
    for y in (72, 124):
        out += path(f"M6,{y+8} L74,{y-8} L74,{y+8} L6,{y+24} Z", fill=INK, sw=0)
    return out


def flat():
    # bowl centred 30 % up from the bottom: the pivot sits there, on the note's line
    return rect(10, 6, 9, 188, INK, sw=0) + path("M14,194 C70,170 72,118 46,116 C32,115 20,124 14,134",
                                                  fill="none", sw=10)


def rest_quarter():
    return path("M16,6 L40,36 C26,50 22,62 40,80 L34,84 C18,78 12,96 30,114 C6,104 4,80 22,74 "
                "L14,64 C28,52 30,42 12,24 Z", fill=INK, sw=2)


def rest_flagged(n, h):
    out = path(f"M{20+12*n},8 L{8},{h-6}", sw=7)
    for i in range(n):
        y = 16 + i * 34
        cx = 20 + 12 * n - i * 11
        out += circle(cx - 14, y + 2, 9, INK, sw=0)
        out += path(f"M{cx-14},{y+9} C{cx-4},{y+12} {cx+2},{y+6} {cx+6},{y-4}", sw=6)
    return out


def digit(d):
    return text(35, 86, str(d), 96, fill=INK, font_family="DejaVu Sans")


def sprites():
    sp = []

    def s(name, w, h, body, pivot=(0.5, 0.5), ppu=PPU):
        sp.append(Sprite(name, w, h, body, pivot, ppu))

    # Beam: middle 1 x 0.7 units; ends 0.5 units wide and 8 times as tall (the beamer scales them
    # to an eighth of the middle's height scale), drawn at 50 pixels per unit.
    s("Beam", 100, 70, rect(-5, 0, 110, 70, INK, sw=0))
    s("BeamLeft", 25, 280, path("M25,0 L25,280 L12,280 C4,280 0,270 0,250 L0,30 C0,10 4,0 12,0 Z", fill=INK, sw=0),
      ppu=50.0)
    s("BeamRight", 25, 280, path("M0,0 L0,280 L13,280 C21,280 25,270 25,250 L25,30 C25,10 21,0 13,0 Z", fill=INK,
                                 sw=0), ppu=50.0)
    s("BodyBase", 170, 136, head(INK, False, INK))
    s("BodyBaseLong", 170, 136, head(INK, True, INK))
    for letter in "ABCDEFG":
        fill = COLOR[LETTER_SEMITONE[letter]][1]
        s(f"Body{letter}", 170, 136, head(fill, False, fill))
        s(f"Body{letter}Long", 170, 136, head(fill, True, fill))
    s("Dot", 36, 36, circle(18, 18, 14, INK, sw=0))
    s("Flat", 80, 200, flat(), pivot=(0.5, 0.3))
    s("Sharp", 80, 200, sharp())
    # One unit wide and a tenth of one tall: the layout scales it to (length, 8 x the figure scale).
    # Its pivot is at the arc's ends, so it hangs from the height the layout gives it.
    s("Tie", 400, 40, path("M8,6 C80,38 320,38 392,6 C320,24 80,24 8,6 Z", fill=INK, sw=3), pivot=(0.5, 0.85),
      ppu=400.0)
    # Stems and stem tops draw their ink STEM_SHIFT right of their objects, which the stem rule
    # puts at 0.4 and -1.22: on the edges of a head at the figure's origin, and under the ends of
    # the beams the beamer places.
    s("Tail", 14, 100, rect(0, 33.5, 14, 68.5, INK, sw=0), pivot=(stem_pivot(14, 0.5), 0.5))
    # Stem tops hang from the stem's end (pivot on the stem's axis at the top edge).
    s("TailTopQuarter", 14, 14, circle(7, 7, 7, INK, sw=0), pivot=(stem_pivot(14, 0.5), 0.5))
    for name, n in (("TailTopEighth", 1), ("TailTopSixteenth", 2), ("TailTopThirtySecond", 3),
                    ("TailTopSixtyFourth", 4)):
        h = round((110 + 34 * (n - 1)) * FLAG)
        w = round(7 + 63 * FLAG)
        s(name, w, h, rect(0, 0, 14, h * 0.45, INK, sw=0) + flag_body(n, h), pivot=(stem_pivot(w, 7 / w), 1.0))
    for d in (3, 5, 6, 7):
        s(f"Number{d}", 70, 100, digit(d))
    # Rests, sized for the figure's body scales (whole and half 1.85, quarter 3.6, others 4).
    s("RestWhole", 92, 38, rect(2, 0, 88, 38, INK, rx=4, sw=0))
    s("RestHalf", 92, 38, rect(2, 0, 88, 38, INK, rx=4, sw=0))
    s("RestQuarter", 48, 120, rest_quarter())
    for name, n, h in (("RestEighth", 1, 72), ("RestSixteenth", 2, 108), ("RestThirtySecond", 3, 142),
                       ("RestSixtyFourth", 4, 178)):
        s(name, 40 + 12 * n, h, rest_flagged(n, h))
    # The clef is one unit tall (the layout sets its height scale to the staff height); its curl
    # sits one staff space below the middle, on the G line.
    s("Clef", 152, 400, text(76, 292, "\U0001D11E", 220, fill=INK, weight="normal", font_family="Noto Music"),
      ppu=400.0)
    s("OctaveHigher", 60, 100, text(30, 86, "8", 100, fill=INK, font_family="DejaVu Sans"))
    s("PlayingStick", 24, 200, rect(2, 2, 20, 196, "#E78137", rx=10, sw=3, opacity=0.85), ppu=200.0)
    return sp


def register():
    sp = sprites()
    assert len(sp) == 43, len(sp)
    add_atlas("Sheet/Sheet Sprites", sp, PPU)
    add_atlas("Sheet/Sheet Extras", [
        Sprite("Line Behind", 220, 12, rect(0, 0, 220, 12, INK, rx=6, sw=0)),
        Sprite("Separator", 100, 100, rect(0, 0, 100, 100, INK, sw=0)),
        Sprite("Horizontal Thin Line", 100, 100, rect(0, 0, 100, 100, INK, sw=0)),
        Sprite("Repeat Dot", 36, 36, circle(18, 18, 14, INK, sw=0)),
    ], PPU)
