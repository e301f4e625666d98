// Answering modal windows without a human: scripted runs and tests hand a
// function that fills and closes the next dialog or message box.
#pragma once

#include <functional>

class QWidget;

namespace setup {

// Calls `answer` with the next modal window once it is up (polled from the
// event loop). Gives up after `timeoutMs`.
void AnswerNextModal(std::function<void(QWidget* modal)> answer, int timeoutMs = 5000);

}  // namespace setup

#include <deque>

class QTimer;

namespace setup {

// Answers modal installer dialogs in turn: each dialog that comes up is
// handed to the next function queued (dialogs already answered are not
// handed again). A dialog that comes up when nothing is queued is closed
// with Cancel and counted, so a run that goes astray ends instead of
// waiting for a human. Lives as long as the object.
class ModalAnswerQueue {
 public:
  ModalAnswerQueue();
  ~ModalAnswerQueue();
  ModalAnswerQueue(const ModalAnswerQueue&) = delete;
  ModalAnswerQueue& operator=(const ModalAnswerQueue&) = delete;

  void Add(std::function<void(QWidget* modal)> answer) { answers_.push_back(std::move(answer)); }
  // How many modal dialogs were answered, and how many answers are left.
  int answered() const { return answered_; }
  std::size_t pending() const { return answers_.size(); }
  // Dialogs that came up with nothing queued.
  int unexpected() const { return unexpected_; }

 private:
  void Poll();

  std::deque<std::function<void(QWidget*)>> answers_;
  QTimer* timer_ = nullptr;
  int answered_ = 0;
  int unexpected_ = 0;
};

}  // namespace setup
