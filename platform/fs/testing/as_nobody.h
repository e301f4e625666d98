// For tests: runs a check as an unprivileged user, so that permission
// checks bite also when the tests run as root (who may write anything).
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace platform::fs::testing {

// The user "nobody" of Debian.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// Runs `check` with the rights of "nobody" (in a child process when we are
// root, here otherwise). The check returns an exit status and may leave a
// text in its argument; both come back. -1 when the child could not run.
inline int AsNobody(const std::function<int(std::string&)>& check, std::string* text = nullptr) {
  std::string said;
  if (::geteuid() != 0) {
    int rc = check(said);
    if (text) *text = said;
    return rc;
  }
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return -1;
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::close(pipeFds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNoGroup) != 0 || ::setuid(kNobody) != 0) ::_exit(125);
    int rc = check(said);
    std::size_t done = 0;
    while (done < said.size()) {
      ssize_t n = ::write(pipeFds[1], said.data() + done, said.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(rc);
  }
  ::close(pipeFds[1]);
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  if (text) *text = said;
  return WEXITSTATUS(status);
}

}  // namespace platform::fs::testing
