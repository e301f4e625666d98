"""Instrument icons, families 11 to 14: ethnic instruments, percussion,
sound effects, the drum sets and "none"."""
from svgkit import *
from parts import *
from icons_a import icon


# --- family 11: ethnic ----------------------------------------------------

@icon(104)  # Sitar: long neck, a gourd at its foot and a small one on top
def sitar(s):
    s.begin("rotate(40 16 16) translate(16 16) scale(0.88) translate(-16 -16)")
    s.rect(14.5, -4, 3, 26, MAROON, sw=0.8)
    for i in range(9):
        s.path("M14.2,%s Q16,%s 17.8,%s" % (-2 + i * 2.6, -1 + i * 2.6, -2 + i * 2.6), None, SILVER, sw=0.5)
    s.circle(16, 4, 2.6, OLIVE, sw=0.7)
    s.circle(16, 29, 7.5, YELLOW)
    s.path("M10,27 Q16,21 22,27", None, MAROON, sw=0.8)
    s.ellipse(16, 31, 4, 1.2, MAROON, stroke=None)
    for i in range(3):
        s.line(15.3 + i * 0.7, -4, 15.3 + i * 0.7, 31, WHITE, sw=0.3, cap="butt")
    for y in (2, 8, 14):
        s.rect(12.5, y, 2, 1, WHITE, sw=0.3)
    s.end()


@icon(105)  # Banjo: a drum-headed body with a silver rim
def banjo(s):
    s.begin("rotate(40 16 16) translate(16 16) scale(0.9) translate(-16 -16)")
    s.rect(14.8, -3, 2.4, 22, MAROON, sw=0.8)
    s.path("M14.8,-3 L14.2,-7 L17.8,-7 L17.2,-3 Z", MAROON, sw=0.8)
    for i in range(6):
        s.line(15, -1 + i * 2.6, 17, -1 + i * 2.6, SILVER, sw=0.5, cap="butt")
    s.rect(17.2, 6, 1.5, 1, WHITE, sw=0.3)
    s.circle(16, 26, 8.5, SILVER)
    s.circle(16, 26, 7, WHITE, stroke=GRAY, sw=0.6)
    for i in range(12):
        import math
        a = i * math.pi / 6
        s.circle(16 + 7.8 * math.cos(a), 26 + 7.8 * math.sin(a), 0.45, BLACK, stroke=None)
    s.rect(14, 27, 4, 1, MAROON, stroke=None)
    for i in range(5):
        s.line(15.3 + i * 0.35, -3, 15.3 + i * 0.35, 31, GRAY, sw=0.25, cap="butt")
    s.end()


@icon(106)  # Shamisen: square skin body, long thin neck and a bachi
def shamisen(s):
    s.begin("rotate(35 16 16)")
    s.rect(15.1, -3, 1.8, 25, BLACK, sw=0.5)
    s.path("M15.1,-3 Q14,-7 16.5,-8 L17,-3 Z", BLACK, sw=0.5)
    for y in (-5.5, -3.5):
        s.line(13, y, 19, y + 0.5, WHITE, sw=0.6)
    s.rect(9.5, 20, 13, 11, MAROON, rx=2)
    s.rect(10.7, 21.2, 10.6, 8.6, WHITE, rx=1.6, stroke=None)
    for i in range(3):
        s.line(15.5 + i * 0.5, -3, 15.5 + i * 0.5, 30, GRAY, sw=0.3, cap="butt")
    s.end()
    s.path("M22,21 L30,19 L31,26 L25,27 Z", YELLOW, sw=0.7)
    s.line(19, 27, 24, 24, OLIVE, sw=2)


@icon(107)  # Koto: long wooden board with a diagonal row of white bridges
def koto(s):
    s.poly([(1, 21), (25, 3), (31, 9), (7, 28)], OLIVE)
    s.poly([(7, 28), (31, 9), (31, 11), (7, 30)], MAROON)
    for i in range(6):
        s.line(3 + i * 1, 21.8 + i * 1.2, 26 + i * 1, 4.6 + i * 1.2, WHITE, sw=0.35)
    for i in range(6):
        x = 9 + i * 2.7 + (i % 2) * 2
        y = 21 - i * 2.6 + (i % 3)
        s.poly([(x - 1, y + 1.2), (x + 1, y + 1.2), (x, y - 1.2)], WHITE, sw=0.4)
    s.rect(2, 19.5, 3, 3, MAROON, sw=0.4, transform="rotate(-37 3.5 21)")


@icon(108)  # Kalimba: a thumb piano, steel tines on a wooden box
def kalimba(s):
    s.rect(3, 6, 26, 24, MAROON, rx=3)
    s.rect(5, 8, 22, 20, OLIVE, rx=2, stroke=None)
    s.circle(16, 24, 2.5, BLACK, stroke=None)
    s.rect(5, 17, 22, 1.5, SILVER, sw=0.4)
    lengths = [6, 8, 10, 12, 14, 12, 10, 8, 6]
    for i, ln in enumerate(lengths):
        s.rect(6.4 + i * 2.2, 17.5 - ln * 0.75, 1.4, ln * 0.75 + 2, WHITE, stroke=GRAY, sw=0.4)


@icon(109)  # BagPipe: tartan bag, three drones and a chanter
def bagpipe(s):
    for x2, y2, w in ((8, 2, 2), (14, 1, 2), (21, 4, 1.6)):
        s.line(13, 16, x2, y2, BLACK, sw=w + 1)
        s.line(13, 16, x2, y2, MAROON, sw=w)
        s.circle(x2, y2, w * 0.8, WHITE, sw=0.4)
    s.path("M5,22 Q3,13 13,12 Q25,11 26,19 Q27,27 17,28 Q7,29 5,22 Z", RED)
    for y in (15, 19, 23):
        s.line(5, y, 26, y - 1, GREEN, sw=1)
    for x in (10, 15, 20):
        s.line(x, 12, x + 1, 28, NAVY, sw=0.9)
    s.line(20, 25, 29, 31, BLACK, sw=2.3)
    s.line(20, 25, 29, 31, MAROON, sw=1.5)
    s.line(24, 17, 31, 13, BLACK, sw=1.2)


# --- family 12: percussion ---------------------------------------------------

@icon(112)  # TinkleBell: two golden hand bells joined by a red ribbon
def tinklebell(s):
    for cx, cy in ((9, 19), (23, 19)):
        s.path("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z"
               % (cx - 6.5, cy + 6, cx - 6, cy - 7, cx, cy - 7, cx + 6, cy - 7, cx + 6.5, cy + 6),
               YELLOW)
        s.ellipse(cx, cy + 6, 6.5, 1.6, OLIVE)
        s.path("M%s,%s Q%s,%s %s,%s" % (cx - 3.5, cy + 3, cx - 3.5, cy - 4, cx - 0.5, cy - 5),
               None, WHITE, sw=0.9)
        s.circle(cx, cy + 8.3, 1.5, OLIVE, sw=0.5)
        s.circle(cx, cy - 8, 1.6, None, stroke=BLACK, sw=1)
    s.path("M9,10 Q16,4 23,10", None, RED, sw=1.3)
    s.path("M16,6.5 L12,3.5 L12,8.5 Z M16,6.5 L20,3.5 L20,8.5 Z", RED, sw=0.6)
    s.circle(16, 6.5, 1.2, RED, sw=0.6)
    star(s, 3.5, 5, 3, 0.8, 4, YELLOW, sw=0.4)
    star(s, 28.5, 4, 2.5, 0.7, 4, CYAN, sw=0.4)


@icon(113)  # Agogo: two cone bells on a bent rod, a stick
def agogo(s):
    s.path("M6,6 Q6,2 10,2 L22,2 Q26,2 26,6", None, BLACK, sw=2.2)
    s.path("M6,6 Q6,2 10,2 L22,2 Q26,2 26,6", None, SILVER, sw=1.2)
    s.poly([(5, 6), (7, 6), (11, 28), (1, 28)], SILVER)
    s.ellipse(6, 28, 5, 1.6, GRAY)
    s.poly([(25, 6), (27, 6), (30, 22), (22, 22)], SILVER)
    s.ellipse(26, 22, 4, 1.4, GRAY)
    s.line(4, 8, 3, 25, WHITE, sw=0.6)
    s.line(24.5, 8, 23.5, 20, WHITE, sw=0.6)
    stick(s, 21, 31, 14, 17, OLIVE)


@icon(114)  # SteelDrum: a steel pan with note dimples, two sticks
def steeldrum(s):
    s.line(6, 20, 4, 31, BLACK, sw=1.2)
    s.line(26, 20, 28, 31, BLACK, sw=1.2)
    s.line(5, 27, 27, 27, BLACK, sw=1)
    s.path("M2,14 L2,18 Q2,23 16,23 Q30,23 30,18 L30,14 Z", SILVER)
    s.line(4, 16, 4, 19, WHITE, sw=0.8)
    s.ellipse(16, 14, 14, 6, GRAY)
    s.ellipse(16, 14, 12.5, 5, SILVER, stroke=None)
    for x, y, rx in ((9, 12.5, 2.6), (16, 11, 2.6), (23, 12.5, 2.6), (12, 16.3, 2.4), (20, 16.3, 2.4)):
        s.ellipse(x, y, rx, 1.4, WHITE, stroke=GRAY, sw=0.5)
    stick(s, 3, 2, 11, 10, SILVER, tip=RED, tip_r=1.6)
    stick(s, 29, 2, 21, 10, SILVER, tip=RED, tip_r=1.6)


@icon(115)  # Woodblock: a slotted wooden block and its stick
def woodblock(s):
    s.poly([(3, 14), (9, 9), (29, 9), (23, 14)], YELLOW)
    s.poly([(23, 14), (29, 9), (29, 21), (23, 26)], MAROON)
    s.poly([(3, 14), (23, 14), (23, 26), (3, 26)], OLIVE)
    s.rect(5, 19, 16, 1.6, BLACK, stroke=None)
    s.poly([(24.5, 17), (27.5, 14.5), (27.5, 16), (24.5, 18.5)], BLACK, stroke=None)
    stick(s, 27, 30, 15, 5, MAROON, tip=MAROON, tip_r=1.6)


@icon(116)  # Taiko: a barrel drum with studded heads and two bachi
def taiko(s):
    s.path("M5,8 Q2,16 5,24 L27,24 Q30,16 27,8 Z", MAROON)
    s.path("M7,10 Q5,16 7,22", None, RED, sw=1)
    s.rect(4, 8, 24, 1.5, BLACK, stroke=None)
    s.rect(4, 22.5, 24, 1.5, BLACK, stroke=None)
    s.ellipse(16, 8, 11.5, 3, WHITE)
    for i in range(9):
        s.circle(5.5 + i * 2.6, 9.8, 0.5, YELLOW, stroke=None)
        s.circle(5.5 + i * 2.6, 22.5, 0.5, YELLOW, stroke=None)
    s.poly([(7, 24), (9, 24), (6, 31), (4, 31)], OLIVE, sw=0.6)
    s.poly([(23, 24), (25, 24), (28, 31), (26, 31)], OLIVE, sw=0.6)
    stick(s, 6, 1, 14, 7, YELLOW)
    stick(s, 27, 1, 19, 7, YELLOW)


@icon(117)  # MelodicTom: a row of tuned toms from large to small
def melodictom(s):
    drum(s, 7, 12, 6, 2.2, 15, BLUE)
    drum(s, 18, 14, 5, 1.9, 12, BLUE)
    drum(s, 27, 16, 4, 1.6, 9, BLUE)
    for x, h in ((7, 27), (18, 26), (27, 25)):
        s.line(x, h, x, 31, GRAY, sw=0.8)
    stick(s, 9, 2, 14, 11, OLIVE)


@icon(118)  # SynthDrum: electronic hexagon pads with sparks
def synthdrum(s):
    import math

    def hexagon(cx, cy, r, fill, rim):
        pts = [(cx + r * math.cos(math.pi / 3 * i + math.pi / 6),
                cy + r * 0.75 * math.sin(math.pi / 3 * i + math.pi / 6)) for i in range(6)]
        s.poly(pts, rim)
        inner = [(cx + (x - cx) * 0.8, cy + (y - cy) * 0.8) for x, y in pts]
        s.poly(inner, fill, stroke=None)
    s.line(16, 18, 16, 31, GRAY, sw=1.2)
    s.line(9, 24, 23, 24, GRAY, sw=1.2)
    hexagon(9, 21, 7.5, BLACK, RED)
    hexagon(23, 15, 7, BLACK, BLUE)
    bolt(s, 20, 11, 8, YELLOW)
    bolt(s, 6, 17, 8, LIME)
    stick(s, 28, 31, 22, 23, OLIVE)


@icon(119)  # ReverseCymbal: a cymbal with its swell running backwards
def reversecymbal(s):
    cymbal(s, 16, 20, 13, 3.5, floor=31)
    s.path("M26,12 Q16,2 6,10", None, BLACK, sw=2.4)
    s.path("M26,12 Q16,2 6,10", None, RED, sw=1.4)
    s.poly([(2.5, 12.5), (9, 7), (8, 13)], RED, sw=0.6)
    for x in (10, 22):
        s.line(x, 16, x + 1, 14, BLUE, sw=0.7)


# --- family 13: sound effects ----------------------------------------------

@icon(120)  # GuitarFretNoise: a fingertip squeaking along a guitar neck
def fretnoise(s):
    s.begin("rotate(-30 16 16)")
    s.rect(-4, 12.5, 30, 7, BLACK)
    s.path("M26,12.5 L33,11 L33,21 L26,19.5 Z", MAROON, sw=0.8)
    for i in range(3):
        s.circle(28 + i * 1.8, 10.6, 0.8, SILVER, sw=0.3)
        s.circle(28 + i * 1.8, 21.4, 0.8, SILVER, sw=0.3)
    s.rect(25, 12.5, 1.2, 7, WHITE, stroke=None)
    for i in range(6):
        s.rect(-2 + i * 4.6, 12.5, 1, 7, SILVER, stroke=None)
    for x in (5.4, 14.6):
        s.circle(x, 16, 0.8, WHITE, stroke=None)
    for i in range(4):
        s.line(-4, 13.9 + i * 1.4, 33, 13.9 + i * 1.4, WHITE, sw=0.4, cap="butt")
    s.ellipse(9, 14.5, 3.2, 2.2, WHITE, sw=0.7)
    for dy in (13.5, 15.5):
        s.line(1, dy, 4.5, dy, GRAY, sw=0.7)
    s.end()
    s.path("M2,13 l2,-2.5 l2,2.5 l2,-2.5 l2,2.5", None, RED, sw=1.1)
    s.path("M4,7.5 l1.5,-2 l1.5,2 l1.5,-2 l1.5,2", None, RED, sw=1.1)


@icon(121)  # BreathNoise: a face blowing a stream of breath
def breath(s):
    s.path("M9,3 Q1,4 2,14 Q2,18 4,20 L4,29 L13,29 L13,24 Q15,24 15,21 L15,19 Q17,18 15,17 "
           "L16,15 Q18,14 15,11 Q15,4 9,3 Z", WHITE)
    s.circle(11, 10, 0.9, BLACK, stroke=None)
    s.path("M7,5 Q10,3 14,6", None, OLIVE, sw=1)
    s.ellipse(15.6, 16.8, 1.2, 1, RED, stroke=None)
    for i, (dy, c) in enumerate(((-3, CYAN), (0, BLUE), (3, CYAN))):
        s.path("M18,%s Q22,%s 25,%s Q28,%s 31,%s" % (17 + dy * 0.5, 14 + dy, 17 + dy * 1.3, 20 + dy * 1.3,
                                                       17 + dy * 1.6), None, c, sw=1.1)


@icon(122)  # Seashore: waves rolling onto a beach under the sun
def seashore(s):
    s.circle(25, 7, 4.5, YELLOW, stroke=RED, sw=0.6)
    s.path("M1,31 L31,31 L31,26 Q20,24 1,29 Z", YELLOW, sw=0.7)
    s.path("M1,14 Q6,10 10,14 Q12,11 15,12 L31,16 L31,25 Q18,23 1,28 Z", BLUE)
    s.path("M1,14 Q6,10 10,14 Q7,13 5,15", WHITE, sw=0.6)
    s.path("M3,19 Q8,16 12,19 Q16,16 20,19 Q24,17 30,20", None, CYAN, sw=1)
    s.path("M2,24 Q8,21 13,24 Q18,21 24,23", None, WHITE, sw=1)
    s.path("M17,6 Q18,5 19,6 M12,4 Q13,3 14,4", None, BLACK, sw=0.7)


@icon(123)  # Bird: a blue bird singing on a branch
def bird(s):
    s.line(1, 27, 31, 24, MAROON, sw=2)
    s.path("M20,24 Q22,21 25,21", None, GREEN, sw=1.2)
    s.path("M4,15 L0.5,12 L1,18 Z", NAVY, sw=0.6)
    s.ellipse(11, 18, 8, 5.5, BLUE)
    s.path("M5,17 Q10,13 16,16 Q12,20 6,19 Z", NAVY, sw=0.5)
    s.circle(18, 12, 4.5, BLUE)
    s.path("M14,17 Q16,21 20,17", WHITE, stroke=None)
    s.poly([(22, 11), (26.5, 12.3), (22, 13.6)], YELLOW, sw=0.6)
    s.circle(19, 11, 1, WHITE, stroke=None)
    s.circle(19.2, 11, 0.5, BLACK, stroke=None)
    s.line(10, 23, 10, 25.5, OLIVE, sw=0.8)
    s.line(13, 23, 13, 25.5, OLIVE, sw=0.8)
    note(s, 27, 7, BLACK, stem=5, r=1.3)


@icon(124)  # Telephone: a red desk telephone with a dial
def telephone(s):
    s.path("M5,17 L8,12 L24,12 L27,17 L29,28 L3,28 Z", RED)
    s.circle(16, 21, 5, WHITE)
    import math
    for i in range(8):
        a = math.pi * (0.2 + i * 0.2)
        s.circle(16 + 3.4 * math.cos(a), 21 + 3.4 * math.sin(a), 0.75, BLACK, stroke=None)
    s.circle(16, 21, 1.2, RED, stroke=None)
    s.path("M2,9 Q2,5 7,5 L25,5 Q30,5 30,9 L30,11 L24,11 L23,8.5 L9,8.5 L8,11 L2,11 Z", RED)
    s.line(4, 6.5, 10, 6.3, WHITE, sw=0.7)
    s.path("M28,22 Q32,24 30,30", None, BLACK, sw=0.8)


@icon(125)  # Helicopter: rotor, cabin, tail boom and skids
def helicopter(s):
    s.line(2, 6, 28, 6, BLACK, sw=1.5)
    s.rect(14, 6, 2, 4, GRAY, sw=0.5)
    s.poly([(20, 14), (31, 11), (31, 13.5), (20, 18)], GREEN)
    s.circle(30, 10.5, 2.5, None, stroke=GRAY, sw=0.8)
    s.path("M6,16 Q6,10 14,10 L19,10 Q24,10 24,17 Q24,23 17,23 L10,23 Q6,23 6,16 Z", GREEN)
    s.path("M7,16 Q7,11 13,11 L13,16 Z", CYAN, sw=0.6)
    s.line(9, 23, 8, 27, BLACK, sw=0.9)
    s.line(19, 23, 20, 27, BLACK, sw=0.9)
    s.path("M4,26 L23,26 Q25,26 25,24.5", None, BLACK, sw=1.2)
    s.path("M3,3 Q8,2 12,3 M19,3 Q24,2 29,3", None, GRAY, sw=0.6)


@icon(126)  # Applause: two hands clapping
def applause(s):
    def hand(tf):
        s.begin(tf)
        s.path("M6,30 L6,18 Q6,16 7.5,16 L8,11 Q8,9 9.5,9 Q11,9 11,11 L11,8 Q11,6 12.5,6 "
               "Q14,6 14,8 L14,9 Q14,7.5 15.5,7.5 Q17,7.5 17,9.5 L17,20 Q19,17 21,18 "
               "Q22,19 20,22 L16,30 Z", WHITE, sw=0.9)
        s.line(11, 11, 11, 17, GRAY, sw=0.5)
        s.line(14, 9, 14, 17, GRAY, sw=0.5)
        s.end()
    hand("translate(-2 0) rotate(-18 10 28)")
    hand("translate(34 0) scale(-1 1) translate(0 0) rotate(-18 10 28)")
    for x1, y1, x2, y2 in ((14, 3, 13, 0.5), (18, 3, 19, 0.5), (10, 5, 7, 2), (22, 5, 25, 2)):
        s.line(x1, y1, x2, y2, RED, sw=1)


@icon(127)  # GunShot: a pistol firing, a flash at the muzzle
def gunshot(s):
    star(s, 25, 10, 7, 3, 8, YELLOW, stroke=RED, sw=0.8)
    s.path("M2,11 L20,11 L20,15 L11,15 L10,18 L8,18 L9,27 L3,27 L3,15 L2,15 Z", GRAY)
    s.rect(2, 9.5, 18, 2, BLACK, sw=0.5)
    s.path("M8,15 Q8,21 12,18", None, BLACK, sw=0.9)
    s.rect(4, 18, 3.5, 7, MAROON, stroke=None)
    for x in (5, 7):
        s.line(x, 19, x, 24, BLACK, sw=0.4)


# --- family 14: drum sets and "none" -------------------------------------------

def drum_kit(s, shell, bass_head=WHITE, badge=None, big=False):
    """Bass drum in front, snare left, tom on top and a cymbal right."""
    cymbal(s, 27, 7, 4.5, 1.4, floor=31)
    cymbal(s, 4, 11, 3.8, 1.1, floor=31)
    s.ellipse(4, 12.5, 3.8, 1.1, YELLOW)
    drum(s, 6, 19, 4.5, 1.6, 6, shell, lugs=False)
    s.line(3, 25, 2, 31, GRAY, sw=0.8)
    s.line(9, 25, 10, 31, GRAY, sw=0.8)
    r = 10 if big else 8.5
    cy = 31 - r
    s.circle(16, cy, r, shell)
    s.circle(16, cy, r - 1.6, bass_head)
    if badge:
        badge(s, 16, cy)
    else:
        s.circle(16, cy, 2.5, None, stroke=shell, sw=0.8)
    drum(s, 15, 7, 3.5, 1.3, 5, shell, lugs=False)
    drum(s, 21, 8, 3.2, 1.2, 4.5, shell, lugs=False)
    stick(s, 10, 2, 14, 8, OLIVE)


@icon(1000)  # Drum:StandardSet: a full kit
def standardset(s):
    drum_kit(s, RED)


@icon(1016)  # Drum:PowerSet: a kit with a huge bass drum and a bolt
def powerset(s):
    drum_kit(s, BLACK, bass_head=RED, big=True,
             badge=lambda s, x, y: bolt(s, x - 3, y - 6, 12, YELLOW))


@icon(1024)  # Drum:ElectronicSet: hexagon pads on a rack
def electronicset(s):
    import math

    def hexpad(cx, cy, r, rim):
        pts = [(cx + r * math.cos(math.pi / 3 * i), cy + r * 0.8 * math.sin(math.pi / 3 * i))
               for i in range(6)]
        s.poly(pts, rim)
        s.poly([(cx + (x - cx) * 0.75, cy + (y - cy) * 0.75) for x, y in pts], BLACK, stroke=None)
    s.line(2, 20, 30, 20, GRAY, sw=1.4)
    s.line(5, 20, 5, 31, GRAY, sw=1.2)
    s.line(27, 20, 27, 31, GRAY, sw=1.2)
    hexpad(7, 9, 5.5, RED)
    hexpad(16, 7, 5.5, BLUE)
    hexpad(25, 9, 5.5, LIME)
    hexpad(10, 21, 5.5, YELLOW)
    hexpad(22, 21, 5.5, MAGENTA)
    hexpad(16, 27, 4.5, CYAN)


@icon(1025)  # the drum machine set: a rhythm box with step buttons
def drummachine(s):
    s.poly([(1, 10), (31, 10), (31, 26), (1, 26)], SILVER)
    s.rect(1, 6, 30, 4.5, GRAY)
    for i in range(5):
        s.circle(4 + i * 4, 8.2, 1.1, BLACK, stroke=None)
        s.line(4 + i * 4, 8.2, 4 + i * 4, 7.2, WHITE, sw=0.5)
    s.rect(22, 6.8, 7.5, 2.8, BLACK, sw=0.5)
    s.rect(23, 7.4, 5.5, 1.6, RED, stroke=None)
    for i in range(16):
        c = (RED, YELLOW, WHITE, OLIVE)[i // 4]
        s.rect(2 + i * 1.8, 20, 1.4, 4, c, sw=0.3)
        if i % 3 == 0:
            s.circle(2.7 + i * 1.8, 18.6, 0.4, RED, stroke=None)
    for r in range(2):
        for c in range(4):
            s.rect(3 + c * 6.5, 11.5 + r * 3.3, 5, 2.5, BLACK if (r + c) % 2 else GRAY, sw=0.4)
    s.rect(1, 26, 30, 2, BLACK, stroke=None)


@icon(1040)  # Drum:BrushSet: a snare drum with two wire brushes
def brushset(s):
    drum(s, 16, 17, 12, 4.5, 9, TEAL)
    s.line(6, 27, 4, 31, GRAY, sw=1)
    s.line(26, 27, 28, 31, GRAY, sw=1)
    for x0, dx in ((4, 1), (28, -1)):
        s.line(x0, 2, x0 + dx * 7, 10, BLACK, sw=2.4)
        s.line(x0, 2, x0 + dx * 7, 10, MAROON, sw=1.4)
        for i in range(7):
            a = i / 6.0
            s.line(x0 + dx * 7, 10, x0 + dx * (8 + 8 * a), 20 - 6 * a, BLACK, sw=0.45)
        s.line(x0 + dx * 6, 9, x0 + dx * 8, 11, SILVER, sw=1.8, cap="butt")
    s.path("M10,17 Q14,14 20,16", None, GRAY, sw=0.7)


@icon(1048)  # Drum:OrchestraSet: concert bass drum, timpani, clash cymbals
def orchestraset(s):
    s.path("M17,22 Q17,31 24,31 Q31,31 31,22 Z", OLIVE)
    s.ellipse(24, 22, 7, 2.2, WHITE)
    s.line(3, 31, 9, 20, MAROON, sw=1.2)
    s.line(15, 31, 9, 20, MAROON, sw=1.2)
    s.ellipse(9, 16, 5, 9.5, MAROON, transform="rotate(-15 9 16)")
    s.ellipse(10, 16, 3.8, 8.5, WHITE, transform="rotate(-15 10 16)")
    s.ellipse(10, 16, 3.8, 8.5, None, stroke=GRAY, sw=0.5, transform="rotate(-15 10 16)")
    # a pair of clash cymbals held apart
    for cy, a in ((4.5, -8), (11.5, 8)):
        s.ellipse(24, cy, 6.5, 2, YELLOW, transform="rotate(%d 24 %s)" % (a, cy))
        s.ellipse(24, cy, 1.6, 0.8, OLIVE, stroke=None, transform="rotate(%d 24 %s)" % (a, cy))
    s.rect(23, 1, 2, 1.6, RED, stroke=None)
    s.rect(23, 13.4, 2, 1.6, RED, stroke=None)
    for x in (16.5, 31.5):
        s.line(x, 6.5, x, 9.5, BLUE, sw=0.8)
    stick(s, 2, 2, 6, 9, OLIVE, tip=WHITE, tip_r=1.5)


@icon(128)  # none: an empty, dashed frame holding a rest
def none(s):
    s.rect(3.5, 3.5, 25, 25, SILVER, stroke=GRAY, sw=1.2, stroke_dasharray="3,2")
    s.polyline([(14, 6), (18.5, 11.5), (15, 15.5), (18.5, 20)], GRAY, sw=2.6)
    s.path("M18.5,20 Q13,18 14,22.5 Q14.5,24.5 16.5,25.5", None, GRAY, sw=1.8,
           stroke_linecap="round")
