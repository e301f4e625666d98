/*
 * Runs a drag by filtering the whole application's events while it lasts. begin installs the
 * filter, mouse moves go through moveTo, and a release, Escape or cancel ends in finish, which
 * removes the filter and emits dragEnded. Targets are found by position among the registered
 * widgets, and their handlers are called directly from these steps.
 */
#include "composer/ui/common/drag_manager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quavlet::ui {

DragManager::DragManager(QWidget* window) : QObject(window), window_(window) {
  iconLabel_ = new QLabel(window);
  // The icon sits right under the mouse. This attribute makes childAt skip it, so targetAt finds
  // the control beneath.
  iconLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
  iconLabel_->setAttribute(Qt::WA_TranslucentBackground);
  iconLabel_->hide();
}

DragManager::~DragManager() {
  if (dragging_) qApp->removeEventFilter(this);
}

void DragManager::registerTarget(QWidget* target, OverHandler over, DropHandler drop) {
  targets_[target] = Target{std::move(over), std::move(drop)};
  // Drops the entry when the widget dies, so the map keeps no dangling key. The pointer serves
  // only as a key here.
  connect(target, &QObject::destroyed, this, [this, target] { targets_.erase(target); });
}

void DragManager::begin(QWidget* source, const QString& tag, int index, const QPixmap& icon,
                        QPoint globalPos) {
  // The old drag is closed first, so its target hears "leave" and dragEnded(false) goes out while
  // source_ still names the old source.
  if (dragging_) cancel();
  source_ = DragSource{source, tag, index};
  dragging_ = true;
  // No target is entered yet, even if the drag starts over one; the first mouse move does that.
  target_ = nullptr;
  setDragIcon(icon);
  qApp->installEventFilter(this);
  placeIcon(globalPos);
  iconLabel_->show();
  iconLabel_->raise();
}

void DragManager::setDragIcon(const QPixmap& icon) {
  icon_ = icon;
  iconLabel_->setPixmap(icon);
  // The size is in logical pixels: a 64 pixel pixmap with a device ratio of 2 makes a 32 pixel
  // label. A null icon shrinks it to 1 by 1.
  iconLabel_->resize(icon.isNull() ? QSize(1, 1) : icon.deviceIndependentSize().toSize());
}

void DragManager::placeIcon(QPoint globalPos) {
  if (!window_) return;
  QPoint local = window_->mapFromGlobal(globalPos);
  // Centres the icon on the mouse: a 32 by 32 label at local (100, 80) moves to (84, 64).
  iconLabel_->move(local - QPoint(iconLabel_->width() / 2, iconLabel_->height() / 2));
}

QWidget* DragManager::targetAt(QPoint globalPos) const {
  if (!window_) return nullptr;
  QWidget* w = window_->childAt(window_->mapFromGlobal(globalPos));
  // childAt gives null both for the window's bare surface and for points outside it; only the
  // first counts as the window.
  if (!w && window_->rect().contains(window_->mapFromGlobal(globalPos))) w = window_;
  // The nearest registered control at or above the widget under the mouse.
  for (; w; w = w->parentWidget()) {
    // A disabled target is passed over and its parents are tried instead.
    if (targets_.count(w) && w->isEnabled()) return w;
    if (w == window_) break;
  }
  return nullptr;
}

void DragManager::moveTo(QPoint globalPos) {
  placeIcon(globalPos);
  QWidget* now = targetAt(globalPos);
  // A move that crosses a border sends "leave" to the old target and then "enter" to the new one,
  // but no "over". currentTarget() still names the old target during "leave" and already names the
  // new one during "enter".
  if (now != target_) {
    if (target_) {
      auto it = targets_.find(target_);
      if (it != targets_.end() && it->second.over)
        it->second.over(source_, target_->mapFromGlobal(globalPos), kDragLeave);
    }
    target_ = now;
    if (target_) {
      auto it = targets_.find(target_);
      if (it != targets_.end() && it->second.over)
        it->second.over(source_, target_->mapFromGlobal(globalPos), kDragEnter);
    }
    return;
  }
  if (target_) {
    auto it = targets_.find(target_);
    if (it != targets_.end() && it->second.over)
      it->second.over(source_, target_->mapFromGlobal(globalPos), kDragOver);
  }
}

void DragManager::finish(QPoint globalPos, bool drop) {
  // The drag is already over when the handlers run: isDragging() is false and the filter is gone,
  // so a drop handler may begin a new drag.
  qApp->removeEventFilter(this);
  dragging_ = false;
  iconLabel_->hide();
  // The target is looked up again at the release point and does not rely on the last move. A drop
  // sends no "leave" first.
  QWidget* at = drop ? targetAt(globalPos) : nullptr;
  if (!drop && target_) {
    auto it = targets_.find(target_);
    if (it != targets_.end() && it->second.over)
      it->second.over(source_, target_->mapFromGlobal(globalPos), kDragLeave);
  }
  target_ = nullptr;
  // A copy, because a drop handler that begins a new drag overwrites source_.
  DragSource source = source_;
  if (at) {
    auto it = targets_.find(at);
    if (it != targets_.end() && it->second.drop) it->second.drop(source, at->mapFromGlobal(globalPos));
  }
  // True whenever a target was under the release, even one registered without a drop handler.
  emit dragEnded(at != nullptr);
}

void DragManager::cancel() {
  if (!dragging_) return;
  finish(QCursor::pos(), false);
}

bool DragManager::eventFilter(QObject*, QEvent* event) {
  if (!dragging_) return false;
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(event);
      moveTo(e->globalPosition().toPoint());
      // Returning true keeps the move from the widgets, so no control reacts to it during the
      // drag.
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      finish(e->globalPosition().toPoint(), true);
      // The release goes on to the control the button went down on, as it
      // does after a cancelled drag: Qt ends its hold of the mouse for that
      // control only when the control gets the release. Kept back, every
      // later move would still go to the drag's source.
      return false;
    }
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancel();
        // Escape is used up here, so it does not also reach the focused widget.
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace quavlet::ui
