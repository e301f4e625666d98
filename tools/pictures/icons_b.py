"""Instrument icons, families 6 to 10: ensembles, brass, reeds, pipes and
synthesizers."""
from svgkit import *
from parts import *
from icons_a import icon


# --- family 6: ensembles ----------------------------------------------------

@icon(48)  # Strings: a section: bass, cello and violin side by side
def strings(s):
    violin(s, 23, 18, 1.05, MAROON, angle=15)
    violin(s, 15, 19, 0.85, MAROON, angle=0, scroll=MAROON)
    violin(s, 8, 20, 0.7, OLIVE, angle=-15)


@icon(52)  # Choir, Voice, SynthVoice: three singers in robes, a note
def choir(s):
    for i, (x, y, robe) in enumerate(((6, 13, PURPLE), (26, 13, PURPLE), (16, 10, NAVY))):
        s.path("M%s,%s Q%s,%s %s,%s L%s,31 L%s,31 Q%s,%s %s,%s Z"
               % (x - 5, y + 18, x - 5, y + 6, x, y + 6, x + 5.5, x - 5.5, x + 5, y + 6, x, y + 6),
               robe, sw=0.8)
        s.poly([(x - 2.5, y + 6.2), (x + 2.5, y + 6.2), (x, y + 9.5)], WHITE, sw=0.5)
        s.circle(x, y + 2, 3.6, WHITE, sw=0.8)
        s.path("M%s,%s a3.7,3.7 0 0 1 7.4,0 Q%s,%s %s,%s Z"
               % (x - 3.7, y + 1.5, x, y - 0.5, x - 3.7, y + 1.5), BLACK if i != 1 else OLIVE,
               stroke=None)
        s.ellipse(x, y + 4.1, 0.8, 1, MAROON, stroke=None)
        s.circle(x - 1.4, y + 2, 0.4, BLACK, stroke=None)
        s.circle(x + 1.4, y + 2, 0.4, BLACK, stroke=None)
    note(s, 26, 7, BLACK, stem=5)


@icon(55)  # OrchestraHit: a burst with a chord struck at once
def orchhit(s):
    star(s, 16, 16, 15.5, 8, 10, RED, sw=0.8)
    star(s, 16, 16, 10.5, 6, 10, YELLOW, stroke=None)
    for x, y in ((12, 20), (16.5, 18.5), (21, 17)):
        s.ellipse(x, y, 1.9, 1.4, BLACK, stroke=None, transform="rotate(-20 %s %s)" % (x, y))
        s.line(x + 1.6, y, x + 1.6, y - 9, BLACK, sw=0.9, cap="butt")
    s.path("M13.6,11 L22.6,8 L22.6,10 L13.6,13 Z", BLACK, stroke=None)


# --- family 7: brass ----------------------------------------------------

def trumpet(s, ox=0, oy=0, k=1.0, colour=YELLOW):
    s.begin("translate(%s %s) scale(%s)" % (ox, oy, k))
    tube_loop(s, "M3,17 L24,17", colour, 2)
    tube_loop(s, "M9,17 L9,23 L21,23 Q23,23 23,20 L23,17", colour, 1.8)
    s.path("M22,17 L30,11 L30,23 Z", colour)
    s.ellipse(30, 17, 1.6, 6, OLIVE)
    s.rect(1, 16, 3, 2, SILVER, sw=0.5)
    for i in range(3):
        s.rect(13 + i * 2.6, 13, 1.8, 9, SILVER, sw=0.6)
        s.rect(12.6 + i * 2.6, 11.5, 2.6, 1.4, WHITE, sw=0.5)
    s.end()


@icon(56)  # Trumpet
def trumpeticon(s):
    trumpet(s)


@icon(57)  # Trombone: the long U-shaped slide and a flared bell
def trombone(s):
    tube_loop(s, "M2,12 L27,12 Q30,12 30,15 Q30,18 27,18 L8,18", YELLOW, 1.6)
    tube_loop(s, "M15,12 L15,24 L11,24", YELLOW, 1.6)
    s.path("M12,24 L3,18 L3,30 Z", YELLOW)
    s.ellipse(3, 24, 1.5, 6, OLIVE)
    s.rect(18, 10.5, 1.6, 9, SILVER, sw=0.5)
    s.rect(1, 11, 2.5, 2, SILVER, sw=0.5)


@icon(58)  # Tuba: a big upright horn, its wide bell on top
def tuba(s):
    tube_loop(s, "M12,19 Q6,19 5,14 L5,11", YELLOW, 1.4)
    s.rect(4, 9, 2, 2.5, SILVER, sw=0.5)
    tube_loop(s, "M13,22 Q8,23 9,27 Q10,30 17,30 Q24,30 24.5,26 Q25,23 21,22", YELLOW, 3.2)
    s.path("M14,24 L13,12 L7,3 L29,3 L23,12 L22,24 Q18,26 14,24 Z", YELLOW)
    s.ellipse(18, 3, 11, 2.3, OLIVE)
    s.ellipse(18, 3, 7, 1.2, BLACK, stroke=None)
    s.path("M15.5,22 L14.8,12 L10.5,5.5", None, WHITE, sw=0.9)
    for i in range(4):
        s.rect(22.5 + i * 2, 14, 1.6, 7, SILVER, sw=0.5)
        s.rect(22.2 + i * 2, 12.6, 2.2, 1.4, WHITE, sw=0.4)
    tube_loop(s, "M22,19 L30,19", YELLOW, 1)


@icon(60)  # FrenchHorn: coiled tubing with a wide bell to one side
def frenchhorn(s):
    tube_loop(s, "M15,4 A10,10 0 1 1 14.9,4", YELLOW, 2)
    tube_loop(s, "M15,8 A6,6 0 1 1 14.9,8", OLIVE, 1.3)
    s.path("M19,22 L29,31 Q31,26 31,22 Q28,18 24,18 Z", YELLOW)
    s.ellipse(30, 26.5, 1.5, 5, OLIVE, transform="rotate(-40 30 26.5)")
    for i in range(3):
        s.circle(12 + i * 3, 14, 1.2, SILVER, sw=0.5)
    tube_loop(s, "M7,14 L2,10", YELLOW, 1)
    s.rect(1, 8.5, 2, 2, SILVER, sw=0.4)


@icon(61)  # Brass: a section, two trumpets and a trombone bell
def brass(s):
    trumpet(s, 0, -8, 0.9, YELLOW)
    trumpet(s, 2, 8, 0.9, OLIVE)


# --- family 8: reeds ------------------------------------------------------

def sax_keys(s, pts, r=0.8):
    for x, y in pts:
        s.circle(x, y, r, SILVER, sw=0.4)


@icon(64)  # SopranoSax: the straight saxophone
def sopranosax(s):
    s.poly([(4, 3), (6, 2), (27, 25), (23, 27)], YELLOW)
    s.path("M23,27 L31,26 L27,20 Z", YELLOW)
    s.ellipse(29, 23.5, 2, 4, OLIVE, transform="rotate(-40 29 23.5)")
    s.poly([(2, 1), (4, 0.5), (5.2, 2.2), (3.4, 3.2)], BLACK, sw=0.4)
    sax_keys(s, [(9, 7.5), (11.5, 10.2), (14, 13), (16.5, 15.8), (19, 18.5), (21.5, 21.2)])


def curved_sax(s, body, bell_rx, neck_d, keys_at, scale=1.0, tx=0, ty=0):
    s.begin("translate(%s %s) scale(%s)" % (tx, ty, scale))
    tube_loop(s, neck_d, body, 1.6)
    s.path("M10,7 L14,7 L15,24 Q15,28 19,28 Q23,28 23,24 L22,16 L27,9 L30,11 "
           "L27,17 L27,25 Q27,31 19,31 Q11,31 11,25 Z", body)
    s.ellipse(28.5, 10, bell_rx, 1.6, OLIVE, transform="rotate(35 28.5 10)")
    sax_keys(s, keys_at)
    s.end()


@icon(65)  # AltoSax: the curved saxophone
def altosax(s):
    curved_sax(s, YELLOW, 2.5, "M12,7 L12,4 Q12,2 9,2 L6,3",
               [(12.5, 11), (12.7, 14.5), (13, 18), (13.3, 21.5), (24.5, 20)])
    s.poly([(4, 2.4), (6.5, 1.8), (6.8, 4), (4.4, 4.2)], BLACK, sw=0.4)


@icon(66)  # TenorSax: a larger, darker sax with the curved crook
def tenorsax(s):
    curved_sax(s, OLIVE, 2.7, "M12,7 Q12,3 9,2.5 Q6,2 5,4 L4,6",
               [(12.5, 11), (12.7, 14.5), (13, 18), (13.3, 21.5), (24.5, 20)],
               scale=1.0)
    s.poly([(2.6, 5), (4.6, 5.6), (4.4, 8), (2.4, 7.4)], BLACK, sw=0.4)
    s.line(12, 8, 12, 25, YELLOW, sw=0.6)


@icon(67)  # BaritoneSax: the big sax with its loop at the top
def baritonesax(s):
    s.path("M9,10 L14,10 L15,25 Q15,28 19,28 Q23,28 23,24 L22,17 L27,11 L30,13 "
           "L27,18 L27,26 Q27,31 19,31 Q10,31 10,25 Z", YELLOW)
    tube_loop(s, "M11.5,10 L11.5,6 A4,4 0 1 1 16,9 L8,9", YELLOW, 2)
    s.poly([(5, 8), (8, 7.6), (8.2, 10), (5, 10.2)], BLACK, sw=0.4)
    s.ellipse(28.5, 12, 2.7, 1.6, OLIVE, transform="rotate(35 28.5 12)")
    sax_keys(s, [(12, 13.5), (12.3, 17), (12.6, 20.5), (13, 24), (24.5, 21)])


def woodwind(s, body, length, bell, top, keycolour=SILVER, angle=35, width=3):
    """A straight woodwind drawn vertically, then turned."""
    s.begin("rotate(%d 16 16)" % angle)
    y0 = 16 - length / 2
    s.rect(16 - width / 2, y0, width, length, body, sw=0.8)
    bell(s, y0 + length)
    top(s, y0)
    for i in range(6):
        s.circle(16, y0 + 5 + i * (length - 10) / 6, 0.6, keycolour, stroke=None)
        s.line(16 - width / 2, y0 + 6 + i * (length - 10) / 6, 16 + width / 2,
               y0 + 6 + i * (length - 10) / 6, keycolour, sw=0.4, cap="butt")
    s.end()


@icon(68)  # Oboe: slim black pipe, silver keys, a double reed
def oboe(s):
    def bell(s, y):
        s.path("M14.5,%s L17.5,%s L18.5,%s L13.5,%s Z" % (y, y, y + 2.5, y + 2.5), BLACK, sw=0.6)
        s.line(13.5, y + 2.5, 18.5, y + 2.5, SILVER, sw=0.8)

    def top(s, y):
        s.rect(15.4, y - 2, 1.2, 2, SILVER, sw=0.3)
        s.poly([(15.2, y - 2), (16.8, y - 2), (16.4, y - 5.5), (15.6, y - 5.5)], OLIVE, sw=0.5)
    woodwind(s, BLACK, 24, bell, top, width=2.6, angle=40)


@icon(69)  # EnglishHorn: an oboe with a bulb bell and a bent crook
def englishhorn(s):
    def bell(s, y):
        s.ellipse(16, y + 2.2, 2.6, 3, MAROON, sw=0.7)
        s.rect(14.8, y + 4.4, 2.4, 1.2, SILVER, sw=0.4)

    def top(s, y):
        tube_loop(s, "M16,%s Q16,%s 12,%s" % (y, y - 3, y - 5), SILVER, 0.9)
        s.poly([(11.2, y - 4.2), (12.6, y - 5.4), (10.6, y - 7.6), (10, y - 7)], OLIVE, sw=0.4)
    s.begin("translate(1 2)")
    woodwind(s, MAROON, 19, bell, top, width=2.8, angle=30)
    s.end()


@icon(70)  # Bassoon: tall reddish wood, a silver crook reaching out
def bassoon(s):
    s.rect(13, 2, 4, 28, MAROON, sw=0.8)
    s.rect(17, 8, 3, 22, MAROON, sw=0.8)
    s.rect(12.5, 1.5, 5, 1.5, WHITE, sw=0.5)
    s.rect(12.5, 27, 8, 3.5, GRAY, rx=1.2, sw=0.7)
    for i in range(5):
        s.circle(15, 9 + i * 3.5, 0.6, SILVER, stroke=None)
        s.line(17, 11 + i * 3.6, 20, 11 + i * 3.6, SILVER, sw=0.4)
    tube_loop(s, "M18.5,8 Q18.5,4 23,4 Q27,4 28,7", SILVER, 0.8)
    s.poly([(27.4, 6.6), (28.8, 6.2), (30.4, 9), (29, 9.4)], OLIVE, sw=0.4)
    s.line(10, 22, 13, 20, BLACK, sw=0.8)


@icon(71)  # Clarinet: black pipe with a beak mouthpiece and a flared bell
def clarinet(s):
    def bell(s, y):
        s.path("M14.5,%s L17.5,%s L20,%s L12,%s Z" % (y, y, y + 5, y + 5), BLACK, sw=0.6)
        s.line(12, y + 5, 20, y + 5, SILVER, sw=0.8)

    def top(s, y):
        s.rect(14.6, y - 1.2, 2.8, 1.2, SILVER, sw=0.4)
        s.poly([(14.8, y - 1.2), (17.2, y - 1.2), (16.6, y - 5), (15.4, y - 5)], BLACK, sw=0.4)
    woodwind(s, BLACK, 21, bell, top, width=3, angle=-35)


# --- family 9: pipes ------------------------------------------------------

@icon(73)  # Flute, Piccolo: a long silver flute and a short piccolo
def flute(s):
    for (cx, cy, length, w, n) in ((16, 12, 31, 4.6, 5), (14, 25, 19, 3.6, 3)):
        s.begin("rotate(-25 %s %s)" % (cx, cy))
        x0 = cx - length / 2
        s.rect(x0, cy - w / 2, length, w, SILVER, sw=0.8)
        s.line(x0 + 0.5, cy - w / 2 + 0.7, x0 + length - 0.5, cy - w / 2 + 0.7, WHITE, sw=0.6,
               cap="butt")
        s.ellipse(x0 + 4.5, cy, 1.3, 0.9, BLACK, stroke=None)
        for i in range(n):
            s.circle(x0 + length * 0.45 + i * length * 0.1, cy + 0.3, w * 0.2, GRAY, stroke=None)
        s.line(x0 + length * 0.35, cy - w / 2, x0 + length * 0.35, cy + w / 2, BLACK, sw=0.5,
               cap="butt")
        s.end()


@icon(74)  # Recorder: wooden recorder with a white head joint
def recorder(s):
    s.begin("rotate(20 16 16)")
    s.path("M14,5 L18,5 L17.6,27 L19,30 L13,30 L14.4,27 Z", OLIVE)
    s.path("M13.5,1 L18.5,1 L18,7 L14,7 Z", WHITE)
    s.rect(14.8, 3.5, 2.4, 1, BLACK, stroke=None)
    s.rect(13.7, 7, 4.6, 1, MAROON, stroke=None)
    for i in range(7):
        s.circle(16, 10 + i * 2.4, 0.75, BLACK, stroke=None)
    s.end()


@icon(75)  # PanFlute: bamboo pipes in a row, bound with a band
def panflute(s):
    for i in range(8):
        x = 3 + i * 3.3
        h = 24 - i * 2
        s.rect(x, 4, 3, h, YELLOW if i % 2 == 0 else OLIVE, sw=0.7)
        s.ellipse(x + 1.5, 4, 1.5, 0.6, BLACK, stroke=None)
    s.poly([(2, 11), (30, 11), (30, 14), (2, 14)], MAROON, sw=0.6)


@icon(76)  # BottleBlow: a green bottle with air blown across its mouth
def bottle(s):
    s.path("M14,10 L14,15 Q8,17 8,22 L8,30 L22,30 L22,22 Q22,17 18,15 L18,10 Z", GREEN)
    s.path("M10,22 L10,28", None, LIME, sw=1.2)
    s.rect(13.5, 8, 5, 2, GREEN)
    s.rect(9.5, 21, 11, 5, WHITE, sw=0.5)
    s.line(11, 23.5, 19, 23.5, BLUE, sw=0.8)
    for i, y in enumerate((3, 6)):
        s.path("M2,%s Q8,%s 12,%s Q17,%s 20,%s" % (y + 3, y - 1, y + 2, y + 5, y + 1),
               None, CYAN if i else BLUE, sw=1.1)
    s.path("M22,6 Q26,3 30,5", None, CYAN, sw=1)


@icon(77)  # Shakuhachi: a thick bamboo flute with nodes and a cut mouth
def shakuhachi(s):
    s.begin("rotate(-30 16 16)")
    s.path("M13.5,1 L18.5,2.5 L18.8,28 Q16,31 13.2,28 Z", OLIVE)
    s.poly([(13.5, 1), (18.5, 2.5), (18.5, 4), (13.5, 3)], YELLOW, sw=0.5)
    for y in (9, 16, 23):
        s.line(13.4, y, 18.6, y, MAROON, sw=1.1)
    for i in range(4):
        s.circle(16, 11 + i * 3.2, 0.9, BLACK, stroke=None)
    s.end()


@icon(78)  # Whistle: a silver whistle on a red cord, a blast of sound
def whistle(s):
    s.path("M4,13 L17,13 A7,7 0 1 1 10.4,22 L6,20 L4,20 Z", SILVER)
    s.rect(1, 13, 4, 7, GRAY, sw=0.7)
    s.rect(11, 13.5, 4, 2.5, BLACK, stroke=None)
    s.circle(17, 20, 2, WHITE, sw=0.5)
    s.path("M20,14 Q28,8 29,2", None, RED, sw=1.2)
    for i in range(3):
        s.line(21 + i * 3, 27 + i * 0.5, 25 + i * 3, 30, BLUE, sw=0.8)
    for y in (5, 9):
        s.line(3, y, 10, y - 1.5, BLUE, sw=0.8)


@icon(79)  # Ocarina: a clay vessel flute with finger holes
def ocarina(s):
    s.poly([(8, 12), (1, 9), (1, 14), (7, 17)], OLIVE)
    s.rect(1.5, 10.5, 2, 2, BLACK, stroke=None)
    s.path("M5,18 Q5,9 17,9 Q29,9 31,19 Q31,25 22,26 Q12,27 7,24 Q5,22 5,18 Z", OLIVE)
    s.path("M8,15 Q11,11 17,11", None, YELLOW, sw=1)
    s.path("M9,13 L12,13 L11.5,15 Z", BLACK, stroke=None)
    for x, y in ((16, 15), (20, 14.5), (24, 15.5), (27, 18)):
        s.circle(x, y, 1.3, BLACK, stroke=None)
    for x, y in ((18, 22), (23, 22)):
        s.circle(x, y, 1, MAROON, stroke=None)


# --- family 10: synthesizers ----------------------------------------------

def wave_display(pts, colour):
    def draw(s):
        s.polyline(pts, colour, sw=1)
    return draw


@icon(80)  # Synth-SquareWave
def synthsquare(s):
    synth(s, TEAL, wave_display([(4, 20.5), (6.5, 20.5), (6.5, 17.5), (9.5, 17.5), (9.5, 20.5),
                                 (12.5, 20.5), (12.5, 17.5), (15, 17.5)], LIME))
    s.polyline([(2, 9), (6, 9), (6, 3), (12, 3), (12, 9), (18, 9), (18, 3), (24, 3), (24, 9),
                (30, 9)], NAVY, sw=1.6)


@icon(81)  # Synth-SawWave
def synthsaw(s):
    synth(s, NAVY, wave_display([(4, 20.5), (8, 17), (8, 20.5), (12, 17), (12, 20.5), (15, 17.5)],
                                LIME))
    s.polyline([(2, 10), (10, 2), (10, 10), (18, 2), (18, 10), (26, 2), (26, 10), (30, 6)],
               RED, sw=1.6)


@icon(82)  # SynthLead: a keytar, the synth worn like a guitar
def synthlead(s):
    s.begin("rotate(-25 16 16)")
    s.path("M1,13 L24,13 L27,9 L31,11 L28,16 L28,21 L1,21 Z", RED)
    keys(s, 2, 15, 21, 5, 7)
    s.rect(23.5, 14.5, 3, 5, BLACK, sw=0.5)
    s.line(24, 16, 26, 16, LIME, sw=0.6)
    s.line(24, 18, 26, 18, LIME, sw=0.6)
    s.circle(29, 12, 0.8, YELLOW, stroke=None)
    s.end()
    note(s, 8, 10, NAVY, stem=6)
    note(s, 14, 6, NAVY, stem=5)


@icon(88)  # SynthPad: soft layered waves floating over a synth
def synthpad(s):
    synth(s, PURPLE, wave_display([(4, 19), (5.5, 17.5), (7.5, 17.5), (9, 19), (10.5, 20.5),
                                   (12.5, 20.5), (14, 19), (15, 18)], CYAN))
    s.path("M1,7 Q5,1 9,7 Q13,13 17,7 Q21,1 25,7 Q29,13 31,7", None, BLUE, sw=1.4)
    s.path("M1,9 Q5,4 9,9 Q13,14 17,9 Q21,4 25,9 Q29,14 31,9", None, MAGENTA, sw=1)


@icon(96)  # SynthSFX: a synth shooting stars
def synthsfx(s):
    synth(s, GRAY, lambda s: star(s, 9.5, 19, 3, 1.2, 4, YELLOW, stroke=None))
    star(s, 8, 6, 5, 2, 5, YELLOW, sw=0.7)
    star(s, 20, 4, 3, 1.2, 4, CYAN, sw=0.5)
    star(s, 27, 9, 3.5, 1.4, 5, MAGENTA, sw=0.5)
