"""Instrument icons, families 0 to 5: keyboards, chromatic percussion,
organs, guitars, basses and bowed strings."""
from svgkit import *
from parts import *

ICONS = {}


def icon(key):
    def reg(fn):
        ICONS[key] = fn
        return fn
    return reg


# --- family 0: pianos ---------------------------------------------------

@icon(0)  # Piano: a grand piano seen from above, lid open
def piano(s):
    s.path("M5,24 L5,5 Q5,2 8,2 Q12,2 13,7 Q15,14 22,16 Q28,18 28,24 Z", BLACK)
    s.path("M7,22 L7,6 Q8,4 10,5 Q11,9 12,12 Q14,17 21,19 Q26,20 26,22 Z", OLIVE, stroke=YELLOW, sw=0.6)
    for i in range(6):
        s.line(8 + i * 2.6, 21.5, 8 + i * 1.2, 6 + i * 2.5, WHITE, sw=0.4)
    keys(s, 2, 24, 27, 6, 9)
    s.rect(2, 23, 28, 1, BLACK, stroke=None)


@icon(3)  # Honky-tonk: an upright saloon piano with a mug of beer on top
def honkytonk(s):
    s.rect(2, 11, 28, 18, MAROON)
    s.rect(1, 10, 30, 2.5, MAROON)
    s.rect(4, 13.5, 24, 5, OLIVE, sw=0.6)
    s.rect(6, 14.5, 20, 3, None, stroke=YELLOW, sw=0.6)
    keys(s, 3, 19, 25, 5, 5, first=2)
    s.rect(3, 23, 26, 1, BLACK, stroke=None)
    s.rect(4, 25, 2, 5, MAROON, sw=0.6)
    s.rect(26, 25, 2, 5, MAROON, sw=0.6)
    # mug
    s.path("M24,10 L24,5 Q21.5,5 21.5,7.5 Q21.5,9.5 24,9.2", None, BLACK, sw=1)
    s.rect(24, 3, 6, 7, YELLOW)
    s.path("M23.5,3.8 Q25,1 27,2.5 Q29,1 30.5,3.8 Z", WHITE, sw=0.6)
    s.line(26, 5, 26, 9, OLIVE, sw=0.6)
    s.line(28, 5, 28, 9, OLIVE, sw=0.6)


@icon(4)  # ElectricPiano: a stage piano on an X stand
def epiano(s):
    s.line(6, 20, 26, 31, BLACK, sw=2.2)
    s.line(26, 20, 6, 31, BLACK, sw=2.2)
    s.line(6, 20, 26, 31, GRAY, sw=1)
    s.line(26, 20, 6, 31, GRAY, sw=1)
    s.poly([(1, 10), (31, 10), (31, 20), (1, 20)], MAROON)
    s.rect(1, 10, 30, 3.5, BLACK)
    s.circle(4, 11.8, 0.9, RED, stroke=None)
    for i in range(4):
        s.circle(8 + i * 3, 11.8, 0.9, SILVER, stroke=None)
    s.rect(22, 11, 7, 1.6, LIME, stroke=None)
    keys(s, 1, 14, 30, 6, 10)
    s.path("M31,16 Q32,24 29,26 Q27,28 29,31", None, BLACK, sw=0.8)


@icon(6)  # Harpsichord, Clav.: wing-shaped case, keys in reversed colours
def harpsichord(s):
    s.path("M5,24 L5,2 L10,2 L27,19 L27,24 Z", MAROON)
    s.path("M7,22 L7,4 L9.5,4 L25,19.5 L25,22 Z", YELLOW, stroke=OLIVE, sw=0.6)
    for i in range(5):
        s.line(8 + i * 3.3, 21.5, 8 + i * 0.5, 5 + i * 3.4, BLACK, sw=0.4)
    s.ellipse(12, 14, 1.8, 1.8, None, stroke=MAROON, sw=0.7)
    keys(s, 3, 24, 24, 6, 8, white=BLACK, black=WHITE, sep=GRAY)
    s.rect(2, 23, 26, 1, MAROON, stroke=None)
    s.rect(27, 21, 3, 9, MAROON)


# --- family 1: chromatic percussion -------------------------------------

def bar_instrument(s, bar, tube, frame, n=7, glock=False):
    if not glock:
        for i in range(n):
            x = 3.5 + i * 3.6
            ln = 13 - i * 1.1
            s.rect(x + 0.4, 14, 1.6, ln, tube, sw=0.6)
        s.line(2, 29, 30, 29, frame, sw=1.5)
        s.line(4, 14, 4, 30, frame, sw=1.5)
        s.line(28, 14, 28, 30, frame, sw=1.5)
    for i in range(n):
        x = 3 + i * 3.6
        h = 12 - i * 0.8
        s.rect(x, 13 - h / 2 + 2, 2.6, h, bar, sw=0.7)
        s.circle(x + 1.3, 13 - h / 2 + 3.2, 0.4, BLACK, stroke=None)


@icon(9)  # Glockenspiel, Celesta: steel bars in a case and two mallets
def glockenspiel(s):
    s.poly([(1, 5), (31, 8), (31, 24), (1, 27)], MAROON)
    s.poly([(2.5, 6.5), (29.5, 9), (29.5, 23), (2.5, 25.5)], BLACK, stroke=None)
    for i in range(8):
        x = 3.5 + i * 3.3
        h = 17 - i * 1.3
        s.rect(x, 16 - h / 2, 2.4, h, SILVER, stroke=WHITE, sw=0.4)
    stick(s, 8, 31, 16, 19, OLIVE, tip=RED)
    stick(s, 26, 31, 21, 18, OLIVE, tip=RED)


@icon(10)  # MusicBox: an open wooden box with a crank, notes rising
def musicbox(s):
    s.poly([(3, 17), (23, 17), (28, 13), (8, 13)], OLIVE)
    s.poly([(3, 17), (23, 17), (23, 28), (3, 28)], MAROON)
    s.poly([(23, 17), (28, 13), (28, 24), (23, 28)], MAROON)
    s.poly([(3, 13.5), (8, 13), (10, 3), (5, 4)], MAROON)
    s.poly([(4.5, 12.5), (7.5, 12.2), (9, 4.5), (6, 5)], YELLOW, stroke=None)
    s.poly([(5, 16.5), (21, 16.5), (25, 13.6), (9, 13.6)], SILVER, sw=0.5)
    s.rect(9, 21, 8, 3, YELLOW, sw=0.6)
    s.line(28, 19, 30.5, 19, BLACK, sw=1.2)
    s.line(30.5, 19, 30.5, 23, BLACK, sw=1.2)
    s.circle(30.5, 23.5, 1, RED, sw=0.5)
    note(s, 16, 9, NAVY, stem=6)
    note(s, 22, 6.5, NAVY, stem=5)


@icon(11)  # Vibraphone: metal bars over resonator tubes on a frame
def vibraphone(s):
    bar_instrument(s, SILVER, GRAY, BLACK)
    s.path("M22,3 Q24,1 26,3 Q28,5 30,3", None, BLUE, sw=1)
    s.path("M22,6 Q24,4 26,6 Q28,8 30,6", None, BLUE, sw=1)


@icon(13)  # Marimba, Xylophone: rosewood bars over brass resonators
def marimba(s):
    bar_instrument(s, MAROON, YELLOW, MAROON)
    stick(s, 26, 2, 20, 8, OLIVE, tip=WHITE)


@icon(14)  # Tubular-bell: brass chimes hanging from a frame, a hammer
def tubularbells(s):
    s.line(3, 3, 29, 3, MAROON, sw=2)
    s.line(4, 3, 4, 31, MAROON, sw=2)
    s.line(28, 3, 28, 31, MAROON, sw=2)
    s.line(2, 31, 30, 31, MAROON, sw=1.5)
    for i in range(5):
        x = 7 + i * 4.2
        s.line(x + 1.2, 3, x + 1.2, 5, BLACK, sw=0.6)
        s.rect(x, 5, 2.4, 22 - i * 3, YELLOW, sw=0.6)
        s.rect(x, 6, 2.4, 1, OLIVE, stroke=None)
    stick(s, 30, 22, 22, 16, OLIVE, tip=WHITE, tip_r=1.8)


@icon(15)  # Dulcimer: a trapezoid box of strings and two hammers
def dulcimer(s):
    s.poly([(1, 27), (31, 27), (25, 9), (7, 9)], MAROON)
    s.poly([(3, 25.5), (29, 25.5), (24, 10.5), (8, 10.5)], OLIVE, stroke=None)
    s.circle(12, 18, 2, BLACK, stroke=None)
    s.circle(21, 18, 2, BLACK, stroke=None)
    for i in range(7):
        y = 11.5 + i * 2.2
        s.line(7.5 - i * 0.7, y, 24.5 + i * 0.7, y, WHITE, sw=0.4, cap="butt")
    s.line(10, 11, 8, 25, MAROON, sw=1)
    s.line(22, 11, 24, 25, MAROON, sw=1)
    stick(s, 3, 2, 11, 13, MAROON)
    s.ellipse(11, 13, 1.8, 1, OLIVE, sw=0.6)
    stick(s, 29, 2, 21, 12, MAROON)
    s.ellipse(21, 12, 1.8, 1, OLIVE, sw=0.6)


# --- family 2: organs and free reeds --------------------------------------

@icon(16)  # Organ: a two-manual electric organ with drawbars
def organ(s):
    s.rect(2, 6, 28, 21, MAROON)
    s.rect(3, 6.5, 26, 4, BLACK, stroke=None)
    colours = [MAROON, MAROON, WHITE, WHITE, BLACK, WHITE, BLACK, BLACK, WHITE]
    for i, c in enumerate(colours):
        s.rect(4.5 + i * 2.7, 4 + (i % 3), 1.6, 5, c, sw=0.5)
    keys(s, 3, 11, 25, 4, 5, first=2)
    keys(s, 3, 16, 25, 4, 5)
    s.rect(2, 21, 28, 6, MAROON)
    for i in range(6):
        s.rect(5 + i * 4, 27, 2.5, 3, OLIVE, sw=0.6)
    s.rect(2, 29.5, 28, 1.5, BLACK, stroke=None)


@icon(19)  # ChurchOrgan, Reed Organ: a wall of pipes over the console
def churchorgan(s):
    s.rect(2, 17, 28, 14, MAROON)
    heights = [8, 11, 13, 15, 16, 15, 13, 11, 8]
    for i, h in enumerate(heights):
        x = 2.5 + i * 3
        s.rect(x, 18 - h, 2.4, h, SILVER, sw=0.6)
        s.line(x + 1.2, 18 - h + 0.5, x + 1.2, 18, WHITE, sw=0.5, cap="butt")
        s.poly([(x, 18), (x + 2.4, 18), (x + 1.2, 20)], GRAY, sw=0.5)
        s.rect(x + 0.5, 16 - h * 0.15, 1.4, 0.9, BLACK, stroke=None)
    keys(s, 4, 22, 24, 4, 8)
    s.rect(4, 27, 24, 2, OLIVE, sw=0.5)


@icon(21)  # Accordion: bellows between a keyboard and a button end
def accordion(s):
    s.rect(1, 5, 8, 23, RED, rx=1)
    keys_x = 2.5
    s.rect(keys_x, 7, 5, 19, WHITE, sw=0.6)
    for i in range(1, 8):
        s.line(keys_x, 7 + i * 19 / 8, keys_x + 5, 7 + i * 19 / 8, BLACK, sw=0.4)
        if i not in (3, 7):
            s.rect(keys_x, 7 + i * 19 / 8 - 0.8, 3, 1.6, BLACK, stroke=None)
    for i in range(6):
        x = 9 + i * 2.6
        s.poly([(x, 6), (x + 1.3, 4), (x + 2.6, 6), (x + 2.6, 27), (x + 1.3, 29), (x, 27)],
               BLACK if i % 2 else WHITE, sw=0.5)
    s.rect(24.6, 5, 6.4, 23, RED, rx=1)
    for r in range(4):
        for c in range(2):
            s.circle(26.5 + c * 2.8, 9 + r * 4.5, 0.9, WHITE, sw=0.4)
    s.rect(25.5, 26, 4.6, 1.2, YELLOW, stroke=None)


@icon(22)  # Harmonica: chrome cover plates over a row of holes
def harmonica(s):
    s.poly([(1, 13), (27, 9), (31, 12), (5, 17)], SILVER)
    s.poly([(1, 13), (5, 17), (5, 23), (1, 19)], GRAY)
    s.poly([(5, 17), (31, 12), (31, 18), (5, 23)], WHITE)
    s.poly([(5, 17.6), (31, 12.6), (31, 17.4), (5, 22.4)], MAROON, stroke=None)
    for i in range(10):
        x = 6.5 + i * 2.5
        y = 17.6 - i * 0.48
        s.rect(x, y + 0.5, 1.4, 3.6, BLACK, stroke=None)
    s.poly([(5, 22.4), (31, 17.4), (31, 18), (5, 23)], SILVER, stroke=None)
    s.line(3, 12.5, 25, 9, WHITE, sw=0.6)
    s.path("M8,28 Q11,26 14,28 Q17,30 20,28", None, BLUE, sw=1)


@icon(23)  # TangoAccordion: a square bandoneon with buttons on both ends
def bandoneon(s):
    for x in (1, 23):
        s.poly([(x, 8), (x + 8, 8), (x + 8, 26), (x, 26)], BLACK)
        s.rect(x + 1, 9, 6, 16, MAROON, sw=0.5)
        for r in range(4):
            for c in range(2):
                s.circle(x + 2.5 + c * 3 + (r % 2) * 0.6, 11 + r * 3.8, 0.9, WHITE, sw=0.4)
    for i in range(5):
        x = 9 + i * 2.8
        s.poly([(x, 8), (x + 1.4, 6.5), (x + 2.8, 8), (x + 2.8, 26), (x + 1.4, 27.5), (x, 26)],
               WHITE if i % 2 == 0 else GRAY, sw=0.5)
        s.line(x + 1.4, 6.5, x + 1.4, 27.5, BLACK, sw=0.4)
    s.rect(2, 4, 6, 2, OLIVE, sw=0.5)
    s.rect(24, 4, 6, 2, OLIVE, sw=0.5)


# --- family 3: guitars --------------------------------------------------

@icon(24)  # Nylon-str.Guitar: classical guitar with a slotted head
def nylon(s):
    guitar(s, "acoustic", YELLOW, head="slotted", hole=True, string_colour=WHITE)


@icon(25)  # Steel-str.Guitar: folk guitar with pickguard and steel strings
def steel(s):
    guitar(s, "acoustic", OLIVE, head="solid", hole=True, guard=BLACK, angle=40, neck=BLACK)


@icon(26)  # JazzGuitar: archtop with f-holes in sunburst
def jazz(s):
    guitar(s, "jazz", MAROON, head="solid", fholes=True, neck=BLACK, angle=35)
    s.begin("rotate(35 16 16) translate(16 16) scale(0.9) translate(-16 -16)")
    s.ellipse(16, 27, 5.5, 5.5, OLIVE, stroke=None)
    s.ellipse(16, 27.5, 3, 3.5, YELLOW, stroke=None)
    s.path("M12.5,23.5 Q14,27 12.5,31", None, BLACK, sw=1)
    s.path("M19.5,23.5 Q18,27 19.5,31", None, BLACK, sw=1)
    for i in range(6):
        xx = 15 + (i + 0.5) * 2 / 6
        s.line(xx, 20, xx, 31, SILVER, sw=0.3, cap="butt")
    s.rect(14, 25, 4, 1.2, BLACK, stroke=None)
    s.rect(13.5, 30.5, 5, 1.3, YELLOW, sw=0.4)
    s.end()


@icon(27)  # CleanGuitar: solid electric, blue, three pickups, white guard
def clean(s):
    guitar(s, "strat", BLUE, head="strat", neck=OLIVE, guard=WHITE, pickups=3)


@icon(28)  # MuteGuitar: electric guitar with a palm resting on the bridge
def mute(s):
    guitar(s, "strat", GREEN, head="strat", neck=OLIVE, pickups=2, angle=40)
    s.begin("rotate(40 16 16) translate(16 16) scale(0.9) translate(-16 -16)")
    s.path("M11,28 Q11,25.5 14,26 L21,26.5 Q23,27 22,30 Q21,32 17,32 L12,31 Q10.5,30 11,28 Z",
           WHITE, sw=0.8)
    s.line(13, 28, 20, 28.3, GRAY, sw=0.4)
    s.end()
    s.line(26, 24, 30, 28, RED, sw=1.4)
    s.line(30, 24, 26, 28, RED, sw=1.4)


@icon(29)  # OverdriveGuitar: gold-top single cutaway with a small spark
def overdrive(s):
    guitar(s, "lespaul", YELLOW, head="solid", neck=MAROON, pickups=2, angle=40)
    bolt(s, 23, 15, 11, RED)


@icon(30)  # DistortionGuitar: red pointed-body guitar and a lightning bolt
def distortion(s):
    guitar(s, "vee", RED, head="solid", neck=BLACK, pickups=2, angle=40)
    bolt(s, 22, 14, 16, YELLOW)


@icon(31)  # GuitarHarmonics: guitar neck sounding ringing diamond notes
def harmonics(s):
    guitar(s, "acoustic", WHITE, head="solid", hole=True, neck=BLACK, angle=45)
    for x, y, r in ((22, 9, 2.6), (27, 15, 2.2), (12, 5, 2)):
        s.poly([(x, y - r), (x + r, y), (x, y + r), (x - r, y)], WHITE, stroke=BLUE, sw=0.8)
    star(s, 26, 5, 2.2, 0.8, 4, CYAN, sw=0.4)


# --- family 4: basses -----------------------------------------------------

def ebass(s, fill, neck=MAROON, frets=True, angle=45):
    s.begin("rotate(%d 16 16) translate(16 17) scale(0.92) translate(-16 -17)" % angle)
    s.rect(14.8, 1.5, 2.4, 21, neck, sw=0.8)
    s.path("M14.8,2 L14,-3 L17.5,-4 L17.2,2 Z", neck, sw=0.8)
    for i in range(4):
        s.rect(12.3, -3 + i * 1.5, 1.6, 0.9, SILVER, stroke=None)
    if frets:
        for i in range(8):
            s.line(15, 3 + i * 2.3, 17, 3 + i * 2.3, SILVER, sw=0.5, cap="butt")
    else:
        for i in range(3):
            s.circle(16, 5 + i * 5, 0.4, WHITE, stroke=None)
    guitar_body(s, "pbass", fill)
    s.rect(13.6, 25, 4.8, 1.6, BLACK, sw=0.4)
    for i in range(4):
        xx = 15.2 + i * 0.55
        s.line(xx, 1.5, xx, 31, SILVER, sw=0.35, cap="butt")
    s.rect(13.5, 30, 5, 1.4, SILVER, sw=0.4)
    s.end()


@icon(32)  # AcousticBass: an upright bass plucked by hand (no bow)
def acousticbass(s):
    upright_bass(s, YELLOW, 14, 19, 10)
    s.ellipse(17.5, 21, 1.5, 2.3, WHITE, sw=0.6, transform="rotate(-30 17.5 21)")
    for x, y in ((24, 13), (27, 19)):
        s.path("M%s,%s q2,1 0,3 q-2,1 0,3" % (x, y - 3), None, BLUE, sw=0.9)


@icon(33)  # FingeredBass: electric bass with two fingertips on the strings
def fingered(s):
    ebass(s, TEAL)
    for x, y in ((9.5, 22.5), (12.5, 25)):
        s.ellipse(x, y, 1.5, 2.3, WHITE, sw=0.6, transform="rotate(-40 %s %s)" % (x, y))


@icon(34)  # PickedBass: electric bass and a plectrum
def picked(s):
    ebass(s, NAVY)
    s.path("M19,22 L26,21 Q27,22 26,24 L22,29 Q21,29 20.5,28 Z", YELLOW, sw=0.8)


@icon(35)  # FretlessBass: natural wood bass, dark neck without frets
def fretless(s):
    ebass(s, OLIVE, neck=BLACK, frets=False)


@icon(36)  # SlapBass: bass with a slap burst over the strings
def slap(s):
    ebass(s, MAGENTA, neck=MAROON)
    star(s, 24, 24, 6.5, 3, 8, YELLOW, sw=0.7)
    s.rect(23.2, 20.5, 1.6, 4.2, RED, stroke=None)
    s.rect(23.2, 25.6, 1.6, 1.6, RED, stroke=None)


@icon(38)  # SynthBass: a synth module with a bass clef on its display
def synthbass(s):
    s.poly([(1, 6), (31, 6), (31, 20), (1, 20)], GRAY)
    s.rect(3, 8, 15, 10, BLACK, sw=0.6)
    s.path("M6.5,10 Q11,9 11.5,13 Q11,16.5 6.5,17.5", None, LIME, sw=1.3)
    s.path("M6.5,10 Q5,11 6.5,12.5 Q8,12.5 7.8,11", LIME, stroke=None)
    s.circle(13.7, 11.5, 0.8, LIME, stroke=None)
    s.circle(13.7, 14.5, 0.8, LIME, stroke=None)
    s.circle(22, 10, 1.6, SILVER, sw=0.5)
    s.circle(27, 10, 1.6, SILVER, sw=0.5)
    s.rect(20, 15, 9, 2, RED, sw=0.5)
    keys(s, 2, 21, 27, 9, 9)
    s.path("M1,20 L31,20", None, BLACK)


# --- family 5: bowed strings, harp, timpani ---------------------------------

@icon(40)  # Violin, Viola: violin and bow
def violinicon(s):
    violin(s, 15, 18, 0.95, OLIVE, angle=30, bow=(4, 28, 27, 4))


@icon(42)  # Cello: cello on its end pin with a bow across
def cello(s):
    violin(s, 15, 19, 0.88, MAROON, angle=-8)
    s.line(16.5, 31, 17, 26.5, GRAY, sw=0.9)
    s.line(2, 20, 30, 26, MAROON, sw=1.2)
    s.line(2, 18.6, 30, 24.6, WHITE, sw=0.6)
    s.line(2, 18.6, 2, 20, BLACK, sw=0.8)


def upright_bass(s, fill, cx, cy, angle):
    s.begin("translate(%s %s) rotate(%s)" % (cx, cy, angle))
    s.path("M-2,-9 Q-4,-6 -5,-3 Q-7,0 -4.5,2 Q-8,5 -6,10 Q-3,13 0,13 Q3,13 6,10 "
           "Q8,5 4.5,2 Q7,0 5,-3 Q4,-6 2,-9 Z", BLACK)
    s.path("M-1.5,-8 Q-3.4,-5.5 -4.2,-3 Q-6,0 -3.6,2 Q-7,5 -5.2,9.5 Q-3,12 0,12 "
           "Q3,12 5.2,9.5 Q7,5 3.6,2 Q6,0 4.2,-3 Q3.4,-5.5 1.5,-8 Z", fill, stroke=None)
    s.rect(-1, -18, 2, 16, BLACK, sw=0.5)
    s.circle(0, -18.5, 1.4, BLACK, sw=0.5)
    s.rect(-1.3, 5, 2.6, 6, BLACK, stroke=None)
    s.rect(-2.2, 2, 4.4, 1, YELLOW, sw=0.3)
    for i in (-0.6, -0.2, 0.2, 0.6):
        s.line(i, -17, i, 10, SILVER, sw=0.25, cap="butt")
    s.line(0, 13, 0, 15, GRAY, sw=1)
    s.end()


@icon(43)  # Contrabass: the largest bowed bass, sloping shoulders, bow
def contrabass(s):
    upright_bass(s, MAROON, 16, 18, 12)
    s.line(1, 21, 30, 14, MAROON, sw=1.2)
    s.line(1, 19.6, 30, 12.6, WHITE, sw=0.6)


@icon(45)  # PizzicatoStrings: violins plucked: a fingertip and short notes
def pizzicato(s):
    violin(s, 12, 18, 0.9, OLIVE, angle=-25)
    s.ellipse(14, 19.5, 1.6, 2.4, WHITE, sw=0.6, transform="rotate(30 14 19.5)")
    for x, y in ((22, 10), (27, 16), (23, 23)):
        s.circle(x, y, 1.4, BLACK, stroke=None)
        s.line(x + 1.2, y, x + 1.2, y - 5, BLACK, sw=0.8, cap="butt")
        s.circle(x, y + 2.8, 0.6, BLACK, stroke=None)


@icon(46)  # Harp: golden frame, column and strings
def harp(s):
    s.path("M6,30 L6,5 Q6,2 9,3 Q16,6 20,10 Q25,14 28,12 Q30,12 29,15 L9,29 Z", YELLOW)
    s.path("M9,26 L9,7 Q14,8 19,13 Q23,16 25,15.5 Z", WHITE, stroke=None)
    for i in range(7):
        x = 10 + i * 2.2
        top = 7.5 + i * 1.2 + (i * i) * 0.05
        s.line(x, top + 0.5, x, 29 - i * 1.95, MAROON if i % 3 == 0 else GRAY, sw=0.5)
    s.path("M9,29 L27,15.3", None, OLIVE, sw=2.4)
    s.path("M9,29 L27,15.3", None, BLACK, sw=0.6)
    s.rect(5, 28, 6, 3, OLIVE, sw=0.6)
    s.line(6, 8, 6, 28, OLIVE, sw=0.8)


@icon(47)  # Timpani: a copper kettle drum on legs with two mallets
def timpani(s):
    s.line(8, 24, 5, 31, BLACK, sw=1.2)
    s.line(24, 24, 27, 31, BLACK, sw=1.2)
    s.line(16, 26, 16, 31, BLACK, sw=1.2)
    s.path("M3,15 Q3,29 16,29 Q29,29 29,15 Z", OLIVE)
    s.path("M6,17 Q8,25 13,26", None, YELLOW, sw=1.2)
    s.ellipse(16, 15, 13, 4, WHITE)
    s.ellipse(16, 15, 13, 4, None, stroke=SILVER, sw=0.8)
    for x in (5, 11, 21, 27):
        s.rect(x - 0.5, 16.5, 1, 4, SILVER, sw=0.3)
    stick(s, 4, 3, 13, 13, OLIVE, tip=WHITE, tip_r=1.5)
    stick(s, 28, 3, 19, 12, OLIVE, tip=WHITE, tip_r=1.5)
