#include "composer/ui/common/h_scroll_bar.h"

#include <QKeyEvent>

namespace quavlet::ui {

HScrollBar::HScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {}

void HScrollBar::keyPressEvent(QKeyEvent* event) {
  // The arrow buttons trade sides in a right-to-left layout; the keys go
  // with the button on their side.
  const bool mirrored = isRightToLeft();
  switch (event->key()) {
    case Qt::Key_Right: triggerAction(mirrored ? SliderSingleStepSub : SliderSingleStepAdd); break;
    case Qt::Key_Left: triggerAction(mirrored ? SliderSingleStepAdd : SliderSingleStepSub); break;
    case Qt::Key_Down: triggerAction(SliderSingleStepAdd); break;
    case Qt::Key_Up: triggerAction(SliderSingleStepSub); break;
    case Qt::Key_PageDown: triggerAction(SliderPageStepAdd); break;
    case Qt::Key_PageUp: triggerAction(SliderPageStepSub); break;
    case Qt::Key_Home: triggerAction(SliderToMinimum); break;
    case Qt::Key_End: triggerAction(SliderToMaximum); break;
    default: QScrollBar::keyPressEvent(event); return;
  }
  event->accept();
}

}  // namespace quavlet::ui
