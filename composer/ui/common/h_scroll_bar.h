// A horizontal scroll bar whose keys move its value the way its arrow
// buttons and the mouse do: Right and Down one step towards the right-hand
// arrow (the maximum), Left and Up one step towards the left-hand arrow,
// Page Down and Page Up one page, Home and End to the ends. (Qt's scroll
// bar inverts its controls for the wheel, and its Left and Right keys
// follow that inversion, so that Right would lower the value.)
#pragma once

#include <QScrollBar>

namespace quavlet::ui {

class HScrollBar : public QScrollBar {
  Q_OBJECT
 public:
  explicit HScrollBar(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quavlet::ui
