"""The play field: sky and time-of-day layers, hills, tower and flames, the dragon, lanes,
playing spots, the hit zone, guiding lines, hit effects, lives and the progress bar."""
from artlib import (INK, WHITE, CREAM, Sprite, add, add_atlas, circle, ellipse, rect, path, line, group, gradient,
                    star, polygon, lighten, darken, text)

P = "Textures/Play Field/"
STONE, STONE_D = "#C9B79C", "#9C8466"


def flame(w, h, c1="#E78137", c2="#FAF015"):
    return (path(f"M{w/2},{h*0.04} C{w*0.95},{h*0.4} {w*0.98},{h*0.75} {w/2},{h*0.96} "
                 f"C{w*0.02},{h*0.75} {w*0.05},{h*0.45} {w/2},{h*0.04} Z", fill=c1, sw=3) +
            path(f"M{w/2},{h*0.35} C{w*0.78},{h*0.55} {w*0.78},{h*0.8} {w/2},{h*0.9} "
                 f"C{w*0.22},{h*0.8} {w*0.22},{h*0.58} {w/2},{h*0.35} Z", fill=c2, sw=0))


def tower():
    body = rect(48, 120, 160, 384, STONE, sw=5)
    for y in range(140, 500, 36):
        off = 0 if (y // 36) % 2 else 20
        for x in range(48 + off - 40 if off else 48, 208, 40):
            x0, x1 = max(x, 48), min(x + 40, 208)
            body += rect(x0, y, x1 - x0, min(36, 504 - y), "none", sw=1.5, stroke=STONE_D)
    body += rect(32, 88, 192, 44, lighten(STONE, 0.2), sw=5)
    for x in range(32, 224, 48):
        body += rect(x, 56, 32, 36, lighten(STONE, 0.2), sw=5)
    body += path("M104,504 L104,430 C104,400 152,400 152,430 L152,504 Z", fill="#6B4226", sw=5)
    body += path("M112,230 L112,196 C112,178 144,178 144,196 L144,230 Z", fill="#3A2A40", sw=4)
    body += path("M112,330 L112,296 C112,278 144,278 144,296 L144,330 Z", fill="#FFD36B", sw=4)
    body += path("M128,56 L128,10 L172,24 L128,38", fill="#E02A37", sw=4)
    return body


def dragon(mouth_open=False):
    g, gl = "#5FBE60", "#9FE09A"
    b = path("M40,140 C10,150 6,176 30,182 C60,186 70,160 90,150", fill=g, sw=5)  # tail
    b += path("M120,60 C150,10 200,20 214,40 C190,40 170,60 160,86 Z", fill=darken(g, 0.2), sw=4)  # wing
    b += ellipse(120, 130, 62, 46, g, sw=5)
    b += ellipse(120, 146, 40, 26, gl, sw=0)
    b += ellipse(190, 92, 42, 34, g, sw=5)
    jaw = "M206,108 C236,112 246,120 240,128 C226,130 210,126 196,118" if mouth_open else \
          "M206,104 C232,104 244,108 240,116 C226,120 210,118 196,112"
    b += path(jaw, fill=g, sw=4)
    b += circle(196, 82, 11, WHITE, sw=3) + circle(200, 83, 5, INK, sw=0)
    b += path("M170,62 l-6,-22 l16,14 Z M186,58 l2,-22 l10,18 Z", fill="#FFD36B", sw=3)
    for x in (90, 140):
        b += ellipse(x, 172, 14, 9, darken(g, 0.2), sw=4)
    b += path("M70,96 l10,-16 l8,14 l10,-16 l8,14 l10,-16 l8,14", fill="none", sw=3, stroke=darken(g, 0.35))
    return b


def burst(frame):
    r = 20 + frame * 12
    op = 1.0 - frame * 0.2
    return (group(path(star(64, 64, r + 14, r * 0.5, 8), fill="#FAF015", sw=3), opacity=op) +
            group(circle(64, 64, r * 0.45, WHITE, sw=0), opacity=op))


def heart(x, y, s, full):
    d = (f"M{x},{y+s*0.3} C{x},{y-s*0.1} {x-s*0.55},{y-s*0.1} {x-s*0.55},{y+s*0.25} "
         f"C{x-s*0.55},{y+s*0.55} {x-s*0.1},{y+s*0.75} {x},{y+s*0.95} "
         f"C{x+s*0.1},{y+s*0.75} {x+s*0.55},{y+s*0.55} {x+s*0.55},{y+s*0.25} "
         f"C{x+s*0.55},{y-s*0.1} {x},{y-s*0.1} {x},{y+s*0.3} Z")
    return path(d, fill="#E02A37" if full else "#D8CBB5", sw=4)


def hills(skyline, fill):
    return path(f"M0,256 L{skyline[1:]} L1024,256 Z", fill=fill, sw=0) + path(skyline, sw=5)


def register():
    sky = gradient("sky", [(0, "#FFFFFF"), (1, "#D8D8D8")])
    add(P + "Sky", 512, 288, sky + rect(0, 0, 512, 288, "url(#sky)", sw=0))
    stars = "".join(path(star(x, y, r, r * 0.45), fill=WHITE, sw=0)
                    for x, y, r in ((40, 30, 6), (120, 70, 4), (200, 24, 7), (300, 60, 5), (380, 20, 4),
                                    (460, 80, 6), (90, 140, 3), (250, 120, 4), (420, 150, 3), (340, 110, 5)))
    add(P + "Sky Stars", 512, 288, stars)
    add(P + "Sun", 128, 128, circle(64, 64, 44, "#FAF015", sw=5) +
        "".join(line(64, 8, 64, 16, sw=5, transform=f"rotate({a} 64 64)") for a in range(0, 360, 45)))
    add(P + "Moon", 128, 128, path("M84,20 C40,24 26,90 60,108 C84,120 108,104 112,92 C80,100 56,64 84,20 Z",
                                   fill="#FFF3B0", sw=5))
    clouds = "".join(group(ellipse(0, 0, 46, 24, WHITE, sw=4) + ellipse(-30, 6, 30, 18, WHITE, sw=4) +
                           ellipse(32, 8, 32, 18, WHITE, sw=4), transform=f"translate({x},{y})")
                     for x, y in ((80, 60), (300, 40), (440, 80)))
    add(P + "Clouds", 512, 128, clouds)
    # The hills meet in a rounded valley (no kink), and only their skyline is outlined: the
    # picture is stretched over the whole view, so its sides are the screen's edges.
    add(P + "Hills Far", 1024, 256, hills("M0,130 C140,64 300,70 420,112 C520,146 640,56 1024,104", "#A9CF8E"))
    add(P + "Hills Near", 1024, 256, hills("M0,180 C200,110 380,150 520,182 C620,206 820,120 1024,170", "#6FAE5A") +
        "".join(circle(x, y, 7, "#FAF015", sw=2) for x, y in ((120, 200), (330, 215), (610, 205), (860, 190))))
    add(P + "Tower", 256, 512, tower(), pivot=(0.5, 0.0))
    add(P + "Flame", 64, 96, flame(64, 96), pivot=(0.5, 0.1))
    add(P + "Dragon Breath Flame", 128, 64, group(flame(64, 128), transform="rotate(90 64 64)"),
        pivot=(0.0, 0.5))
    add(P + "Dragon", 256, 192, dragon(False))
    add(P + "Dragon Mouth Open", 256, 192, dragon(True))
    add(P + "Flame Burst", 128, 128, path(star(64, 64, 60, 26, 10), fill="#E78137", sw=4) +
        path(star(64, 64, 36, 16, 10), fill="#FAF015", sw=0))
    add_atlas(P + "Hit Effect", [Sprite(f"Hit Effect {i}", 128, 128, burst(i)) for i in range(4)])
    # Lane and guiding line: 1 unit long at scale 1 (stretched across the field), white to take a tint.
    add(P + "Lane", 64, 32, rect(0, 4, 64, 24, WHITE, sw=0, opacity=0.55) + line(0, 4, 64, 4, stroke=WHITE, sw=2) +
        line(0, 28, 64, 28, stroke=WHITE, sw=2), pivot=(0.5, 0.5), ppu=64)
    add(P + "Guiding Line", 64, 8, "".join(rect(x, 2, 10, 4, WHITE, rx=2, sw=0) for x in range(2, 64, 16)),
        pivot=(0.5, 0.5), ppu=64)
    add(P + "Playing Spot", 96, 96, circle(48, 48, 40, "none", sw=6, stroke=WHITE) +
        circle(48, 48, 40, "none", sw=2) + circle(48, 48, 10, WHITE, sw=0, opacity=0.7))
    add(P + "Playing Spot Back", 96, 96, circle(48, 48, 40, "none", sw=6, stroke="#FFD36B") +
        circle(48, 48, 40, "none", sw=2) + text(48, 58, "T", 30, fill="#FFD36B"))
    hz = gradient("hz", [(0, "#FFFFFF00"), (0.5, "#FFFFFF"), (1, "#FFFFFF00")], vertical=False)
    add(P + "Hit Zone", 128, 512, hz + rect(0, 0, 128, 512, "url(#hz)", sw=0, opacity=0.5) +
        line(64, 0, 64, 512, stroke=WHITE, sw=4, stroke_dasharray="16 12"))
    add(P + "Finger Highlight", 96, 96, circle(48, 48, 44, "#FAF015", sw=0, opacity=0.35) +
        circle(48, 48, 32, "#FAF015", sw=0, opacity=0.5))
    for n in range(5):
        add(P + f"Lives {n}", 256, 64, "".join(heart(32 + i * 64, 8, 48, i < n) for i in range(4)))
    add(P + "Progress Bar Frame", 512, 48, rect(4, 8, 504, 32, "#F6E3B8", rx=16, sw=5))
    add(P + "Progress Bar Fill", 512, 48, rect(8, 12, 496, 24, "#5FBE60", rx=12, sw=0))
    add(P + "Progress Bar Marker", 48, 64, path("M24,60 L6,30 C6,6 42,6 42,30 Z", fill="#E78137", sw=4) +
        circle(24, 26, 8, WHITE, sw=0))
    arrow = "M40,16 L16,32 L40,48 Z M60,16 L36,32 L60,48 Z"
    add(P + "Button Backward", 80, 64, rect(4, 4, 72, 56, CREAM, rx=14, sw=4) + path(arrow, fill=INK, sw=2,
                                                                                     transform="translate(2,0)"))
    add(P + "Button Forward", 80, 64, rect(4, 4, 72, 56, CREAM, rx=14, sw=4) +
        path(arrow, fill=INK, sw=2, transform="translate(78,0) scale(-1,1)"))
    add(P + "Button Finish", 80, 64, rect(4, 4, 72, 56, CREAM, rx=14, sw=4) +
        path("M26,16 L50,32 L26,48 Z", fill=INK, sw=2) + rect(52, 16, 6, 32, INK, sw=0))
    add(P + "Note Button", 128, 128, circle(64, 64, 56, WHITE, sw=5) + circle(64, 64, 44, "#EEEEEE", sw=0))
    add(P + "Note Button Pressed", 128, 128, circle(64, 64, 56, "#D0D0D0", sw=5) + circle(64, 68, 44, "#BBBBBB", sw=0))
    add(P + "Popup Frame", 512, 160, rect(8, 8, 496, 144, CREAM, rx=28, sw=6) + rect(20, 20, 472, 120, "none", rx=20,
                                                                                     sw=2, stroke="#E78137"))
