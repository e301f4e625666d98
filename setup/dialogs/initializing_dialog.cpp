#include "setup/dialogs/initializing_dialog.h"

#include <QPainter>

namespace setup {

InitializingDialog::InitializingDialog(bool japanese, QWidget* parent)
    : SetupDialog(kInitializingDialog, japanese, parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  SetUnitSize(192, 33);
  AddStatic(kMessage,
            japanese ? QStringLiteral("Setup 初期化中\nしばらくお待ちください ...")
                     : QStringLiteral("Initializing Setup\nJust a moment please ..."),
            {8, 8, 180, 20}, Qt::AlignHCenter | Qt::AlignTop);
  FinishControls();
}

// Without a caption the window system draws no frame: the modal frame is
// drawn here, a dark line and a raised bevel.
void InitializingDialog::paintEvent(QPaintEvent* event) {
  SetupDialog::paintEvent(event);
  QPainter painter(this);
  QRect r = rect().adjusted(0, 0, -1, -1);
  painter.setPen(Qt::black);
  painter.drawRect(r);
  for (int i = 1; i <= 2; ++i) {
    QRect bevel = r.adjusted(i, i, -i, -i);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(bevel.topLeft(), bevel.topRight());
    painter.drawLine(bevel.topLeft(), bevel.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(bevel.bottomLeft(), bevel.bottomRight());
    painter.drawLine(bevel.topRight(), bevel.bottomRight());
  }
}

}  // namespace setup
