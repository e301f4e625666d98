/*
 * Supplies the palette and fonts of the installer's dialogs and turns dialog units into pixels.
 * The conversion measures the given font anew on each call, so a layout follows whatever font was
 * really found.
 */
#include "setup/dialogs/setup_look.h"

#include <QFontMetrics>

#include "platform/widgets/classic_look.h"

namespace setup {
namespace {

// The denominator must be positive. 5 units at a base of 7 make 35 / 4 = 8.75: (35 + 2) / 4 gives
// 9, and -35 gives -9.
int MulDiv(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  // Rounded as Windows rounds, halves away from zero.
  long long half = denominator / 2;
  return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

}  // namespace

QPalette SetupPalette() {
  QPalette p = platform::widgets::ClassicPalette();
  p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Disabled, QPalette::Window));
  return p;
}

QFont SetupDialogFont(bool japanese) {
  QFont font;
  if (japanese) {
    // The Japanese system font: a 16-pixel gothic face, half-width Latin.
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(16);
  } else {
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    // Points scale with the screen's resolution, unlike the fixed pixel size above.
    font.setPointSize(8);
  }
  font.setStyleHint(QFont::SansSerif);
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  QFontMetrics metrics(font);
  // Average width of the 52 letters, rounded, as Windows measures it.
  int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Adding 26, half of 52, rounds: 338 pixels are 6.5 each and give 364 / 52 = 7.
  return {(letters + 26) / 52, metrics.height()};
}

QRect DialogUnitsToPixels(const QRect& units, const QFont& font) {
  DialogBaseUnits base = BaseUnitsOf(font);
  // With a base of 8 by 16, a 40 by 16 button becomes 80 by 32 pixels.
  return QRect(MulDiv(units.x(), base.x, 4), MulDiv(units.y(), base.y, 8),
               MulDiv(units.width(), base.x, 4), MulDiv(units.height(), base.y, 8));
}

QSize DialogUnitsToPixels(const QSize& units, const QFont& font) {
  return DialogUnitsToPixels(QRect(QPoint(0, 0), units), font).size();
}

}  // namespace setup
