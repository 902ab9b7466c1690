"""Story and tower cut scenes, the game-completed book and certificate, and the credits art."""
from artlib import INK, WHITE, CREAM, PAPER, Sprite, add, add_atlas, circle, ellipse, rect, path, line, group, text, star, gradient
from monsters import monster, note_colors
from playfield import tower, dragon, flame
from recorders import zoveva_face

S = "Textures/Story/"


def scene(sky1, sky2, body):
    return (gradient("s", [(0, sky1), (1, sky2)]) + rect(0, 0, 512, 288, "url(#s)", sw=0) +
            path("M0,288 L0,230 C140,200 300,215 512,225 L512,288 Z", fill="#6FAE5A", sw=4) + body)


def mon(semitone, x, y, s, frame=0, higher=False):
    c, b = note_colors(semitone)
    return group(monster("higher" if higher else "normal", c, b, frame), transform=f"translate({x},{y}) scale({s})")


def register():
    village = "".join(rect(x, 170, 60, 60, "#F6E3B8", sw=4) + path(f"M{x-6},172 L{x+30},134 L{x+66},172 Z",
                                                                     fill="#E02A37", sw=4) for x in (60, 170, 300))
    add(S + "Story 1", 512, 288, scene("#BFE8FF", "#FFF4DC", village + group(zoveva_face("Happy"),
                                                                              transform="translate(380,120) scale(0.5)")))
    add(S + "Story 2", 512, 288, scene("#6C5B8E", "#E9A6A0", group(dragon(True), transform="translate(40,40)") +
                                       "".join(text(x, y, "\u266A", 40, fill="#FAF015", weight="normal")
                                               for x, y in ((330, 90), (380, 140), (440, 70)))))
    add(S + "Story 3", 512, 288, scene("#30375A", "#6C5B8E", group(tower(), transform="translate(180,20) scale(0.5)") +
                                       "".join(mon(s, x, 150, 0.6, s % 4) for s, x in ((0, 20), (4, 90), (7, 360),
                                                                                     (9, 430)))))
    add(S + "Story 4", 512, 288, scene("#BFE8FF", "#FFE3A3", group(zoveva_face("Wink"),
                                                                   transform="translate(60,60) scale(0.7)") +
                                       group(path("M0,0 L140,0", sw=14, stroke="#E9C48A"),
                                             transform="translate(260,170) rotate(-20)") +
                                       "".join(text(x, y, "\u266B", 36, fill="#E78137", weight="normal")
                                               for x, y in ((420, 100), (460, 150)))))
    # The tower cut scene's night, wide enough for any screen: the scene stands its tower, the
    # hills and the dragon in front of it.
    night_stars = "".join(path(star(x, y, r, r * 0.45), fill="#FFF6C8", sw=0, opacity=o)
                          for x, y, r, o in ((60, 40, 6, 1), (150, 110, 4, 0.8), (240, 30, 5, 1), (330, 150, 3, 0.7),
                                             (420, 70, 6, 1), (520, 30, 4, 0.8), (470, 190, 5, 1), (700, 60, 3, 0.7),
                                             (760, 170, 4, 0.8), (860, 40, 6, 1), (950, 100, 4, 0.8), (110, 200, 3, 0.6),
                                             (380, 230, 3, 0.6), (640, 250, 4, 0.7), (900, 220, 3, 0.6), (40, 300, 4, 0.7),
                                             (220, 270, 5, 0.9), (560, 320, 3, 0.6), (820, 300, 5, 0.9), (990, 330, 3, 0.6),
                                             (300, 360, 3, 0.5), (700, 380, 3, 0.5), (150, 390, 4, 0.6)))
    add("Textures/Tower/Tower Night", 1024, 576, gradient("tn", [(0, "#141833"), (0.7, "#3E3868"), (1, "#5A4E7E")]) +
        rect(0, 0, 1024, 576, "url(#tn)", sw=0) + night_stars +
        group(path("M84,20 C40,24 26,90 60,108 C84,120 108,104 112,92 C80,100 56,64 84,20 Z", fill="#FFF3B0", sw=5),
              transform="translate(560,150) scale(0.8)") +
        path("M0,576 L0,470 C160,420 300,440 470,470 C620,496 760,420 1024,450 L1024,576 Z", fill="#2E3A5C", sw=0))
    add("Textures/Game Completed/Book", 256, 256, rect(30, 30, 196, 200, "#A91F29", rx=10, sw=6) +
        rect(46, 30, 12, 200, "#853980", sw=0) + path(star(138, 120, 40, 18), fill="#F6C945", sw=4) +
        text(138, 200, "\u266B", 34, fill="#F6C945", weight="normal"))
    add("Textures/Game Completed/Book Open", 512, 256, path("M256,40 C200,20 80,20 20,40 L20,230 C80,210 200,210 256,230 Z",
                                                           fill=CREAM, sw=6) +
        path("M256,40 C312,20 432,20 492,40 L492,230 C432,210 312,210 256,230 Z", fill=CREAM, sw=6) +
        mon(11, 80, 50, 0.9) + path(star(138, 172, 20, 9), fill="#F6C945", sw=4))
    add("Textures/Game Completed/Certificate", 512, 384, rect(10, 10, 492, 364, PAPER, rx=8, sw=6) +
        rect(28, 28, 456, 328, "none", rx=4, sw=3, stroke="#B98A4E") +
        path(star(256, 290, 46, 22, 12), fill="#F6C945", sw=4) + circle(256, 290, 24, "#E02A37", sw=4) +
        "".join(line(110, y, 402, y, stroke="#D9C49A", sw=4) for y in (150, 190)) +
        mon(7, 36, 40, 0.8) + mon(2, 372, 40, 0.8))
    add("Textures/Credits/Cloud", 256, 128, ellipse(128, 72, 96, 40, WHITE, sw=5) + ellipse(84, 60, 52, 36, WHITE, sw=5) +
        ellipse(168, 56, 58, 40, WHITE, sw=5) + ellipse(128, 78, 90, 30, WHITE, sw=0))
    add("Textures/Credits/Balloon Dudad", 192, 256, path("M96,150 L96,200", sw=3) +
        ellipse(96, 70, 60, 66, "#E02A37", sw=5) + ellipse(76, 48, 12, 18, WHITE, sw=0, opacity=0.5) +
        mon(4, 32, 150, 1.0))
    for i, s in enumerate((0, 2, 4, 5, 7, 9, 11)):
        c, b = note_colors(s)
        add(f"Textures/Credits/Belly {i}", 64, 64, ellipse(32, 32, 26, 22, b, sw=4) +
            text(32, 42, "CDEFGAB"[i], 26, fill=c))
    add("Textures/Credits/Credits Vampie", 128, 128, mon(11, 0, 0, 1.0, 1))
    # The maker's logo at the end of the credits (the text's sprite set): a round crow's head
    # holding a note, and the name.
    crow = (circle(100, 110, 88, "#2E2A33", sw=6) + path("M136,104 L196,120 L136,134 Z", fill="#F6C945", sw=5) +
            circle(116, 92, 13, WHITE, sw=4) + circle(120, 92, 5, INK, sw=0) +
            text(84, 166, "\u266A", 80, fill="#E78137", weight="normal"))
    corvalen = crow + text(398, 134, "Corvalen", 76, fill=INK) + line(216, 164, 584, 164, stroke="#E78137", sw=8)
    add_atlas("Textures/Credits/Credits Sprites", [Sprite("Corvalen", 600, 220, corvalen)])
    add("Textures/Logo/Corvalen", 600, 220, corvalen)
