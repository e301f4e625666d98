// The installer's look: the classic grey three-dimensional look of
// platform/widgets with the installer's own touches, the dialog fonts of
// both languages and the conversion from dialog units to pixels.
#pragma once

#include <QFont>
#include <QPalette>
#include <QRect>

namespace setup {

// The classic grey palette; a disabled text field is grey as well.
QPalette SetupPalette();

// The dialog font: the Japanese system font, or Arial at 8 points.
QFont SetupDialogFont(bool japanese);

// Dialog units of a font: a quarter of its average character width
// horizontally, an eighth of its height vertically.
struct DialogBaseUnits {
  int x;
  int y;
};
DialogBaseUnits BaseUnitsOf(const QFont& font);

// A rectangle given in dialog units (x, y, width, height), in pixels.
QRect DialogUnitsToPixels(const QRect& units, const QFont& font);
QSize DialogUnitsToPixels(const QSize& units, const QFont& font);

}  // namespace setup
