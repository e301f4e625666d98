#include "platform/widgets/classic_look.h"

#include <QApplication>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace platform::widgets {
namespace {

// One style for the windows that take the look one by one; it lives as
// long as the program.
QStyle* WindowsStyle() {
  // QWidget::setStyle does not take ownership, so one object can serve many widgets. The result is
  // null if Qt has no style of that name.
  static QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
  return style;
}

}  // namespace

QPalette ClassicPalette() {
  const QColor grey(192, 192, 192);
  const QColor darkGrey(128, 128, 128);
  QPalette p;
  // All three groups are filled, so a window keeps its colours when it loses focus; only the text
  // colours differ by group.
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
  return p;
}

void ApplyClassicLook(QApplication& app) {
  // QApplication takes ownership of its style, so it gets a new object here and not the one shared
  // by WindowsStyle.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) app.setStyle(style);
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("Liberation Sans"));
  app.setPalette(ClassicPalette());
  // Must follow the substitutions, because WindowFont looks up the substitute while building the
  // font.
  app.setFont(WindowFont(QStringLiteral("MS Sans Serif"), 8.25));
}

void ApplyClassicLook(QWidget* window, const QPalette& palette) {
  QStyle* style = WindowsStyle();
  window->setPalette(palette);
  if (!style) return;
  window->setStyle(style);
  // Qt does not pass a widget's style on to its children, so each one is set here. Controls added
  // after this call are not reached.
  for (QWidget* child : window->findChildren<QWidget*>()) child->setStyle(style);
}

QFont WindowFont(const QString& face, double points, bool bold) {
  QFont font;
  QStringList families{face};
  QString sub = QFont::substitute(face);
  if (sub != face) families << sub;
  // Last: the Latin faces have no Japanese characters, and IPAGothic's
  // full stop at these sizes reads as a comma.
  families << QStringLiteral("IPAGothic");
  font.setFamilies(families);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace platform::widgets
