// A dotted rectangle around a control that holds the keyboard focus, for
// controls that draw no focus of their own (a picture). It lies a few
// pixels outside the control, over its container, so the control's own
// pixels stay as they are, and follows the control's place and size.
#pragma once

#include <QPointer>
#include <QWidget>

namespace quavlet::ui {

class FocusMark : public QWidget {
  Q_OBJECT
 public:
  // Marks `target` (which must have a parent) while it has the focus,
  // `margin` pixels outside its edges.
  FocusMark(QWidget* target, int margin);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void FollowTarget();
  QPointer<QWidget> target_;
  int margin_;
};

}  // namespace quavlet::ui
