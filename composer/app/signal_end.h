// SIGTERM, SIGHUP and SIGINT (a logout, `kill`, Ctrl+C in a terminal) as
// an event of the program's event loop: the handler only writes the signal
// number into a pipe, and the loop calls `onSignal` with it, where the
// program may do anything it does on its own.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>

namespace composer::app {

class SignalEnd : public QObject {
 public:
  explicit SignalEnd(std::function<void(int)> onSignal, QObject* parent = nullptr);
  ~SignalEnd() override;
  SignalEnd(const SignalEnd&) = delete;
  SignalEnd& operator=(const SignalEnd&) = delete;

 private:
  void Drain();
  std::function<void(int)> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace composer::app
