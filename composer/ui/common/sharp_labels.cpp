#include "composer/ui/common/sharp_labels.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

#include "composer/ui/common/pictures.h"

namespace quavlet::ui {

bool SharpLabels::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint) {
    if (auto* label = qobject_cast<QLabel*>(watched)) {
      QPixmap shown = label->pixmap();
      qreal ratio = label->devicePixelRatioF();
      if (!shown.isNull() && shown.devicePixelRatio() != ratio) {
        QPixmap sharp = PictureAtRatio(shown, ratio);
        // Only pictures of ours are drawn again; the label then paints the
        // new one in this same paint.
        if (sharp.cacheKey() != shown.cacheKey()) label->setPixmap(sharp);
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void KeepLabelPicturesSharp() {
  static SharpLabels* filter = nullptr;
  if (filter || !qApp) return;
  filter = new SharpLabels(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace quavlet::ui
