"""Tiny SVG drawing kit in the 16-colour VGA palette, used by drawpictures.py."""

# The sixteen colours of the standard VGA palette.
BLACK = "#000000"
NAVY = "#000080"
GREEN = "#008000"
TEAL = "#008080"
MAROON = "#800000"
PURPLE = "#800080"
OLIVE = "#808000"
SILVER = "#c0c0c0"
GRAY = "#808080"
BLUE = "#0000ff"
LIME = "#00ff00"
CYAN = "#00ffff"
RED = "#ff0000"
MAGENTA = "#ff00ff"
YELLOW = "#ffff00"
WHITE = "#ffffff"
PALETTE = [BLACK, NAVY, GREEN, TEAL, MAROON, PURPLE, OLIVE, SILVER,
           GRAY, BLUE, LIME, CYAN, RED, MAGENTA, YELLOW, WHITE]


def _num(v):
    if isinstance(v, float):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


class Svg:
    """Collects elements; every shape is outlined in black unless told."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.parts = []
        self.depth = 0

    # --- raw output ---------------------------------------------------
    def _style(self, fill, stroke, sw, extra):
        attrs = []
        attrs.append('fill="%s"' % (fill if fill else "none"))
        if stroke:
            attrs.append('stroke="%s"' % stroke)
            if sw != 1:
                attrs.append('stroke-width="%s"' % _num(sw))
            attrs.append('stroke-linejoin="round"')
        for k, v in extra.items():
            attrs.append('%s="%s"' % (k.replace("_", "-"), v))
        return " ".join(attrs)

    def el(self, tag, geom, fill=None, stroke=BLACK, sw=1, **extra):
        g = " ".join('%s="%s"' % (k.replace("_", "-"), _num(v)) for k, v in geom.items())
        self.parts.append("  " * (self.depth + 1) + "<%s %s %s/>" % (tag, g, self._style(fill, stroke, sw, extra)))

    def begin(self, transform):
        self.parts.append("  " * (self.depth + 1) + '<g transform="%s">' % transform)
        self.depth += 1

    def end(self):
        self.depth -= 1
        self.parts.append("  " * (self.depth + 1) + "</g>")

    # --- shapes ------------------------------------------------------
    def rect(self, x, y, w, h, fill, stroke=BLACK, sw=1, rx=0, **extra):
        geom = dict(x=x, y=y, width=w, height=h)
        if rx:
            geom["rx"] = rx
        self.el("rect", geom, fill, stroke, sw, **extra)

    def circle(self, cx, cy, r, fill, stroke=BLACK, sw=1, **extra):
        self.el("circle", dict(cx=cx, cy=cy, r=r), fill, stroke, sw, **extra)

    def ellipse(self, cx, cy, rx, ry, fill, stroke=BLACK, sw=1, **extra):
        self.el("ellipse", dict(cx=cx, cy=cy, rx=rx, ry=ry), fill, stroke, sw, **extra)

    def poly(self, pts, fill, stroke=BLACK, sw=1, **extra):
        p = " ".join("%s,%s" % (_num(x), _num(y)) for x, y in pts)
        self.el("polygon", dict(points=p), fill, stroke, sw, **extra)

    def polyline(self, pts, stroke=BLACK, sw=1, **extra):
        p = " ".join("%s,%s" % (_num(x), _num(y)) for x, y in pts)
        self.el("polyline", dict(points=p), None, stroke, sw, **extra)

    def path(self, d, fill, stroke=BLACK, sw=1, **extra):
        self.parts.append("  " * (self.depth + 1) + '<path d="%s" %s/>' % (d, self._style(fill, stroke, sw, extra)))

    def line(self, x1, y1, x2, y2, stroke=BLACK, sw=1, cap="round"):
        self.el("line", dict(x1=x1, y1=y1, x2=x2, y2=y2), None, stroke, sw, stroke_linecap=cap)

    def text(self, x, y, s, size, fill, family="Liberation Serif", weight="bold",
             anchor="start", stroke=None, sw=1, style="normal"):
        st = 'stroke="%s" stroke-width="%s"' % (stroke, _num(sw)) if stroke else ""
        self.parts.append("  " * (self.depth + 1) +
                          '<text x="%s" y="%s" font-family="%s" font-size="%s" font-weight="%s" '
                          'font-style="%s" text-anchor="%s" fill="%s" %s>%s</text>'
                          % (_num(x), _num(y), family, _num(size), weight, style, anchor, fill, st, s))

    def svg(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" version="1.1" '
                'width="%d" height="%d" viewBox="0 0 %d %d">'
                % (self.width, self.height, self.width, self.height))
        return "\n".join([head] + self.parts + ["</svg>", ""])
