#include "composer/ui/common/three_d_panel.h"

#include <algorithm>

#include <QPainter>

#include "composer/ui/common/device_pixels.h"

namespace quavlet::ui {

namespace {
const QColor kHighlight(255, 255, 255);
const QColor kShadow(128, 128, 128);
}  // namespace

// Stripping the result gives the text back: "R&B" becomes "R&&B", which shows as "R&B".
QString EscapeMnemonics(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return out;
}

QString StripMnemonics(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      // A pair gives one ampersand and skips its second half, so that half cannot start another
      // pair. "&&&File" becomes "&File".
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

void DrawBevel(QPainter& p, const QRect& rect, bool raised, int width) {
  DevicePixels device(p);
  DrawDeviceBevel(device, device.Rect(rect), raised, width);
}

void DrawDeviceBevel(DevicePixels& device, const QRect& rect, bool raised, int width) {
  // Each step of the bevel is one logical pixel, drawn as a band of whole
  // device pixels; the bottom and right bands are drawn last and so take
  // the top-right and bottom-left corners.
  const int t = device.LineWidth();
  const QColor& topLeft = raised ? kHighlight : kShadow;
  const QColor& bottomRight = raised ? kShadow : kHighlight;
  QRect r = rect;
  for (int i = 0; i < width && r.width() > t && r.height() > t; ++i) {
    device.Fill(QRect(r.left(), r.top(), r.width(), t), topLeft);
    device.Fill(QRect(r.left(), r.top(), t, r.height()), topLeft);
    device.Fill(QRect(r.left(), r.bottom() - t + 1, r.width(), t), bottomRight);
    device.Fill(QRect(r.right() - t + 1, r.top(), t, r.height()), bottomRight);
    r.adjust(t, t, -t, -t);
  }
}

ThreeDPanel::ThreeDPanel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ThreeDPanel::setCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

QString ThreeDPanel::shownCaption() const { return StripMnemonics(caption_); }

void ThreeDPanel::setAlignment(Align a) { align_ = a; update(); }
void ThreeDPanel::setForeColor(const QColor& c) { fore_ = c; update(); }
void ThreeDPanel::setBackColor(const QColor& c) { back_ = c; update(); }
void ThreeDPanel::setBevelOuter(Bevel b) { outer_ = b; update(); }
void ThreeDPanel::setBevelInner(Bevel b) { inner_ = b; update(); }
void ThreeDPanel::setBevelWidth(int pixels) { bevelWidth_ = pixels < 0 ? 0 : pixels; update(); }

// The inner bevel costs one pixel more, for the gap that paintEvent leaves before it. With both
// bevels at width 2 the frame is 2 + 3 = 5 on each side, and a 100-pixel panel keeps 100 - 1 - 10
// - 4 = 85 for its caption. A change to the steps in paintEvent must be made here as well.
int ThreeDPanel::frameWidth() const {
  int w = 0;
  if (outer_ != Bevel::kNone) w += bevelWidth_;
  if (inner_ != Bevel::kNone) w += bevelWidth_ + 1;
  return w;
}

// As paintEvent narrows the panel's rectangle: the frame, then 2 pixels
// on each side.
int ThreeDPanel::captionWidth() const { return std::max(0, width() - 1 - 2 * frameWidth() - 4); }

QSize ThreeDPanel::sizeHint() const { return QSize(64, 24); }

void ThreeDPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), back_);
  QRect r = rect().adjusted(0, 0, -1, -1);
  if (outer_ != Bevel::kNone) {
    DrawBevel(p, r, outer_ == Bevel::kRaised, bevelWidth_);
    r.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
  }
  if (inner_ != Bevel::kNone) {
    r.adjust(1, 1, -1, -1);
    DrawBevel(p, r, inner_ == Bevel::kRaised, bevelWidth_);
    r.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
  }
  // drawText gets no mnemonic flag and would paint ampersands as they are, so they are resolved
  // first.
  QString text = shownCaption();
  if (text.isEmpty()) return;
  int flags = Qt::TextSingleLine;
  switch (align_) {
    case Align::kLeftTop: flags |= Qt::AlignLeft | Qt::AlignTop; break;
    case Align::kLeftMiddle: flags |= Qt::AlignLeft | Qt::AlignVCenter; break;
    case Align::kLeftBottom: flags |= Qt::AlignLeft | Qt::AlignBottom; break;
    case Align::kRightTop: flags |= Qt::AlignRight | Qt::AlignTop; break;
    case Align::kRightMiddle: flags |= Qt::AlignRight | Qt::AlignVCenter; break;
    case Align::kRightBottom: flags |= Qt::AlignRight | Qt::AlignBottom; break;
    case Align::kCenterTop: flags |= Qt::AlignHCenter | Qt::AlignTop; break;
    case Align::kCenterMiddle: flags |= Qt::AlignCenter; break;
    case Align::kCenterBottom: flags |= Qt::AlignHCenter | Qt::AlignBottom; break;
  }
  p.setPen(fore_);
  p.setFont(font());
  p.drawText(r.adjusted(2, 0, -2, 0), flags, text);
}

}  // namespace quavlet::ui
