#include "platform/help/winhelp.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/fs/fs.h"

namespace platform::help {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait forever".
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  // After a signal the timeout is worked out again from the fixed deadline, so interruptions do
  // not lengthen the wait. A positive result can also mean a hangup or an error on `fd`; the
  // caller learns which from its next read, send or getsockopt.
  for (;;) {
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, RemainingMs(deadline));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Sole owner of a descriptor, closed on every return path; -1 stands for none. Copying is deleted
// because two owners would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { Reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

std::string ViewerPath(const HelpOptions& options) {
  if (!options.viewerPath.empty()) return options.viewerPath;
  return fs::PathIn(fs::ExecutableDirectory(), "winhelp");
}

// Starts the viewer detached from the caller (its own session, reparented
// away, so the caller never has to reap it) and waits for its word: 'R'
// once it listens on its socket, 'E' when it cannot show the file.
bool StartViewer(const std::string& canonicalPath, const Request& request, const HelpOptions& options) {
  std::string viewer = ViewerPath(options);
  if (access(viewer.c_str(), X_OK) != 0) return false;

  std::vector<std::string> args = {viewer};
  if (!request.language.empty()) {
    args.push_back("--lang=" + request.language);
  }
  switch (request.command) {
    case kHelpContext:
      args.push_back("--context=" + std::to_string(request.context));
      break;
    case kHelpPartialKey:
      args.push_back("--partial-key=" + request.key);
      break;
    case kHelpKey:
      args.push_back("--key=" + request.key);
      break;
    case kHelpHelpOnHelp:
      args.push_back("--help-on-help");
      break;
    default:
      args.push_back("--contents");
      break;
  }
  args.push_back("--notify-fd=3");
  args.push_back("--");
  args.push_back(canonicalPath);
  // argv points into the strings of `args`, which must not change from here on. Both are built
  // before fork because allocating memory is not async-signal-safe in the child.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  Fd readEnd(fds[0]);
  Fd writeEnd(fds[1]);

  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    // Only async-signal-safe calls from here to exec.
    setsid();
    // The first child exits at once and hands the result of this second fork to the parent as its
    // exit status, 0 or 1.
    pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    int w = fds[1];
    // dup2 onto the same number does nothing and would leave close-on-exec set, so that flag is
    // cleared by hand. In the other case the copy made by dup2 starts without the flag.
    if (w == 3) {
      fcntl(3, F_SETFD, 0);
    } else if (dup2(w, 3) < 0) {
      _exit(127);
    }
    // Keeps the caller's other open descriptors out of the viewer; 0 to 3 stay open. It has to
    // follow dup2, since the pipe's original end may be among those closed.
    syscall(SYS_close_range, 4u, ~0u, 0u);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // With the parent's copy closed, a viewer that dies before reporting leaves no writer on the
  // pipe. The wait below then ends at once with a read of 0 bytes instead of running to the
  // deadline.
  writeEnd.Reset();
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;

  auto deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
  if (!WaitFor(readEnd.get(), POLLIN, deadline)) return false;
  char word = 0;
  ssize_t n;
  do {
    n = read(readEnd.get(), &word, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1 && word == 'R';
}

}  // namespace

// One deadline covers connecting, sending and receiving together. *error is set only when a
// complete line other than an OK reply arrives; the other failures leave it untouched.
std::optional<std::string> SendRequest(const std::string& socketPath, const Request& request,
                                       int timeoutMs, std::string* error) {
  if (socketPath.empty()) return std::nullopt;
  Fd sock(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (sock.get() < 0) return std::nullopt;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The terminating zero must fit too: with Linux's 108-byte sun_path, 107 characters is the
  // longest path accepted.
  if (socketPath.size() >= sizeof addr.sun_path) return std::nullopt;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);

  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  if (connect(sock.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    if (errno != EINPROGRESS && errno != EAGAIN) return std::nullopt;
    if (!WaitFor(sock.get(), POLLOUT, deadline)) return std::nullopt;
    // Writability only says that the connection attempt is over; SO_ERROR tells whether it
    // succeeded.
    int soError = 0;
    socklen_t len = sizeof soError;
    if (getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &soError, &len) != 0 || soError != 0) return std::nullopt;
  }

  std::string line = EncodeRequest(request);
  std::size_t sent = 0;
  while (sent < line.size()) {
    // send may take just part of the line, so the next round resumes at `sent`. MSG_NOSIGNAL turns
    // a closed peer into an error return rather than a SIGPIPE that could end the caller.
    ssize_t n = send(sock.get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!WaitFor(sock.get(), POLLOUT, deadline)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }

  std::string reply;
  for (;;) {
    if (reply.find('\n') != std::string::npos) break;
    // Tested before each recv, so the reply grows to at most kMaxLineLength + 512 bytes.
    if (reply.size() > kMaxLineLength) return std::nullopt;
    char buffer[512];
    ssize_t n = recv(sock.get(), buffer, sizeof buffer, 0);
    if (n > 0) {
      reply.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno == EAGAIN || errno == EINTR) {
      if (!WaitFor(sock.get(), POLLIN, deadline)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  std::size_t end = reply.find('\n');
  // The viewer closed the connection before finishing its line; a partial reply is not used.
  if (end == std::string::npos) return std::nullopt;
  reply.resize(end);
  if (reply == "OK") return std::string();
  // "OK view=topic" gives "view=topic", while a bare "OK" gives an empty string, which still
  // counts as success for callers that test the optional.
  if (reply.rfind("OK ", 0) == 0) return reply.substr(3);
  if (error) *error = reply.rfind("ERR ", 0) == 0 ? reply.substr(4) : reply;
  return std::nullopt;
}

namespace {

bool Send(std::string_view helpFile, Request request, const HelpOptions& options) {
  std::string canonical = CanonicalHelpPath(helpFile);
  std::string socketPath = SocketPath(canonical);
  if (SendRequest(socketPath, request, options.timeoutMs)) return true;
  if (request.command == kHelpQuit) return true;  // nothing to close
  // Without a socket path SendRequest gave up at once, and no viewer is started either.
  if (socketPath.empty()) return false;
  return StartViewer(canonical, request, options);
}

}  // namespace

bool WinHelp(std::string_view helpFile, unsigned command, std::uint32_t data, const HelpOptions& options) {
  if (!IsKnownCommand(command) || command == kViewerStatus) return false;
  Request request;
  request.command = command;
  // `data` counts for kHelpContext alone; for other commands the field is set to 0.
  request.context = command == kHelpContext ? data : 0;
  request.language = options.language;
  return Send(helpFile, request, options);
}

bool WinHelp(std::string_view helpFile, unsigned command, std::string_view key, const HelpOptions& options) {
  // Other commands drop the key. The literal 0u selects the numeric overload, so this does not
  // call itself.
  if (command != kHelpPartialKey && command != kHelpKey) return WinHelp(helpFile, command, 0u, options);
  Request request;
  request.command = command;
  request.key = std::string(key);
  request.language = options.language;
  return Send(helpFile, request, options);
}

std::optional<std::string> HelpViewerStatus(std::string_view helpFile, int timeoutMs) {
  Request request;
  request.command = kViewerStatus;
  return SendRequest(SocketPath(CanonicalHelpPath(helpFile)), request, timeoutMs);
}

}  // namespace platform::help
