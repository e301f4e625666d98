#!/usr/bin/env python3
"""Writes the drawn pictures as SVG, with the .qrc files that list them.

    tools/pictures/drawpictures.py [DATA_PICTURES_DIR]

The default output directory is data/pictures beside this tool. The output is
committed; run this again after changing a drawing and commit both.
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from svgkit import Svg  # noqa: E402
import icons_a  # noqa: E402
import icons_b  # noqa: F401,E402
import icons_c  # noqa: F401,E402
import others  # noqa: E402


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def qrc(entries):
    lines = ["<!DOCTYPE RCC>", '<RCC version="1.0">']
    for prefix, files in entries:
        lines.append('  <qresource prefix="%s">' % prefix)
        for alias, path in files:
            lines.append('    <file alias="%s">%s</file>' % (alias, path))
        lines.append("  </qresource>")
    lines.append("</RCC>")
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "pictures")
    out = os.path.normpath(out)

    icon_files = []
    for key in sorted(icons_a.ICONS):
        s = Svg(32, 32)
        icons_a.ICONS[key](s)
        name = "inst%d.svg" % key
        write(os.path.join(out, "icons", name), s.svg())
        icon_files.append((name, "icons/" + name))

    def draw(table, folder):
        files = []
        for name, (w, h, fn) in table.items():
            s = Svg(w, h)
            fn(s)
            write(os.path.join(out, folder, name + ".svg"), s.svg())
            files.append((name + ".svg", folder + "/" + name + ".svg"))
        return files

    composer = draw(others.PICTURES, "composer")
    setup = draw(others.SETUP, "setup")
    write(os.path.join(out, "quavlet_pictures.qrc"),
          qrc([("/icons", icon_files), ("/pictures", composer)]))
    write(os.path.join(out, "quavlet_setup_pictures.qrc"), qrc([("/pictures", setup)]))
    print("%d instrument icons, %d pictures, %d installer icons written to %s"
          % (len(icon_files), len(composer), len(setup), out))


if __name__ == "__main__":
    main()
