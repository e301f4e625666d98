#include "setup/dialogs/setup_look.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace setup {
namespace {

int MulDiv(int value, int numerator, int denominator) {
  long long product = static_cast<long long>(value) * numerator;
  // Rounded as Windows rounds, halves away from zero.
  long long half = denominator / 2;
  return static_cast<int>((product >= 0 ? product + half : product - half) / denominator);
}

QStyle* WindowsStyle() {
  static QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
  return style;
}

}  // namespace

QPalette SetupPalette() {
  const QColor grey(192, 192, 192);
  const QColor darkGrey(128, 128, 128);
  QPalette p;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Window, grey);
    p.setColor(group, QPalette::Button, grey);
    p.setColor(group, QPalette::Base, Qt::white);
    p.setColor(group, QPalette::AlternateBase, grey);
    p.setColor(group, QPalette::Light, Qt::white);
    p.setColor(group, QPalette::Midlight, QColor(223, 223, 223));
    p.setColor(group, QPalette::Mid, QColor(160, 160, 160));
    p.setColor(group, QPalette::Dark, darkGrey);
    p.setColor(group, QPalette::Shadow, Qt::black);
    p.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
    p.setColor(group, QPalette::HighlightedText, Qt::white);
    const QColor text = group == QPalette::Disabled ? darkGrey : QColor(Qt::black);
    p.setColor(group, QPalette::WindowText, text);
    p.setColor(group, QPalette::Text, text);
    p.setColor(group, QPalette::ButtonText, text);
  }
  p.setColor(QPalette::Disabled, QPalette::Base, grey);
  return p;
}

void ApplySetupLook(QWidget* window) {
  QStyle* style = WindowsStyle();
  window->setPalette(SetupPalette());
  if (!style) return;
  window->setStyle(style);
  for (QWidget* child : window->findChildren<QWidget*>()) child->setStyle(style);
}

QFont SetupDialogFont(bool japanese) {
  QFont font;
  if (japanese) {
    // The Japanese system font: a 16-pixel gothic face, half-width Latin.
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(16);
  } else {
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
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
  return {(letters + 26) / 52, metrics.height()};
}

QRect DialogUnitsToPixels(const QRect& units, const QFont& font) {
  DialogBaseUnits base = BaseUnitsOf(font);
  return QRect(MulDiv(units.x(), base.x, 4), MulDiv(units.y(), base.y, 8),
               MulDiv(units.width(), base.x, 4), MulDiv(units.height(), base.y, 8));
}

QSize DialogUnitsToPixels(const QSize& units, const QFont& font) {
  return DialogUnitsToPixels(QRect(QPoint(0, 0), units), font).size();
}

}  // namespace setup
