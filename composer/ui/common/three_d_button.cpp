#include "composer/ui/common/three_d_button.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

#include "composer/ui/common/pictures.h"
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
  bool down = isDown() || isChecked();
  {
    // A black outline, then the bevel: raised at rest, sunken while pressed.
    DevicePixels device(p);
    const int t = device.LineWidth();
    QRect r = device.Rect(rect());
    device.Fill(QRect(r.left(), r.top(), r.width(), t), Qt::black);
    device.Fill(QRect(r.left(), r.bottom() - t + 1, r.width(), t), Qt::black);
    device.Fill(QRect(r.left(), r.top(), t, r.height()), Qt::black);
    device.Fill(QRect(r.right() - t + 1, r.top(), t, r.height()), Qt::black);
    DrawDeviceBevel(device, device.Rect(rect().adjusted(1, 1, -2, -2)), !down, bevelWidth_);
  }
  QPixmap picture = PictureAtRatio(picture_, devicePixelRatioF());
  if (!picture.isNull()) {
    QSize s = picture.deviceIndependentSize().toSize();
    QPoint at = rect().center() - QPoint(s.width() / 2, s.height() / 2);
    if (down) at += QPoint(1, 1);
    if (!isEnabled()) p.setOpacity(0.4);
    if (picture.devicePixelRatio() == devicePixelRatioF()) {
      DevicePixels device(p);
      device.DrawPixmap(QPoint(device.X(at.x()), device.Y(at.y())), picture);
    } else {
      p.drawPixmap(at, picture);
    }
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
