// A push button with a three-dimensional bevel that shows a picture.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace quavlet::ui {

class ThreeDButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ThreeDButton(QWidget* parent = nullptr);

  void setPicture(const QPixmap& picture);
  QPixmap picture() const { return picture_; }
  void setBevelWidth(int pixels);
  int bevelWidth() const { return bevelWidth_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
  int bevelWidth_ = 2;
};

}  // namespace quavlet::ui
