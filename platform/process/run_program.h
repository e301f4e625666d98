// Starting a helper program and waiting for it: the program and its
// arguments as separate words (no shell reads them), looked up in PATH when
// the program has no '/'.
#pragma once

#include <string>
#include <vector>

namespace platform::process {

// How a run ended: the program could not be started (not installed, or
// not executable), or it ran and exited with `status` (-1 when a signal
// ended it).
struct RunResult {
  bool started = false;
  int status = -1;
  bool Succeeded() const { return started && status == 0; }
};

// Runs `argv` in the current directory with this process's environment and
// waits for it. Its standard output and error go to /dev/null when `quiet`
// (a helper's warnings about files that are not ours are no news to the
// user), else where this process's go.
RunResult RunAndWait(const std::vector<std::string>& argv, bool quiet = true);

}  // namespace platform::process
