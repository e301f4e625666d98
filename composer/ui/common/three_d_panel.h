// A panel with a three-dimensional bevel and an optional caption, in the
// grey of the classic Windows look. Child widgets are placed on it freely.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "composer/ui/common/device_pixels.h"

namespace quavlet::ui {

class ThreeDPanel : public QWidget {
  Q_OBJECT
 public:
  enum class Bevel { kNone = 0, kInset = 1, kRaised = 2 };
  // Where the caption stands.
  enum class Align {
    kLeftTop = 0, kLeftMiddle = 1, kLeftBottom = 2,
    kRightTop = 3, kRightMiddle = 4, kRightBottom = 5,
    kCenterTop = 6, kCenterMiddle = 7, kCenterBottom = 8,
  };

  explicit ThreeDPanel(QWidget* parent = nullptr);

  // The caption as set; "&&" shows as one "&" and a single "&" is dropped.
  void setCaption(const QString& caption);
  QString caption() const { return caption_; }
  // The caption as it is shown.
  QString shownCaption() const;

  void setAlignment(Align a);
  Align alignment() const { return align_; }
  void setForeColor(const QColor& c);
  QColor foreColor() const { return fore_; }
  void setBackColor(const QColor& c);
  QColor backColor() const { return back_; }
  void setBevelOuter(Bevel b);
  void setBevelInner(Bevel b);
  void setBevelWidth(int pixels);
  int bevelWidth() const { return bevelWidth_; }
  // Total width of the frame the bevels draw, in pixels.
  int frameWidth() const;
  // Width the caption is drawn in, inside the frame, in pixels: a longer
  // caption is cut at its end.
  int captionWidth() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  Align align_ = Align::kCenterMiddle;
  QColor fore_{0, 0, 0};
  QColor back_{192, 192, 192};
  Bevel outer_ = Bevel::kRaised;
  Bevel inner_ = Bevel::kNone;
  int bevelWidth_ = 1;
};

// Draws a bevel of `width` pixels inside `rect`: raised (light top-left,
// dark bottom-right) or inset (the other way round). Each pixel of the
// bevel is a band of whole device pixels, the same on every side.
void DrawBevel(class QPainter& painter, const QRect& rect, bool raised, int width);
// The same inside `rect` given in device pixels (DevicePixels::Rect).
void DrawDeviceBevel(DevicePixels& device, const QRect& rect, bool raised, int width);

// "&&" -> "&", a single "&" dropped: how captions with mnemonics show.
QString StripMnemonics(const QString& text);

// The caption that shows `text` as it stands: every "&" doubled. For names
// and titles the user gave, which are no mnemonics.
QString EscapeMnemonics(const QString& text);

}  // namespace quavlet::ui
