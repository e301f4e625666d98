// The classic grey three-dimensional look of the composer's windows, and
// the fonts their layouts were made for.
#pragma once

#include <QFont>
#include <QString>

class QApplication;

namespace quavlet::ui {

// Qt's "Windows" style with a grey palette, and the font substitutes:
// Times New Roman -> Liberation Serif, MS Sans Serif and System ->
// Liberation Sans.
void ApplyClassicLook(QApplication& app);

// A font of the given face and point size; with `japanese` the Japanese
// face (IPAGothic) is put first so Japanese text shows in it.
QFont WindowFont(const QString& face, double points, bool japanese = false, bool bold = false);

}  // namespace quavlet::ui
