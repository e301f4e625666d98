// Drawing on whole device pixels. A widget lays itself out in logical
// pixels; on a screen that scales by 1.25 or 1.5 a line one logical pixel
// wide would cover a fraction of device pixels and come out 1 or 2 pixels
// wide depending on where it falls. DevicePixels maps logical coordinates
// to the device grid once and draws lines and bands of whole device pixels
// there, so every line of the same kind has the same width.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRect>
#include <QTransform>

namespace quavlet::ui {

class DevicePixels {
 public:
  // Draws through `painter` in device pixels until destroyed; the
  // painter's state is restored then.
  explicit DevicePixels(QPainter& painter);
  ~DevicePixels();
  DevicePixels(const DevicePixels&) = delete;
  DevicePixels& operator=(const DevicePixels&) = delete;

  // The device pixel edge nearest to logical x (y).
  int X(int logicalX) const;
  int Y(int logicalY) const;
  // The device pixels that cover logical rectangle `r`: from the edge at
  // its left (top) to the edge at its right (bottom) + 1.
  QRect Rect(const QRect& r) const;
  // The device width of a line one logical pixel wide: the scale rounded,
  // at least 1.
  int LineWidth() const { return line_; }

  // Fills a rectangle given in device pixels.
  void Fill(const QRect& device, const QColor& color);
  // Draws a pixmap with its top left at a device pixel, one pixmap pixel
  // per device pixel.
  void DrawPixmap(QPoint device, const class QPixmap& pixmap);
  QPainter& painter() { return painter_; }

 private:
  QPainter& painter_;
  QTransform toDevice_;
  int line_ = 1;
};

// The device width of a line one logical pixel wide at `ratio`.
int DeviceLineWidth(qreal ratio);

}  // namespace quavlet::ui
