/*
 * Builds a frameless splash window that stays on top, and holds its caller until the window is
 * really visible. The constructor makes the two labels and has Arrange place them. ShowPainted
 * then spins a local event loop, which paintEvent ends through the painted signal or a timer ends
 * at the limit. The flag painted_ ties these together: paintEvent sets it and hideEvent clears it,
 * so a later showing waits afresh.
 */
#include "composer/ui/startup/frm_startup.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "composer/ui/common/pictures.h"
#include "composer/ui/common/twips.h"
#include "platform/widgets/classic_look.h"

namespace composer::ui {

FrmStartUp::FrmStartUp(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmStartUp"));
  setWindowTitle(QStringLiteral("Quavlet"));
  setWindowIcon(QIcon(quavlet::ui::LoadPicture("program_icon", QSize(32, 32))));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  picture = new QLabel(this);
  picture->setGeometry(0, 0, 350, 165);
  picture->setPixmap(quavlet::ui::LoadPicture("startup", QSize(350, 165)));
  lblStartUp = new QLabel(QStringLiteral("Quavlet Ver1.00 Now Loading..."), this);
  lblStartUp->setAlignment(Qt::AlignCenter);
  lblStartUp->setFont(platform::widgets::WindowFont(QStringLiteral("Times New Roman"), 9.75));
  QPalette lp = lblStartUp->palette();
  lp.setColor(QPalette::WindowText, QColor(0, 0, 192));
  lblStartUp->setPalette(lp);
  lblStartUp->setAttribute(Qt::WA_TranslucentBackground);
  // Must come after both labels exist, because Arrange sets the geometry of lblStartUp through its
  // pointer.
  Arrange();
}

void FrmStartUp::Arrange() {
  quavlet::ui::Twips twips(this);
  // 350 pixels wide; the label 3 pixels below the 165-pixel picture.
  int labelHeight = twips.ToPixelsY(375);
  lblStartUp->setGeometry(twips.ToPixelsX(60), 168, 350, labelHeight);
  resize(350, 168 + labelHeight);
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (s) {
    QRect g = s->geometry();
    move(g.x() + g.width() / 2 - width() / 2, g.y() + g.height() / 2 - height() / 2);
  }
}

void FrmStartUp::ShowPainted(std::chrono::milliseconds limit) {
  show();
  repaint();
  // The repaint may already have set the flag and emitted painted; waiting for the signal now
  // would last the whole limit.
  if (painted_) return;
  QEventLoop wait;
  connect(this, &FrmStartUp::painted, &wait, &QEventLoop::quit);
  // With the loop as context, the timer call is dropped if painting ends the wait first and the
  // loop is destroyed.
  QTimer::singleShot(limit, &wait, &QEventLoop::quit);
  wait.exec(QEventLoop::ExcludeUserInputEvents);
}

void FrmStartUp::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // Only a window the window system has exposed shows what is painted (a
  // paint before that stays in the backing store).
  if (painted_ || !windowHandle() || !windowHandle()->isExposed()) return;
  painted_ = true;
  emit painted();
}

void FrmStartUp::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  painted_ = false;
}

}  // namespace composer::ui
