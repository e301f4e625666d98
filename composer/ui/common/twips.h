// Conversion between twips (1/1440 inch) and pixels. Window layouts are
// given in twips; at 96 dots per inch 15 twips make one pixel.
#pragma once

#include <QRect>

class QWidget;

namespace quavlet::ui {

class Twips {
 public:
  // Uses the logical DPI of the screen that shows `widget` (or the primary
  // screen when it is null or not yet shown).
  explicit Twips(const QWidget* widget = nullptr);
  // A fixed number of twips per pixel, for layouts computed off screen.
  static Twips WithTwipsPerPixel(double twipsPerPixelX, double twipsPerPixelY);

  double TwipsPerPixelX() const { return tppX_; }
  double TwipsPerPixelY() const { return tppY_; }

  int ToPixelsX(double twips) const;
  int ToPixelsY(double twips) const;
  double FromPixelsX(int pixels) const { return pixels * tppX_; }
  double FromPixelsY(int pixels) const { return pixels * tppY_; }
  // left, top, width, height in twips -> a pixel rectangle.
  QRect Rect(double left, double top, double width, double height) const;

 private:
  Twips(double x, double y) : tppX_(x), tppY_(y) {}
  double tppX_ = 15.0;
  double tppY_ = 15.0;
};

}  // namespace quavlet::ui
