/*
 * Brings a signal to the event loop through a non-blocking pipe shared by the process: OnSignal
 * writes, the notifier wakes, and Drain empties the pipe.
 */
#include "composer/app/signal_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace composer::app {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int pipeFds[2] = {-1, -1};

extern "C" void OnSignal(int number) {
  // The write may change errno under the interrupted code.
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(number);
  // A full pipe already holds a request to end; nothing is lost.
  [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

SignalEnd::SignalEnd(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  // While one instance holds the pipe, a second gets no notifier, and its destructor then leaves
  // handlers and pipe alone.
  if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
}

SignalEnd::~SignalEnd() {
  if (!notifier_) return;
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // The handlers go first, so no signal writes to a closed pipe.
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
  delete notifier_;
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

// Signals 15 and 2 waiting together make one call, with 2.
void SignalEnd::Drain() {
  unsigned char byte = 0;
  int last = 0;
  while (::read(pipeFds[0], &byte, 1) == 1) last = byte;
  if (last != 0 && onSignal_) onSignal_(last);
}

}  // namespace composer::app
