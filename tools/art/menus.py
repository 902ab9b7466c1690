"""Menus: logo, language flags, app icons, papyrus rolls, padlock, disk, default pack covers,
buttons, panels, dialog frames and the loading spinner."""
from artlib import (INK, WHITE, CREAM, PAPER, Sprite, add, add_atlas, circle, ellipse, rect, path, line, group, text,
                    star, lighten, darken, gradient)
from monsters import COLOR, monster

M = "Textures/Menus/"
ZONES = ["da", "de-DE", "en-GB", "es-ES", "fr-FR", "it-IT", "hr", "hu", "nl", "pt-BR", "pt-PT", "ru", "sl", "zh-CN"]


def stripes(cols, vertical=False, w=96, h=64):
    n = len(cols)
    if vertical:
        return "".join(rect(i * w / n, 0, w / n + 0.5, h, c, sw=0) for i, c in enumerate(cols))
    return "".join(rect(0, i * h / n, w, h / n + 0.5, c, sw=0) for i, c in enumerate(cols))


def flag(zone):
    w, h = 96, 64
    if zone == "da":
        return rect(0, 0, w, h, "#C8102E", sw=0) + rect(28, 0, 10, h, WHITE, sw=0) + rect(0, 27, w, 10, WHITE, sw=0)
    if zone == "de-DE":
        return stripes(["#222222", "#DD0000", "#FFCE00"])
    if zone == "en-GB":
        b = rect(0, 0, w, h, "#012169", sw=0)
        b += line(0, 0, w, h, stroke=WHITE, sw=12) + line(w, 0, 0, h, stroke=WHITE, sw=12)
        b += line(0, 0, w, h, stroke="#C8102E", sw=4) + line(w, 0, 0, h, stroke="#C8102E", sw=4)
        return b + rect(40, 0, 16, h, WHITE, sw=0) + rect(0, 24, w, 16, WHITE, sw=0) + \
            rect(43, 0, 10, h, "#C8102E", sw=0) + rect(0, 27, w, 10, "#C8102E", sw=0)
    if zone == "es-ES":
        return rect(0, 0, w, h, "#AA151B", sw=0) + rect(0, 16, w, 32, "#F1BF00", sw=0)
    if zone == "fr-FR":
        return stripes(["#0055A4", WHITE, "#EF4135"], True)
    if zone == "it-IT":
        return stripes(["#009246", WHITE, "#CE2B37"], True)
    if zone == "hr":
        return stripes(["#FF0000", WHITE, "#171796"]) + rect(38, 18, 20, 24, "#FF0000", sw=2, stroke=WHITE) + \
            rect(43, 22, 5, 6, WHITE, sw=0) + rect(48, 28, 5, 6, WHITE, sw=0) + rect(43, 34, 5, 6, WHITE, sw=0)
    if zone == "hu":
        return stripes(["#CE2939", WHITE, "#477050"])
    if zone == "nl":
        return stripes(["#AE1C28", WHITE, "#21468B"])
    if zone == "pt-BR":
        return rect(0, 0, w, h, "#009C3B", sw=0) + path("M48,6 L90,32 L48,58 L6,32 Z", fill="#FFDF00", sw=0) + \
            circle(48, 32, 15, "#002776", sw=0) + path("M34,30 C42,26 54,28 62,34", stroke=WHITE, sw=3)
    if zone == "pt-PT":
        return rect(0, 0, 38, h, "#006600", sw=0) + rect(38, 0, 58, h, "#FF0000", sw=0) + \
            circle(38, 32, 12, "#FFFF00", sw=0) + circle(38, 32, 7, WHITE, sw=0)
    if zone == "ru":
        return stripes([WHITE, "#0039A6", "#D52B1E"])
    if zone == "sl":
        return stripes([WHITE, "#005DA4", "#ED1C24"]) + path("M18,14 L36,14 L36,30 C36,38 27,42 27,42 "
                                                             "C27,42 18,38 18,30 Z", fill="#005DA4", sw=2,
                                                             stroke="#ED1C24")
    if zone == "zh-CN":
        return rect(0, 0, w, h, "#DE2910", sw=0) + path(star(18, 18, 10, 4), fill="#FFDE00", sw=0) + \
            "".join(path(star(x, y, 3.5, 1.5), fill="#FFDE00", sw=0) for x, y in ((34, 8), (40, 15), (40, 24),
                                                                               (34, 31)))
    raise ValueError(zone)


def flag_button(zone, down):
    dy = 3 if down else 0
    clip = f'<defs><clipPath id="c"><rect x="10" y="{10+dy}" width="96" height="64" rx="10"/></clipPath></defs>'
    b = rect(4, 4 + dy, 108, 76, darken(CREAM, 0.15) if down else CREAM, rx=14, sw=4)
    b += clip + group(group(flag(zone), transform=f"translate(10,{10+dy})"), clip_path="url(#c)")
    b += rect(10, 10 + dy, 96, 64, "none", rx=10, sw=3)
    if down:
        b += rect(10, 10 + dy, 96, 64, INK, rx=10, sw=0, opacity=0.2)
    return b


def logo(title="Tovrik"):
    b = path("M24,150 C60,60 452,60 488,150 C452,236 60,236 24,150 Z", fill="#FFD36B", sw=6)
    b += text(256, 178, title, 96, fill="#E02A37", stroke=INK, stroke_width=5, paint_order="stroke")
    b += group(monster("normal", "#853980", "#C24EAB", 0), transform="translate(392,2) scale(0.9)")
    b += group(monster("higher", "#448247", "#5FBE60", 1), transform="translate(4,10) scale(0.75)")
    return b


APPS = {"PD": ("#E02A37", "#FAF015"), "MR": ("#30ABD5", WHITE), "DK": ("#5FBE60", "#FFF3B0"),
        "TK": ("#E78137", WHITE), "YB": ("#C24EAB", "#FFF3B0"), "TN": ("#237F9B", "#FAF015"),
        "GV": ("#853980", "#ECECEC")}


def app_icon(code, c, t):
    b = rect(6, 6, 116, 116, c, rx=28, sw=5)
    b += circle(96, 32, 14, lighten(c, 0.35), sw=0) + circle(30, 100, 20, darken(c, 0.15), sw=0)
    if code == "TK":
        b += group(monster("normal", "#A91F29", "#E02A37", 0), transform="translate(24,8) scale(0.62)")
        return b + text(64, 116, "TK", 22, fill=t, stroke=INK, stroke_width=3, paint_order="stroke")
    return b + text(64, 82, code, 50, fill=t, stroke=INK, stroke_width=4, paint_order="stroke")


def papyrus(w, h):
    return (rect(16, 10, w - 32, h - 20, PAPER, sw=5) +
            "".join(line(40, y, w - 40, y, stroke=darken(PAPER, 0.12), sw=2) for y in range(40, h - 20, 28)))


def roll(w):
    return (rect(12, 10, w - 24, 36, darken(PAPER, 0.1), rx=18, sw=5) + ellipse(18, 28, 12, 20, PAPER, sw=5) +
            ellipse(w - 18, 28, 12, 20, PAPER, sw=5) + circle(18, 28, 4, darken(PAPER, 0.4), sw=0) +
            circle(w - 18, 28, 4, darken(PAPER, 0.4), sw=0))


HILLS = "M-40,328 L-40,228 L0,220 C120,180 260,200 360,230 C430,210 480,205 552,212 L552,328 Z"


def background(blur=0):
    sky = gradient("mbg", [(0, "#FFE7B0"), (1, "#FFC97A")]) + rect(-40, -40, 592, 368, "url(#mbg)", sw=0)
    if not blur:
        return sky + path(HILLS, fill="#A9CF8E", sw=4)
    # Out of focus: the hills' edge and outline smeared over a band (the rasteriser clips a blur
    # filter at the picture's border, so the softness is painted), then a pale veil.
    soft = "".join(group(path(HILLS, fill="#A9CF8E", sw=0, opacity=0.16), transform=f"translate(0,{dy})")
                   for dy in range(-blur, blur + 1, 2))
    outline = path(HILLS, sw=blur * 2, stroke=INK, opacity=0.08)
    return sky + outline + soft + path(HILLS, fill="#A9CF8E", sw=0, opacity=0.5) + \
        rect(0, 0, 512, 288, CREAM, sw=0, opacity=0.35)


def button(w, h, col, pressed, label=None, icon=None):
    dy = 4 if pressed else 0
    b = rect(4, 8, w - 8, h - 12, darken(col, 0.3), rx=min(h / 3, 24), sw=0)
    b += rect(4, 4 + dy, w - 8, h - 12, darken(col, 0.12) if pressed else col, rx=min(h / 3, 24), sw=4)
    b += rect(14, 10 + dy, w - 28, (h - 12) * 0.3, WHITE, rx=8, sw=0, opacity=0.3)
    if icon:
        b += group(icon, transform=f"translate({w/2 - 32},{(h - 12) / 2 - 32 + 4 + dy})")
    return b


ICONS = {
    "Play": path("M22,14 L50,32 L22,50 Z", fill=WHITE, sw=4),
    "Pause": rect(18, 14, 10, 36, WHITE, sw=4) + rect(36, 14, 10, 36, WHITE, sw=4),
    "Restart": path("M46,22 A18,18 0 1 0 50,38", sw=7, stroke=WHITE) + path("M40,12 L52,22 L38,28 Z", fill=WHITE,
                                                                            sw=3),
    "Back": path("M42,14 L22,32 L42,50", sw=9, stroke=WHITE),
    "Close": path("M18,18 L46,46 M46,18 L18,46", sw=9, stroke=WHITE),
    "Options": circle(32, 32, 16, WHITE, sw=4) + circle(32, 32, 6, "#30ABD5", sw=3) +
    "".join(rect(28, 8, 8, 10, WHITE, sw=3, transform=f"rotate({a} 32 32)") for a in range(0, 360, 60)),
    "Sheet": "".join(line(12, y, 52, y, stroke=WHITE, sw=3) for y in (18, 26, 34, 42)) +
    ellipse(26, 42, 7, 5, WHITE, sw=3) + line(32, 42, 32, 14, stroke=WHITE, sw=4),
    # Note heads in the colours of C, E and G: coloured or plain heads on the sheet.
    "Colors": "".join(line(10, y, 54, y, stroke=WHITE, sw=3) for y in (22, 32, 42)) +
    "".join(ellipse(x, y, 8, 6, col, sw=3, transform=f"rotate(-20 {x} {y})")
            for x, y, col in ((18, 42, COLOR[0][1]), (32, 32, COLOR[4][1]), (46, 22, COLOR[7][1]))),
    "Playlist": "".join(rect(12, y, 40, 6, WHITE, rx=3, sw=2) for y in (16, 29, 42)),
    "Home": path("M12,32 L32,14 L52,32 L46,32 L46,50 L18,50 L18,32 Z", fill=WHITE, sw=4),
    "Exit": path("M28,14 L14,14 L14,50 L28,50", sw=6, stroke=WHITE) + path("M26,32 L52,32 M42,22 L52,32 L42,42",
                                                                         sw=6, stroke=WHITE),
    "Login": circle(32, 24, 10, WHITE, sw=4) + path("M14,52 C16,36 48,36 50,52 Z", fill=WHITE, sw=4),
    "Yes": path("M14,34 L28,48 L52,18", sw=9, stroke=WHITE),
    "No": path("M18,18 L46,46 M46,18 L18,46", sw=9, stroke=WHITE),
    "Delete": rect(18, 20, 28, 32, WHITE, rx=4, sw=4) + rect(12, 12, 40, 8, WHITE, rx=3, sw=4),
    "Profile": circle(24, 22, 8, WHITE, sw=3) + path("M10,44 C11,32 37,32 38,44 Z", fill=WHITE, sw=3) +
    circle(42, 28, 8, WHITE, sw=3) + path("M28,50 C29,38 55,38 56,50 Z", fill=WHITE, sw=3),
    "Credits": path(star(32, 32, 22, 10), fill=WHITE, sw=4),
    "Ending": path("M14,16 C22,12 30,14 32,18 C34,14 42,12 50,16 L50,48 C42,44 34,46 32,50 C30,46 22,44 14,48 Z",
                   fill=WHITE, sw=4) + line(32, 18, 32, 50, sw=3),
    "Download": path("M32,12 L32,42 M20,30 L32,42 L44,30", sw=7, stroke=WHITE) + line(16, 52, 48, 52, stroke=WHITE,
                                                                                      sw=6),
    "Update": path("M48,26 A17,17 0 0 0 17,24", sw=6, stroke=WHITE) + path("M10,16 L16,30 L26,20 Z", fill=WHITE, sw=3) +
    path("M16,38 A17,17 0 0 0 47,40", sw=6, stroke=WHITE) + path("M54,48 L48,34 L38,44 Z", fill=WHITE, sw=3),
}


def register():
    add("Textures/Logo/Tovrik Logo", 512, 256, logo())
    for z in ZONES:
        add(f"Textures/Flags/Language {z} Up", 116, 84, flag_button(z, False))
        add(f"Textures/Flags/Language {z} Down", 116, 84, flag_button(z, True))
    for code, (c, t) in APPS.items():
        add(f"Textures/App Icons/{code}", 128, 128, app_icon(code, c, t))
    # The family's own logo for the end of its splash: a quill over the waters of a mere.
    quill = path("M150,40 C210,60 236,120 206,190 C190,160 170,140 140,128 C168,118 176,96 150,40 Z",
                 fill=CREAM, sw=5) + path("M206,190 L150,238", sw=6) + path("M196,150 C180,120 166,96 152,60",
                                                                               sw=3, stroke="#C9B48A")
    waves = "".join(path(f"M{40 + dx},{y} C{80 + dx},{y - 16} {120 + dx},{y + 16} {160 + dx},{y} "
                         f"C{200 + dx},{y - 16} {240 + dx},{y + 16} {280 + dx},{y}", sw=6, stroke="#30ABD5")
                    for dx, y in ((0, 232), (20, 258)))
    add("Textures/App Icons/Quillmere", 320, 300, rect(8, 8, 304, 284, "#2F6E8C", rx=60, sw=6) +
        circle(70, 70, 26, "#FAF015", sw=4) + quill + waves)
    add(M + "Papyrus", 512, 384, papyrus(512, 384), border=(28, 28, 28, 28))
    add(M + "Papyrus Roll", 512, 56, roll(512), border=(48, 0, 48, 0))
    add(M + "Padlock", 64, 64, path("M20,30 L20,20 C20,4 44,4 44,20 L44,30", sw=7, stroke="#8F8F8F") +
        rect(12, 28, 40, 30, "#F6C945", rx=6, sw=4) + circle(32, 40, 5, INK, sw=0) + rect(30, 42, 4, 10, INK, sw=0))
    add(M + "Disk", 128, 128, circle(64, 64, 58, "#2E2A33", sw=4) +
        "".join(circle(64, 64, r, "none", sw=1.5, stroke="#55505C") for r in (50, 42, 34)) +
        circle(64, 64, 22, "#E78137", sw=4) + circle(64, 64, 5, CREAM, sw=2))
    cover = gradient("cv", [(0, "#FFD36B"), (1, "#E78137")])
    add(M + "Pack Cover Front Default", 256, 256, cover + rect(4, 4, 248, 248, "url(#cv)", rx=18, sw=6) +
        group(monster("normal", "#237F9B", "#30ABD5", 0), transform="translate(40,20) scale(1.4)") +
        text(128, 236, "\u266B", 44, fill=INK, weight="normal"))
    add(M + "Pack New", 96, 96, path(star(48, 48, 44, 30, n=12), fill="#FAF015", sw=4) +
        path(star(48, 48, 16, 7), fill="#E02A37", sw=3))
    add(M + "Pack Cover Back Default", 256, 256, rect(4, 4, 248, 248, "#F6E3B8", rx=18, sw=6) +
        "".join(line(30, y, 226, y, stroke="#D9C49A", sw=4) for y in range(50, 230, 30)))
    for name, col in (("Button", "#5FBE60"), ("Button Orange", "#E78137"), ("Button Red", "#E02A37"),
                      ("Button Blue", "#30ABD5")):
        # Text buttons stretch between their rounded ends; the shine stays in the top border.
        add(M + name, 256, 96, button(256, 96, col, False), border=(30, 30, 30, 40))
        add(M + name + " Pressed", 256, 96, button(256, 96, col, True), border=(30, 30, 30, 40))
    for name, icon in ICONS.items():
        add(M + f"Button {name}", 96, 96, button(96, 96, "#30ABD5", False, icon=icon))
        add(M + f"Button {name} Pressed", 96, 96, button(96, 96, "#30ABD5", True, icon=icon))
    add(M + "Panel", 256, 256, rect(6, 6, 244, 244, CREAM, rx=28, sw=6) + rect(18, 18, 220, 220, "none", rx=20, sw=2,
                                                                              stroke="#E7C88C"),
        border=(44, 44, 44, 44))
    add(M + "Dialog Panel", 512, 320, rect(8, 16, 496, 296, CREAM, rx=32, sw=6) + rect(8, 16, 496, 56, "#E78137",
                                                                                      rx=28, sw=6) +
        rect(8, 44, 496, 28, "#E78137", sw=0) + line(8, 72, 504, 72, sw=6), border=(40, 40, 40, 78))
    # The same frame without the title band, for dialogs that have no title.
    add(M + "Dialog Panel Plain", 512, 320, rect(8, 16, 496, 296, CREAM, rx=32, sw=6), border=(40, 40, 40, 40))
    # The language chooser's heading, shown before any language is chosen: a globe.
    add(M + "Globe", 96, 96, circle(48, 48, 40, "#6EC3E8", sw=5) + ellipse(48, 48, 17, 40, "none", sw=4) +
        line(48, 8, 48, 88, sw=4) + line(8, 48, 88, 48, sw=4) +
        path("M15,28 C35,34 61,34 81,28", sw=4) + path("M15,68 C35,62 61,62 81,68", sw=4))
    add(M + "Click Blocker", 16, 16, rect(0, 0, 16, 16, INK, sw=0, opacity=0.6))
    add(M + "Row", 512, 80, rect(4, 4, 504, 72, "#FFF9EC", rx=20, sw=4), border=(26, 26, 26, 26))
    add(M + "Row Selected", 512, 80, rect(4, 4, 504, 72, "#FFE3A3", rx=20, sw=5, stroke="#E78137"),
        border=(26, 26, 26, 26))
    add(M + "Tooltip", 256, 96, path("M20,8 L236,8 C248,8 250,12 250,22 L250,62 C250,72 248,76 236,76 L140,76 "
                                     "L128,90 L116,76 L20,76 C8,76 6,72 6,62 L6,22 C6,12 8,8 20,8 Z", fill=WHITE,
                                     sw=4))
    add(M + "Toggle Off", 96, 56, rect(4, 8, 88, 40, "#D8CBB5", rx=20, sw=4) + circle(28, 28, 16, WHITE, sw=4))
    add(M + "Toggle On", 96, 56, rect(4, 8, 88, 40, "#5FBE60", rx=20, sw=4) + circle(68, 28, 16, WHITE, sw=4))
    add(M + "Checkbox Off", 56, 56, rect(6, 6, 44, 44, WHITE, rx=10, sw=4))
    add(M + "Checkbox On", 56, 56, rect(6, 6, 44, 44, WHITE, rx=10, sw=4) + path("M14,28 L24,38 L42,16", sw=7,
                                                                                  stroke="#5FBE60"))
    add(M + "Slider Track", 256, 32, rect(4, 8, 248, 16, "#D8CBB5", rx=8, sw=4), border=(14, 0, 14, 0))
    add(M + "Slider Fill", 256, 32, rect(4, 8, 248, 16, "#E78137", rx=8, sw=0), border=(14, 0, 14, 0))
    add(M + "Slider Knob", 48, 48, circle(24, 24, 18, WHITE, sw=5) + circle(24, 24, 7, "#E78137", sw=0))
    add(M + "Scrollbar Handle", 24, 96, rect(4, 4, 16, 88, "#B98A4E", rx=8, sw=3))
    add(M + "Scrollbar Track", 24, 96, rect(7, 4, 10, 88, "#E9D6AE", rx=5, sw=2, stroke="#B98A4E"))
    add(M + "Input Field", 384, 72, rect(4, 4, 376, 64, WHITE, rx=14, sw=4), border=(20, 20, 20, 20))
    add_atlas(M + "Loading Spinner", [Sprite(f"Spinner {i}", 64, 64, "".join(
        circle(32 + 22 * __import__("math").cos(__import__("math").radians(a * 45 - 90)),
               32 + 22 * __import__("math").sin(__import__("math").radians(a * 45 - 90)), 6,
               "#E78137", sw=0, opacity=round(0.2 + 0.8 * (((a - i) % 8) / 7), 2)) for a in range(8)))
        for i in range(8)])
    add(M + "Order a Recorder", 384, 96, button(384, 96, "#E78137", False, icon=None) +
        group(path("M0,0 L120,0", sw=10, stroke="#E9C48A"), transform="translate(30,44)") +
        text(250, 58, "\u266A", 40, fill=WHITE, weight="normal"))
    add(M + "Background", 512, 288, background())
    # Behind the menu once the intro is over: the same landscape, out of focus and paler.
    add(M + "Background Blurred", 512, 288, background(blur=7))
