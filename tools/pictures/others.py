"""The window pictures of the composer and the installer's icons."""
from svgkit import *
from parts import *
import icons_a

PICTURES = {}
SETUP = {}


def picture(name, w, h, table=PICTURES):
    def reg(fn):
        table[name] = (w, h, fn)
        return fn
    return reg


def eraser_block(s):
    # A white eraser with a blue paper sleeve, lying at a slant; 32 units.
    s.poly([(2, 20), (12, 10), (20, 14), (10, 24)], WHITE)         # rubber end, top
    s.poly([(2, 20), (10, 24), (10, 28), (2, 24)], SILVER)         # rubber end, front
    s.poly([(10, 24), (20, 14), (20, 18), (10, 28)], GRAY)         # rubber end, side
    s.poly([(11, 9.5), (21, -0.5), (31, 4.5), (21, 14.5)], BLUE)  # sleeve top
    s.poly([(21, 14.5), (31, 4.5), (31, 8.5), (21, 18.5)], NAVY)  # sleeve side
    s.poly([(13.5, 10.7), (23.5, 0.7), (26, 2), (16, 12)], WHITE, stroke=None)
    s.poly([(17, 12.4), (27, 2.4), (28, 2.9), (18, 12.9)], BLACK, stroke=None)
    s.poly([(11, 9.5), (21, 14.5), (21, 18.5), (11, 13.5)], BLUE)


@picture("eraser", 32, 32)
def eraser(s):
    s.begin("translate(0 2)")
    eraser_block(s)
    s.end()
    for x, y in ((4, 30), (7, 31), (2, 28.5)):
        s.circle(x, y, 0.8, GRAY, stroke=None)


@picture("eraser_drag", 16, 16)
def eraser_drag(s):
    s.begin("translate(0 1) scale(0.5)")
    eraser_block(s)
    s.end()


@picture("shaker", 32, 32)
def shaker(s):
    # A dice cup tipped over, two dice tumbling out: the random shaker.
    s.begin("rotate(-35 10 12)")
    s.path("M2,2 L18,2 L16,20 L4,20 Z", MAROON)
    s.ellipse(10, 2, 8, 2, BLACK)
    s.path("M4,5 L6,18", None, RED, sw=1.2)
    s.rect(3, 14, 14, 2, YELLOW, stroke=None)
    s.end()

    def die(cx, cy, a, pips):
        s.begin("rotate(%d %s %s)" % (a, cx, cy))
        s.rect(cx - 4.5, cy - 4.5, 9, 9, WHITE, rx=1.5)
        for px, py in pips:
            s.circle(cx + px * 2.4, cy + py * 2.4, 0.95, RED if len(pips) == 1 else BLACK, stroke=None)
        s.end()
    die(18, 24, 20, [(-1, -1), (0, 0), (1, 1)])
    die(26, 15, -15, [(-1, -1), (1, -1), (-1, 1), (1, 1), (0, 0)])
    for x1, y1, x2, y2 in ((26, 27, 30, 29), (28, 23, 31, 23), (12, 30, 16, 31)):
        s.line(x1, y1, x2, y2, BLACK, sw=0.8)


@picture("no_entry", 32, 32)
def no_entry(s):
    s.circle(16, 16, 14.5, RED, stroke=MAROON, sw=1.2)
    s.circle(16, 16, 12.2, None, stroke=WHITE, sw=0.8)
    s.rect(6, 13, 20, 6, WHITE, stroke=MAROON, sw=0.6)


def pointer(s, angle):
    # An arrow 15 wide by 13 high pointing down; turned for the other ways.
    w, h = 15, 13
    s.begin("rotate(%d 7.5 6.5)" % angle if angle in (0, 180) else
            "translate(7.5 6.5) rotate(%d) scale(%s %s) translate(-7.5 -6.5)"
            % (angle, 13 / 15, 15 / 13))
    s.poly([(4.5, 0.5), (10.5, 0.5), (10.5, 5.5), (14.5, 5.5), (7.5, 12.5), (0.5, 5.5), (4.5, 5.5)],
           RED, sw=1)
    s.line(5.5, 1.5, 5.5, 6.5, YELLOW, sw=0.8, cap="butt")
    s.end()


@picture("pointer_down", 15, 13)
def pointer_down(s):
    pointer(s, 0)


@picture("pointer_up", 15, 13)
def pointer_up(s):
    pointer(s, 180)


@picture("pointer_right", 15, 13)
def pointer_right(s):
    pointer(s, -90)


@picture("pointer_left", 15, 13)
def pointer_left(s):
    pointer(s, 90)


@picture("play", 12, 12)
def play(s):
    s.poly([(2.5, 0.5), (11.5, 6), (2.5, 11.5)], LIME, stroke=GREEN, sw=1)


@picture("play_hollow", 12, 12)
def play_hollow(s):
    s.poly([(2.5, 0.5), (11.5, 6), (2.5, 11.5)], None, stroke=GREEN, sw=1.2)


@picture("stop", 12, 12)
def stop(s):
    s.rect(1.5, 1.5, 9, 9, BLACK, stroke=BLACK, sw=1)


@picture("rewind", 12, 12)
def rewind(s):
    s.rect(1, 2, 2, 8, BLACK, stroke=None)
    s.poly([(3, 6), (7, 2), (7, 10)], BLACK, stroke=None)
    s.poly([(7, 6), (11, 2), (11, 10)], BLACK, stroke=None)


@picture("lamp_red", 8, 8)
def lamp_red(s):
    s.circle(4, 4, 3.5, RED, stroke=MAROON, sw=1)
    s.circle(3, 3, 1, WHITE, stroke=None)


@picture("lamp_black", 8, 8)
def lamp_black(s):
    s.circle(4, 4, 3.5, BLACK, stroke=BLACK, sw=1)
    s.circle(3, 3, 1, GRAY, stroke=None)


def program_mark(s):
    """The program's mark: a quaver in front of a small song map."""
    s.rect(1.5, 1.5, 29, 29, TEAL, stroke=BLACK)
    colours = [RED, YELLOW, LIME, CYAN, MAGENTA, WHITE]
    for r in range(5):
        for c in range(5):
            if (r * 5 + c) % 3 != 1:
                s.rect(3 + c * 5.4, 3 + r * 5.4, 4.4, 4.4, colours[(r + c * 2) % 6], sw=0.5)
    # the quaver: white edge first, then the black note on top
    for colour, grow in ((WHITE, 1.3), (BLACK, 0)):
        st = colour if grow else None
        s.ellipse(12, 24, 5.5, 4, colour, stroke=st, sw=grow * 2,
                  transform="rotate(-25 12 24)")
        s.rect(15.6 - grow, 4 - grow, 2 + 2 * grow, 20 + grow, colour, stroke=None)
        s.path("M17,4 C18,8 25,9 24.5,16 Q24,19 22.5,21 Q23.5,14 17,12 Z", colour, stroke=st,
               sw=grow * 2)


@picture("program_icon", 32, 32)
def program_icon(s):
    program_mark(s)


@picture("startup", 350, 165)
def startup(s):
    s.rect(0, 0, 350, 165, WHITE, stroke=None)
    s.rect(0, 0, 350, 12, NAVY, stroke=None)
    s.rect(0, 153, 350, 12, NAVY, stroke=None)
    for i in range(0, 350, 14):
        s.rect(i + 3, 3, 8, 6, TEAL, stroke=None)
        s.rect(i + 3, 156, 8, 6, TEAL, stroke=None)
    # a staff with notes running across the top half
    for i in range(5):
        s.line(110, 30 + i * 6, 340, 30 + i * 6, GRAY, sw=1, cap="butt")
    for i, (x, y) in enumerate(((125, 48), (150, 42), (175, 36), (200, 45), (225, 33), (250, 39),
                                 (275, 30), (300, 42), (325, 36))):
        c = (RED, BLUE, GREEN, PURPLE)[i % 4]
        s.ellipse(x, y, 4.5, 3.3, c, stroke=None, transform="rotate(-25 %s %s)" % (x, y))
        s.line(x + 4, y, x + 4, y - 20, c, sw=1.5, cap="butt")
        if i % 2 == 0:
            s.path("M%s,%s Q%s,%s %s,%s" % (x + 4, y - 20, x + 12, y - 14, x + 9, y - 5), None, c, sw=1.5)
    # the mark and the name
    s.begin("translate(14 20) scale(2.8)")
    program_mark(s)
    s.end()
    s.text(118, 102, "Quavlet", 54, NAVY, style="italic", stroke=BLACK, sw=0.8)
    s.text(121, 99, "Quavlet", 54, BLUE, style="italic")
    s.text(124, 122, "drag, drop, shake and play", 14, MAROON, weight="normal", style="italic")
    # a row of instrument icons along the bottom
    for i, key in enumerate((0, 25, 33, 56, 65, 40, 81, 1000)):
        x = 14 + i * 42
        sub = Svg(32, 32)
        icons_a.ICONS[key](sub)
        s.parts.append('  <g transform="translate(%d 126) scale(0.8)">' % (x + 8))
        s.parts.extend("  " + p for p in sub.parts)
        s.parts.append("  </g>")


@picture("setup_icon", 32, 32, SETUP)
def setup_icon(s):
    # A computer taking in a diskette: the installer.
    s.rect(3, 2, 24, 18, SILVER)
    s.rect(5.5, 4.5, 19, 13, NAVY, sw=0.8)
    s.rect(7, 6, 9, 1.4, WHITE, stroke=None)
    s.rect(7, 9, 13, 1.4, CYAN, stroke=None)
    s.rect(7, 12, 6, 1.4, CYAN, stroke=None)
    s.rect(1, 22, 28, 8, SILVER)
    s.rect(15, 25, 11, 1.6, BLACK, stroke=None)
    s.circle(5, 26, 1, LIME, stroke=None)
    s.begin("translate(17 8) scale(0.45)")
    floppy(s)
    s.end()
    s.poly([(22, 21), (26, 21), (26, 17), (29, 17), (24, 12.5), (19, 17), (22, 17)], LIME,
           sw=0.7, transform="rotate(180 24 18)")


def floppy(s):
    s.path("M1.5,1.5 L27,1.5 L30.5,5 L30.5,30.5 L1.5,30.5 Z", NAVY)
    s.rect(8, 1.5, 15, 10, SILVER, sw=0.8)
    s.rect(17, 3, 3.5, 7, NAVY, stroke=None)
    s.rect(5, 16, 22, 14.5, WHITE, sw=0.8)
    for i in range(3):
        s.line(7, 20 + i * 3.5, 25, 20 + i * 3.5, BLUE, sw=0.7, cap="butt")
    s.rect(2.5, 27, 2, 2, BLACK, stroke=None)


@picture("disk_icon", 32, 32, SETUP)
def disk_icon(s):
    floppy(s)
