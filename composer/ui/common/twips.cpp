/*
 * Converts layout measures between twips and pixels with one ratio per axis. The ratio comes from
 * a screen's logical DPI or is given directly, and stays at 15 when there is no screen.
 */
#include "composer/ui/common/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace quavlet::ui {

namespace {

// A measured extent of 0 would divide by zero; 0.1 stands in for it.
double Safe(double dpi) { return dpi > 0.0 ? dpi : 0.1; }

}  // namespace

Twips::Twips(const QWidget* widget) {
  const QScreen* screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    tppX_ = 1440.0 / Safe(screen->logicalDotsPerInchX());
    tppY_ = 1440.0 / Safe(screen->logicalDotsPerInchY());
  }
}

Twips Twips::WithTwipsPerPixel(double x, double y) { return Twips(x > 0 ? x : 0.1, y > 0 ? y : 0.1); }

int Twips::ToPixelsX(double twips) const { return static_cast<int>(std::lround(twips / tppX_)); }
int Twips::ToPixelsY(double twips) const { return static_cast<int>(std::lround(twips / tppY_)); }

QRect Twips::Rect(double left, double top, double width, double height) const {
  // Size and position are rounded separately, so the right edge can differ by a pixel from
  // rounding left + width.
  return QRect(ToPixelsX(left), ToPixelsY(top), ToPixelsX(width), ToPixelsY(height));
}

}  // namespace quavlet::ui
