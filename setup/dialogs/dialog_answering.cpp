/*
 * Polls Qt's active modal widget from timers and hands it to a callback, either once with a time
 * limit or in turn from a queue. Both ways need a running event loop, which a modal dialog's
 * exec() also provides.
 */
#include "setup/dialogs/dialog_answering.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <QVariant>
#include <utility>

namespace setup {

void AnswerNextModal(std::function<void(QWidget*)> answer, int timeoutMs) {
  auto* timer = new QTimer(qApp);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  // A window already modal at the call is not taken for the next one.
  QPointer<QWidget> before = QApplication::activeModalWidget();
  QObject::connect(timer, &QTimer::timeout, timer,
                   [timer, clock, before, timeoutMs, answer = std::move(answer)]() {
                     QWidget* modal = QApplication::activeModalWidget();
                     if (modal && modal != before && modal->isVisible()) {
                       // Stopped before the callback, which may run a nested event loop where
                       // another tick would answer twice. deleteLater keeps the running lambda
                       // alive, since the timer's connection owns it.
                       timer->stop();
                       timer->deleteLater();
                       answer(modal);
                     } else if (clock->elapsed() > timeoutMs) {
                       timer->stop();
                       timer->deleteLater();
                     }
                   });
  timer->start(10);
}

}  // namespace setup

namespace setup {

ModalAnswerQueue::ModalAnswerQueue() : timer_(new QTimer) {
  QObject::connect(timer_, &QTimer::timeout, timer_, [this] { Poll(); });
  timer_->start(5);
}

ModalAnswerQueue::~ModalAnswerQueue() { delete timer_; }

void ModalAnswerQueue::Poll() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) return;
  if (modal->property("quavletAnswered").toBool()) return;
  // Marked before anything else, so later polls skip a dialog that stays open.
  modal->setProperty("quavletAnswered", true);
  if (answers_.empty()) {
    ++unexpected_;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    return;
  }
  // Taken off the queue before the call, because the answer may open another dialog and re-enter
  // Poll.
  auto answer = std::move(answers_.front());
  answers_.pop_front();
  ++answered_;
  answer(modal);
}

}  // namespace setup
