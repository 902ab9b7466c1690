"""End screen: medals and the winner, loser and training backgrounds."""
from artlib import INK, WHITE, CREAM, add, circle, rect, path, group, text, star, lighten, darken, gradient

MEDALS = {"MedalDefault": ("#D8CBB5", "#B5A68C"), "MedalBronze": ("#C98B62", "#8E5A3A"),
          "MedalSilver": ("#D6D6D6", "#8F8F8F"), "MedalGold": ("#F6C945", "#C58A12")}


def medal(c, d, empty):
    b = path("M62,6 L90,86 L70,96 L44,18 Z", fill="#E02A37", sw=4) + path("M130,6 L102,86 L122,96 L148,18 Z",
                                                                           fill="#30ABD5", sw=4)
    b += circle(96, 120, 62, c, sw=6) + circle(96, 120, 46, lighten(c, 0.25), sw=3, stroke=d)
    b += path(star(96, 120, 32, 14), fill="none" if empty else d, sw=4, stroke=d if empty else INK,
              stroke_dasharray="6 6" if empty else None)
    return b


def banner(title_col, bg1, bg2, deco):
    return (gradient("bg", [(0, bg1), (1, bg2)]) + rect(0, 0, 512, 320, "url(#bg)", sw=0) + deco +
            path("M56,40 L456,40 L436,80 L456,120 L56,120 L76,80 Z", fill=title_col, sw=5))


def register():
    for name, (c, d) in MEDALS.items():
        add(f"Textures/Score Medals/{name}", 192, 192, medal(c, d, name == "MedalDefault"))
    confetti = "".join(rect(x, y, 10, 16, col, sw=0, transform=f"rotate({(x * 7) % 90} {x} {y})")
                       for x, y, col in ((40, 170, "#E02A37"), (120, 240, "#5FBE60"), (210, 200, "#FAF015"),
                                         (300, 260, "#30ABD5"), (380, 180, "#E78137"), (460, 240, "#C24EAB"),
                                         (80, 290, "#FAF015"), (260, 150, "#E02A37"), (420, 290, "#5FBE60")))
    add("Textures/Song End Screen/Winner", 512, 320, banner("#F6C945", "#FFF1B8", "#FFC96B", confetti))
    rain = "".join(path(f"M{x},{y} l-6,16", sw=3, stroke="#7D8FA8") for x in range(30, 512, 48)
                   for y in (150, 220, 280))
    add("Textures/Song End Screen/Loser", 512, 320, banner("#9AA7BF", "#D9E0EA", "#9FAFC6", rain))
    notes = "".join(text(x, y, "\u266A", 40, fill="#5FBE60", weight="normal") for x, y in
                    ((60, 200), (160, 280), (260, 190), (360, 270), (450, 210)))
    add("Textures/Song End Screen/Training", 512, 320, banner("#5FBE60", "#E6F6DA", "#B7E2A0", notes))
