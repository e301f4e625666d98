// The classic grey three-dimensional look of both programs' windows (Qt's
// "Windows" style with a grey palette) and the fonts their layouts were
// made for.
#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

namespace platform::widgets {

// The grey palette: grey faces, white fields, black text (dark grey when
// disabled), navy selection.
QPalette ClassicPalette();

// The whole program: the "Windows" style, the grey palette, the font
// substitutes (Times New Roman -> Liberation Serif, MS Sans Serif and
// System -> Liberation Sans) and MS Sans Serif 8.25 as the default font.
void ApplyClassicLook(QApplication& app);

// One window: the "Windows" style for it and every control in it, and
// `palette`.
void ApplyClassicLook(QWidget* window, const QPalette& palette = ClassicPalette());

// A font of the given face and point size, in either language: Latin
// text in the face (or its substitute), Japanese characters, which it
// lacks, from IPAGothic by font fallback.
QFont WindowFont(const QString& face, double points, bool bold = false);

}  // namespace platform::widgets
