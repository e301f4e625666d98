/*
 * Sets the application-wide style, font substitutes, palette and default font in one call, and
 * builds single fonts on request. The two parts meet in Qt's substitution table: the first fills
 * it and WindowFont reads it, so fonts made earlier lack the substitute families.
 */
#include "composer/ui/common/classic_look.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace quavlet::ui {

void ApplyClassicLook(QApplication& app) {
  // create() gives null when the style is not available; the application then keeps the style it
  // has.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) app.setStyle(style);
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("Liberation Sans"));
  QPalette pal;
  const QColor grey(192, 192, 192);
  pal.setColor(QPalette::Window, grey);
  pal.setColor(QPalette::Button, grey);
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::AlternateBase, grey);
  pal.setColor(QPalette::WindowText, Qt::black);
  pal.setColor(QPalette::ButtonText, Qt::black);
  pal.setColor(QPalette::Text, Qt::black);
  pal.setColor(QPalette::Light, Qt::white);
  pal.setColor(QPalette::Midlight, QColor(223, 223, 223));
  pal.setColor(QPalette::Mid, QColor(160, 160, 160));
  pal.setColor(QPalette::Dark, QColor(128, 128, 128));
  pal.setColor(QPalette::Shadow, Qt::black);
  pal.setColor(QPalette::Highlight, QColor(0, 0, 128));
  pal.setColor(QPalette::HighlightedText, Qt::white);
  // setColor without a group writes all groups, so these disabled greys must follow the general
  // text colours or be overwritten.
  pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
  pal.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
  app.setPalette(pal);
  app.setFont(WindowFont(QStringLiteral("MS Sans Serif"), 8.25));
}

QFont WindowFont(const QString& face, double points, bool japanese, bool bold) {
  QFont font;
  QStringList families;
  if (japanese) families << QStringLiteral("IPAGothic");
  families << face;
  // substitute() returns the face itself when none is registered, and the check then avoids
  // listing it twice. Japanese "System" after ApplyClassicLook gives IPAGothic, System, Liberation
  // Sans, tried in that order.
  QString sub = QFont::substitute(face);
  if (sub != face) families << sub;
  font.setFamilies(families);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace quavlet::ui
