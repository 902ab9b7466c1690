"""Recorder figures: the recorders, the type buttons, hole pictures, warning icons, the finger
pictures of Zoveva's hands, Zoveva holding a recorder, and her faces."""
from artlib import (INK, WHITE, CREAM, add, circle, ellipse, rect, path, line, group, text, darken, lighten,
                    polygon)

R = "Textures/Recorders/"
WOOD = {"German": ("#E9C48A", "#B98A4E"), "Baroque": ("#B7773F", "#7D4A22")}
SKIN, SKIN_D = "#F3C9A0", "#D9A378"
HAIR = "#7A3E1D"
FINGERS = ["R4", "R3", "R2", "R1", "L3", "L2", "L1", "L5"]


def recorder(kind, w=96, h=512):
    c, d = WOOD[kind]
    cx = w / 2
    b = path(f"M{cx-16},{h-8} L{cx-20},{h-40} L{cx-14},90 L{cx+14},90 L{cx+20},{h-40} L{cx+16},{h-8} Z",
             fill=c, sw=5)
    b += path(f"M{cx-22},92 L{cx-18},20 C{cx-10},6 {cx+10},6 {cx+18},20 L{cx+22},92 Z", fill=lighten(c, 0.15), sw=5)
    b += rect(cx - 8, 52, 16, 12, INK, rx=3, sw=0)  # window
    b += rect(cx - 22, 140, 44, 10, d, sw=3) + rect(cx - 22, h - 70, 44, 10, d, sw=3)
    # finger holes, top (L1) to bottom (R4 pair); Baroque's fourth hole (F) is larger
    ys = [170, 210, 250, 300, 340, 380, 420]
    for i, y in enumerate(ys):
        if i >= 5:
            b += circle(cx - 6, y, 4.5, INK, sw=0) + circle(cx + 7, y, 3.5, INK, sw=0)
        else:
            r = 8 if (kind == "Baroque" and i == 3) else 6.5 if i != 3 else 5
            b += circle(cx, y, r, INK, sw=0)
    return b


def hole(state, baroque=False):
    b = circle(24, 24, 19, WHITE, sw=4)
    if state == "closed":
        b = circle(24, 24, 19, INK, sw=4)
    elif state == "half":
        if baroque:
            b += path("M24,5 A19,19 0 0 1 24,43 Z", fill=INK, sw=0)
        else:
            b += path("M5,24 A19,19 0 0 0 43,24 Z", fill=INK, sw=0)
        b += circle(24, 24, 19, "none", sw=4)
    return b


def warning(kind):
    c = "#E78137" if kind == "German" else "#C24EAB"
    return (path("M32,6 L60,56 L4,56 Z", fill=c, sw=5) + text(32, 50, "½", 26, fill=WHITE) +
            text(52, 20, kind[0], 14, fill=INK))


def finger(state, thumb=False):
    """A finger seen over its hole: lifted (Open) above the hole, pressed (Closed) on it, or half."""
    hole_pic = circle(32, 70, 12, WHITE if state != "Closed" else INK, sw=3)
    if state == "Half Closed":
        hole_pic = circle(32, 70, 12, WHITE, sw=3) + path("M20,70 A12,12 0 0 0 44,70 Z", fill=INK, sw=0)
    if state == "Open":
        f = group(path("M18,4 L18,38 C18,50 46,50 46,38 L46,4 Z", fill=SKIN, sw=4) +
                  ellipse(32, 38, 9, 6, lighten(SKIN, 0.5), sw=2), opacity=0.9)
        return hole_pic + f + path("M32,56 l0,-8 M26,52 l6,-6 l6,6", sw=3, stroke="#5FBE60")
    if state == "Closed":
        return hole_pic + path("M18,4 L18,70 C18,86 46,86 46,70 L46,4 Z", fill=SKIN, sw=4) + \
            ellipse(32, 70, 9, 7, lighten(SKIN, 0.5), sw=2)
    return hole_pic + path("M18,4 L18,64 C18,76 46,76 34,66 L46,4 Z", fill=SKIN, sw=4) + \
        ellipse(30, 62, 8, 6, lighten(SKIN, 0.5), sw=2)


def zoveva_face(expr, cx=128, cy=128, s=1.0):
    """Zoveva, the game's guide: a girl with a red bandana and big brown hair."""
    b = ellipse(cx, cy + 10 * s, 92 * s, 96 * s, HAIR, sw=5)
    b += ellipse(cx, cy + 14 * s, 70 * s, 74 * s, SKIN, sw=5)
    b += path(f"M{cx-78*s},{cy-30*s} C{cx-60*s},{cy-90*s} {cx+60*s},{cy-90*s} {cx+78*s},{cy-30*s} "
              f"C{cx+40*s},{cy-50*s} {cx-40*s},{cy-50*s} {cx-78*s},{cy-30*s} Z", fill="#E02A37", sw=5)
    b += circle(cx + 70 * s, cy - 40 * s, 12 * s, "#E02A37", sw=4)
    ey = cy + 8 * s
    for sx in (-1, 1):
        x = cx + sx * 28 * s
        if expr == "Wink" and sx == 1:
            b += path(f"M{x-12*s},{ey} Q{x},{ey-10*s} {x+12*s},{ey}", sw=5)
        elif expr == "Surprised":
            b += circle(x, ey, 13 * s, WHITE, sw=4) + circle(x, ey, 6 * s, INK, sw=0)
        else:
            b += ellipse(x, ey, 9 * s, 12 * s, INK, sw=0) + circle(x - 3 * s, ey - 4 * s, 3 * s, WHITE, sw=0)
        b += ellipse(x + sx * 10 * s, ey + 26 * s, 10 * s, 6 * s, "#F39A9A", sw=0, opacity=0.8)
    my = cy + 48 * s
    if expr == "Surprised":
        b += ellipse(cx, my, 10 * s, 13 * s, "#7A1E22", sw=4)
    elif expr == "Sad":
        b += path(f"M{cx-18*s},{my+6*s} Q{cx},{my-8*s} {cx+18*s},{my+6*s}", sw=5)
    else:
        b += path(f"M{cx-24*s},{my-4*s} Q{cx},{my+22*s} {cx+24*s},{my-4*s} Z", fill="#7A1E22", sw=4)
    return b


def zoveva_with_recorder():
    # 384 x 512; the finger pictures are laid over the recorder by the template.
    b = path("M92,512 L112,330 C130,300 254,300 272,330 L292,512 Z", fill="#30ABD5", sw=5)  # dress
    b += path("M150,330 L192,400 L234,330", fill="none", sw=4, stroke=WHITE)
    b += zoveva_face("Happy", 192, 180, 1.0)
    b += group(recorder("German", 96, 512), transform="translate(168,236) scale(0.5,0.52)")
    b += path("M120,360 C150,380 170,390 180,392", sw=16, stroke=SKIN) + path("M264,360 C234,380 214,390 204,392",
                                                                          sw=16, stroke=SKIN)
    return b


def register():
    for kind in ("German", "Baroque"):
        add(R + f"Recorder {kind}", 96, 512, recorder(kind))
        for state, pressed in (("Up", False), ("Down", True)):
            bg = darken(CREAM, 0.12) if pressed else CREAM
            dy = 4 if pressed else 0
            add(R + f"Recorder{kind} {state}", 192, 96,
                rect(6, 6 + dy, 180, 80, bg, rx=22, sw=5) +
                group(recorder(kind), transform=f"translate(28,{80+dy}) rotate(-90) scale(0.14,0.3)") +
                text(128, 58 + dy, kind[0], 36, fill=WOOD[kind][1]))
        add(R + f"Warning {kind}", 64, 64, warning(kind))
    add(R + "Hole Open", 48, 48, hole("open"))
    add(R + "Hole Closed", 48, 48, hole("closed"))
    add(R + "Hole Half Closed", 48, 48, hole("half"))
    add(R + "Hole Half Closed Baroque", 48, 48, hole("half", True))
    for fname in FINGERS:
        for state in ("Open", "Closed", "Half Closed"):
            add(f"Textures/Fingers/{fname} {state}", 64, 96, finger(state))
    for state in ("Open", "Closed"):
        add(f"Textures/Fingers/L4 {state}", 64, 96, finger(state))
    add("Textures/Zoveva/Zoveva With Recorder", 384, 512, zoveva_with_recorder())
    for expr in ("Wink", "Happy", "Surprised"):
        add(f"Textures/Expressions/Zoveva/Zoveva Expression {expr}", 256, 256, zoveva_face(expr))
    add("Textures/Expressions/Zoveva/Zoveva Expression Sad", 256, 256, zoveva_face("Sad"))
