// Manual drag and drop inside one window: a source starts a drag with a
// tag and a drag icon; the icon follows the mouse; the control under the
// mouse is told "drag over" (entering, over, leaving) and, when the button
// is released, "drop" with the source. The icon can be swapped while
// dragging (for example to a no-entry sign over a refusing target).
#pragma once

#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>

namespace quavlet::ui {

struct DragSource {
  QPointer<QWidget> widget;  // the control being dragged
  QString tag;               // "SongMap", "Inst", "Eraser", "Randomizer", ...
  int index = -1;            // the control-array index, -1 for none
};

enum DragState { kDragEnter = 0, kDragLeave = 1, kDragOver = 2 };

class DragManager : public QObject {
  Q_OBJECT
 public:
  using OverHandler = std::function<void(const DragSource&, QPoint pos, int state)>;
  using DropHandler = std::function<void(const DragSource&, QPoint pos)>;

  // `window` is the top-level window the drags happen in.
  explicit DragManager(QWidget* window);
  ~DragManager() override;

  // A control that wants to hear about drags over it. `pos` is in the
  // control's own coordinates. Either handler may be empty.
  void registerTarget(QWidget* target, OverHandler over, DropHandler drop);

  // Starts a drag from `source` at the given global mouse position.
  void begin(QWidget* source, const QString& tag, int index, const QPixmap& icon, QPoint globalPos);
  void setDragIcon(const QPixmap& icon);
  QPixmap dragIcon() const { return icon_; }
  bool isDragging() const { return dragging_; }
  const DragSource& source() const { return source_; }
  // The registered target under the mouse, or null.
  QWidget* currentTarget() const { return target_; }
  // Ends a drag without a drop (the current target hears "leave").
  void cancel();

 signals:
  void dragEnded(bool dropped);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Target {
    OverHandler over;
    DropHandler drop;
  };
  QWidget* targetAt(QPoint globalPos) const;
  void moveTo(QPoint globalPos);
  void finish(QPoint globalPos, bool drop);
  void placeIcon(QPoint globalPos);

  QPointer<QWidget> window_;
  QLabel* iconLabel_ = nullptr;
  std::map<QWidget*, Target> targets_;
  DragSource source_;
  QPixmap icon_;
  QPointer<QWidget> target_;
  bool dragging_ = false;
};

}  // namespace quavlet::ui
