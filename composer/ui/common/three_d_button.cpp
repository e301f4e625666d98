/*
 * Paints a push button by hand: grey face, black outline, bevel, centred picture and focus frame,
 * in that order. Clicking and the pressed state come from QAbstractButton, and the painting only
 * reads them. The setters store a value and ask for a repaint.
 */
#include "composer/ui/common/three_d_button.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

#include "composer/ui/common/three_d_panel.h"

namespace quavlet::ui {

ThreeDButton::ThreeDButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

void ThreeDButton::setPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void ThreeDButton::setBevelWidth(int pixels) {
  bevelWidth_ = pixels < 0 ? 0 : pixels;
  update();
}

QSize ThreeDButton::sizeHint() const {
  // Without a picture, 16 by 16 is assumed. A 12 by 12 picture with bevel 2 gives 24 by 22.
  QSize s = picture_.isNull() ? QSize(16, 16) : picture_.deviceIndependentSize().toSize();
  return s + QSize(2 * bevelWidth_ + 8, 2 * bevelWidth_ + 6);
}

void ThreeDButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(192, 192, 192));
  // drawRect with a one-pixel pen reaches one pixel past the rectangle's size, so it is shrunk to
  // keep the outline inside.
  QRect r = rect().adjusted(0, 0, -1, -1);
  // A black outline, then the bevel: raised at rest, sunken while pressed.
  p.setPen(Qt::black);
  p.drawRect(r);
  r.adjust(1, 1, -1, -1);
  bool down = isDown() || isChecked();
  DrawBevel(p, r, !down, bevelWidth_);
  if (!picture_.isNull()) {
    QSize s = picture_.deviceIndependentSize().toSize();
    QPoint at = rect().center() - QPoint(s.width() / 2, s.height() / 2);
    // The picture moves with the face when pressed.
    if (down) at += QPoint(1, 1);
    if (!isEnabled()) p.setOpacity(0.4);
    p.drawPixmap(at, picture_);
    p.setOpacity(1.0);
  }
  if (hasFocus()) {
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = rect().adjusted(bevelWidth_ + 3, bevelWidth_ + 3, -bevelWidth_ - 3, -bevelWidth_ - 3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
  }
}

}  // namespace quavlet::ui
