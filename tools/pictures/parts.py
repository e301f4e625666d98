"""Drawing parts shared by several pictures (keyboards, guitars, drums...)."""
import math
from svgkit import *


def keys(s, x, y, w, h, n, white=WHITE, black=BLACK, sharps=True, sep=BLACK, first=0):
    """A keyboard of n white keys seen from above, black keys on top.

    Keep x, y, w, h whole and w a multiple of n: the keys then fall on whole
    pixels and stay crisp at 32 x 32. `first` is the scale step (0 = C) of the
    leftmost key.
    """
    kw = w / n
    s.rect(x, y, w + 1, h, sep, stroke=None)
    for i in range(n):
        s.rect(x + i * kw + 1, y, kw - 1, h - 1, white, stroke=None)
    if sharps:
        bh = round(h * 0.6)
        for i in range(n - 1):
            if (i + first) % 7 in (0, 1, 3, 4, 5):
                s.rect(x + (i + 1) * kw - 1, y, kw - 1, bh, black, stroke=None)


def guitar_body(s, style, fill):
    """Body of a vertical guitar, neck pointing up along x = 16."""
    if style == "acoustic":
        # figure of eight: outline drawn wide first, fills on top
        for sw, st in ((2, BLACK), (0, None)):
            s.ellipse(16, 20.5, 5, 4.6, fill, stroke=st, sw=sw)
            s.ellipse(16, 28, 6.6, 6, fill, stroke=st, sw=sw)
    elif style == "jazz":
        s.path("M16,16 C24,16 24,22 22,24 C25,27 24,35 16,35 C8,35 7,27 10,24 "
               "C8,21 9,16 13,17 L13,20 Q16,20 16,16 Z", fill)
    elif style == "strat":
        s.path("M11,17 Q12,15 13.5,18 L18.5,18 Q20,13 22,16 Q22,20 21,23 "
               "C25,27 23,35 16,35 C9,35 8,28 11,24 Q10,20 11,17 Z", fill)
    elif style == "lespaul":
        s.path("M13,18 L16,18 Q19,14 21,18 Q22,21 21,23 C25,27 23,35 16,35 "
               "C9,35 8,28 11,24 C9,22 10,18 13,18 Z", fill)
    elif style == "vee":
        s.path("M14,19 L18,19 L25,35 L21,36 L16,27 L11,36 L7,35 Z", fill)
    elif style == "pbass":
        s.path("M11,20 Q12,17 14,20 L18,20 Q20,15 22,18 Q22,22 21,24 "
               "C24,27 23,34 16,34 C9,34 8,28 11,25 Q10,22 11,20 Z", fill)


def guitar(s, style, fill, angle=45, neck=MAROON, head="solid", strings=6,
           frets=True, hole=False, guard=None, pickups=0, fholes=False,
           string_colour=SILVER, neck_top=0.5, scale=0.9):
    """A guitar drawn vertically and turned by `angle` about the centre."""
    s.begin("rotate(%d 16 16) translate(16 16) scale(%s) translate(-16 -16)" % (angle, scale))
    # neck and headstock
    top = neck_top
    s.rect(14.6, top + 6, 2.8, 16, neck, sw=0.8)
    if head == "slotted":
        s.rect(14, top, 4, 6.5, MAROON, sw=0.8)
        s.rect(15, top + 1, 0.7, 4.5, BLACK, stroke=None)
        s.rect(16.3, top + 1, 0.7, 4.5, BLACK, stroke=None)
    elif head == "strat":
        s.path("M14.6,%s L14.6,%s Q13,%s 14.5,%s L17.4,%s L17.4,%s Z"
               % (top + 6.5, top + 1, top - 1, top - 1.5, top, top + 6.5), neck, sw=0.8)
    else:
        s.path("M14.6,%s L13.8,%s L16,%s L18.2,%s L17.4,%s Z"
               % (top + 6.5, top + 0.5, top - 0.5, top + 0.5, top + 6.5), BLACK, sw=0.8)
        for i in range(3):
            s.rect(12.8, top + 1 + i * 1.8, 1, 1, SILVER, stroke=None)
            s.rect(18.2, top + 1 + i * 1.8, 1, 1, SILVER, stroke=None)
    if frets:
        for i in range(6):
            yy = top + 8 + i * 2.2
            s.line(14.8, yy, 17.2, yy, SILVER, sw=0.5, cap="butt")
    guitar_body(s, style, fill)
    if hole:
        s.circle(16, 23, 2, BLACK, stroke=None)
    if guard:
        s.path("M17.2,21.5 Q22.5,21.5 21.5,26.5 Q20,29.5 17.5,26 Z", guard, stroke=None)
    if fholes:
        s.path("M11.5,24 Q12.5,27 11.5,31", None, BLACK, sw=0.8)
        s.path("M20.5,24 Q19.5,27 20.5,31", None, BLACK, sw=0.8)
    for i in range(pickups):
        s.rect(13.5, 24 + i * 2.6, 5, 1.4, BLACK if pickups < 3 else WHITE, sw=0.5)
    # strings over the neck and body down to the bridge
    n = strings
    for i in range(n):
        xx = 15 + (i + 0.5) * 2 / n
        s.line(xx, top + 6.5, xx, 31, string_colour, sw=0.3, cap="butt")
    s.rect(13.5, 30.5, 5, 1.3, BLACK, stroke=None)
    s.end()


def drum(s, cx, top, rx, ry, h, shell, head=WHITE, hoop=SILVER, lugs=True):
    """A drum standing upright: cylinder with its head seen from above."""
    s.path("M%s,%s L%s,%s A%s,%s 0 0 0 %s,%s L%s,%s Z"
           % (cx - rx, top, cx - rx, top + h, rx, ry, cx + rx, top + h, cx + rx, top), shell)
    if lugs:
        for i in (-0.6, 0, 0.6):
            s.rect(cx + i * rx - 0.5, top + h * 0.35, 1, h * 0.3, SILVER, stroke=None)
    s.ellipse(cx, top, rx, ry, head, stroke=BLACK)
    s.ellipse(cx, top, rx, ry, None, stroke=hoop, sw=0.6)


def cymbal(s, cx, cy, rx, ry, fill=YELLOW, stand=True, floor=31):
    if stand:
        s.line(cx, cy, cx, floor, GRAY, sw=1)
        s.line(cx, floor, cx - 3, floor, GRAY, sw=0.8)
        s.line(cx, floor, cx + 3, floor, GRAY, sw=0.8)
    s.ellipse(cx, cy, rx, ry, fill)
    s.ellipse(cx, cy - 0.2, rx * 0.25, ry * 0.4, OLIVE, stroke=None)


def stick(s, x1, y1, x2, y2, colour=OLIVE, tip=None, tip_r=1.3):
    s.line(x1, y1, x2, y2, BLACK, sw=2)
    s.line(x1, y1, x2, y2, colour, sw=1)
    if tip:
        s.circle(x2, y2, tip_r, tip, sw=0.6)


def note(s, x, y, colour=BLACK, stem=7, flag=True, r=1.6):
    """An eighth note whose head is centred on (x, y)."""
    s.ellipse(x, y, r, r * 0.75, colour, stroke=None, transform="rotate(-25 %s %s)" % (x, y))
    s.line(x + r * 0.9, y, x + r * 0.9, y - stem, colour, sw=0.9, cap="butt")
    if flag:
        s.path("M%s,%s Q%s,%s %s,%s" % (x + r * 0.9, y - stem, x + r * 0.9 + 3, y - stem + 2,
                                          x + r * 0.9 + 2.2, y - stem + 5), None, colour, sw=0.9)


def bolt(s, x, y, size, fill=YELLOW):
    k = size / 10.0
    pts = [(0, 0), (6, 0), (4, 4), (8, 4), (1, 11), (3, 6), (-0.5, 6)]
    s.poly([(x + px * k, y + py * k) for px, py in pts], fill, sw=0.7)


def star(s, cx, cy, r_out, r_in, n, fill, stroke=BLACK, sw=0.8, rot=0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.pi * i / n + rot
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    s.poly(pts, fill, stroke=stroke, sw=sw)


def synth(s, body, panel_draw, screen=BLACK):
    """A keyboard synthesizer in perspective with a display on its panel."""
    s.rect(0.5, 14.5, 31, 15, body)
    s.rect(3, 15.5, 13, 7, screen, sw=0.8)
    panel_draw(s)
    for i in range(4):
        s.circle(19.5 + i * 3, 17, 1, SILVER, sw=0.5)
    s.rect(18.5, 20, 11, 1.5, GRAY, sw=0.5)
    keys(s, 1, 24, 30, 6, 10)


def violin(s, cx, cy, size, fill, angle=0, bow=False, scroll=BLACK, bow_angle=None):
    """A violin-family instrument; size 1 is a violin filling the icon."""
    s.begin("translate(%s %s) rotate(%s) scale(%s)" % (cx, cy, angle, size))
    for sw, st in ((2, BLACK), (0, None)):
        s.ellipse(0, -3, 4.2, 4, fill, stroke=st, sw=sw)
        s.ellipse(0, 4, 5, 4.8, fill, stroke=st, sw=sw)
        s.ellipse(0, 0.5, 3.2, 3, fill, stroke=st, sw=sw)
    s.path("M-2.2,-1 Q-1.4,1 -2.2,3", None, BLACK, sw=0.6)
    s.path("M2.2,-1 Q1.4,1 2.2,3", None, BLACK, sw=0.6)
    s.rect(-1, -14, 2, 12, BLACK, sw=0.5)
    s.circle(0, -15, 1.4, scroll, sw=0.5)
    s.rect(-1.2, 4, 2.4, 4, BLACK, stroke=None)
    s.rect(-1.8, 1.4, 3.6, 0.8, YELLOW, sw=0.3)
    for i in (-0.6, -0.2, 0.2, 0.6):
        s.line(i, -13, i, 7, SILVER, sw=0.25, cap="butt")
    s.end()
    if bow:
        x1, y1, x2, y2 = bow
        s.line(x1, y1, x2, y2, MAROON, sw=1.2)
        dx, dy = x2 - x1, y2 - y1
        ln = math.hypot(dx, dy)
        nx, ny = -dy / ln * 1.5, dx / ln * 1.5
        s.line(x1 + nx, y1 + ny, x2 + nx, y2 + ny, WHITE, sw=0.6)
        s.line(x1, y1, x1 + nx, y1 + ny, BLACK, sw=0.6)


def tube_loop(s, d, colour=YELLOW, width=2.4):
    """Brass tubing along path d: dark outline, then the metal."""
    s.path(d, None, BLACK, sw=width + 1.2, stroke_linecap="round")
    s.path(d, None, colour, sw=width, stroke_linecap="round")
