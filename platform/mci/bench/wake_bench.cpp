// How late a thread wakes on this machine when it does nothing but sleep
// to deadlines 64 frames at 96 kHz apart (0.67 ms), the way the sequencer's
// timing-only render thread does. No sequencer can keep time better than
// the machine wakes it: this is the floor under the note-timing figures.
//
//   wake_bench [SECONDS] [--spin]    --spin: sleep to 0.3 ms before each
//                                    deadline, then spin to it
#include <pthread.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  double seconds = 10;
  bool spin = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--spin") == 0) spin = true;
    else seconds = std::atof(argv[i]);
  }
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: wake_bench [SECONDS] [--spin]\n");
    return 2;
  }
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  sched_param param{};
  param.sched_priority = 60;
  const bool fifo = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  std::vector<double> late;
  for (long i = 1;; ++i) {
    const Clock::time_point due = start + std::chrono::nanoseconds(static_cast<long>(i * 64 * 1e9 / 96000));
    if (spin) {
      std::this_thread::sleep_until(due - std::chrono::microseconds(300));
      while (Clock::now() < due) {
      }
    } else {
      std::this_thread::sleep_until(due);
    }
    const Clock::time_point now = Clock::now();
    late.push_back(std::chrono::duration<double, std::milli>(now - due).count());
    if (now - start >= std::chrono::duration<double>(seconds)) break;
  }
  std::sort(late.begin(), late.end());
  auto at = [&](double f) { return late[static_cast<std::size_t>(f * double(late.size() - 1))]; };
  std::printf("%s%s, %zu wake-ups: late by p50 %.2f / p99 %.2f / max %.2f ms\n", spin ? "sleep then spin" : "sleep",
              fifo ? " (SCHED_FIFO)" : " (ordinary scheduling)", late.size(), at(0.5), at(0.99), late.back());
  return 0;
}
