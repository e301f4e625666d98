// Keeps the pictures of labels drawn for the screen they are on. A label
// shows a pixmap made for one device pixel ratio; when its window moves to
// a screen of another ratio, or the ratio changes, the picture is drawn
// again from its drawing before the label paints, instead of being scaled.
#pragma once

#include <QObject>

namespace quavlet::ui {

class SharpLabels : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Watches every label of the application (once; later calls do nothing).
void KeepLabelPicturesSharp();

}  // namespace quavlet::ui
