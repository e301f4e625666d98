#include "setup/dialogs/dialog_answering.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <utility>

namespace setup {

void AnswerNextModal(std::function<void(QWidget*)> answer, int timeoutMs) {
  auto* timer = new QTimer(qApp);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QPointer<QWidget> before = QApplication::activeModalWidget();
  QObject::connect(timer, &QTimer::timeout, timer,
                   [timer, clock, before, timeoutMs, answer = std::move(answer)]() {
                     QWidget* modal = QApplication::activeModalWidget();
                     if (modal && modal != before && modal->isVisible()) {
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
