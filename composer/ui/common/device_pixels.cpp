#include "composer/ui/common/device_pixels.h"

#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace quavlet::ui {

int DeviceLineWidth(qreal ratio) { return std::max(1, static_cast<int>(std::lround(ratio))); }

DevicePixels::DevicePixels(QPainter& painter) : painter_(painter) {
  // The device transform also holds where the widget sits in its window,
  // which may fall between device pixels; the edges are rounded from there.
  toDevice_ = painter.deviceTransform();
  line_ = DeviceLineWidth(std::abs(toDevice_.m11()));
  painter_.save();
  painter_.setWorldTransform(toDevice_.inverted() * painter_.worldTransform());
  painter_.setRenderHint(QPainter::Antialiasing, false);
}

DevicePixels::~DevicePixels() { painter_.restore(); }

int DevicePixels::X(int logicalX) const {
  return static_cast<int>(std::lround(toDevice_.m11() * logicalX + toDevice_.dx()));
}

int DevicePixels::Y(int logicalY) const {
  return static_cast<int>(std::lround(toDevice_.m22() * logicalY + toDevice_.dy()));
}

QRect DevicePixels::Rect(const QRect& r) const {
  int left = X(r.left()), top = Y(r.top());
  return QRect(left, top, X(r.left() + r.width()) - left, Y(r.top() + r.height()) - top);
}

void DevicePixels::Fill(const QRect& device, const QColor& color) {
  if (device.width() > 0 && device.height() > 0) painter_.fillRect(device, color);
}

void DevicePixels::DrawPixmap(QPoint device, const QPixmap& pixmap) {
  painter_.drawPixmap(QRect(device, pixmap.size()), pixmap, pixmap.rect());
}

}  // namespace quavlet::ui
