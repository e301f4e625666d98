#include "composer/ui/common/focus_mark.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace quavlet::ui {

FocusMark::FocusMark(QWidget* target, int margin) : QWidget(target->parentWidget()), target_(target), margin_(margin) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  target->installEventFilter(this);
  FollowTarget();
  setVisible(target->hasFocus());
}

void FocusMark::FollowTarget() {
  if (!target_) return;
  setGeometry(target_->geometry().adjusted(-margin_, -margin_, margin_, margin_));
  raise();
}

bool FocusMark::eventFilter(QObject* watched, QEvent* event) {
  if (watched == target_) {
    switch (event->type()) {
      case QEvent::FocusIn:
        FollowTarget();
        show();
        break;
      case QEvent::FocusOut:
      case QEvent::Hide:
        hide();
        break;
      case QEvent::Move:
      case QEvent::Resize:
        FollowTarget();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FocusMark::paintEvent(QPaintEvent*) {
  // Drawn in device pixels, every other pixel of a one-pixel frame black,
  // so the dots are sharp at any scale of the screen.
  QPainter p(this);
  const qreal ratio = devicePixelRatioF();
  p.resetTransform();
  p.scale(1 / ratio, 1 / ratio);
  const int w = static_cast<int>(std::floor(width() * ratio));
  const int h = static_cast<int>(std::floor(height() * ratio));
  if (w < 2 || h < 2) return;
  const QColor ink(0, 0, 0);
  for (int x = 0; x < w; x += 2) {
    p.fillRect(x, 0, 1, 1, ink);
    p.fillRect(x, h - 1, 1, 1, ink);
  }
  for (int y = 0; y < h; y += 2) {
    p.fillRect(0, y, 1, 1, ink);
    p.fillRect(w - 1, y, 1, 1, ink);
  }
}

}  // namespace quavlet::ui
