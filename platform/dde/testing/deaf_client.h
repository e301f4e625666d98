// For tests: a client that sends executes as fast as a server takes them
// and reads none of the answers until told, as a stuck or careless program
// would.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <utility>

#include "platform/dde/dde.h"

namespace platform::dde::testing {

class DeafClient {
 public:
  // `command` is what each execute asks (any text; a long one fills the
  // answers sooner, as each acknowledge carries it back).
  explicit DeafClient(const std::string& socketPath,
                      std::string command = "[ShowGroup(" + std::string(4000, 'x') + ")]")
      : command_(std::move(command)) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~DeafClient() { ::close(fd_); }
  bool connected() const { return connected_; }

  // Sends the initiate and then executes until the server stops taking
  // them (nothing more goes out for a while) or `most` are on their way;
  // returns how many executes were started (the last may be part sent;
  // TakeAcks sends the rest).
  int Flood(int most) {
    Message initiate;
    initiate.type = WM_DDE_INITIATE;
    initiate.application = initiate.topic = "PROGMAN";
    pending_ = Encode(initiate);
    Message exec;
    exec.type = WM_DDE_EXECUTE;
    exec.text = command_;
    const std::string frame = Encode(exec);
    int started = 0;
    // A socket may say it is writable and still take nothing: what counts
    // is that nothing went out for a while.
    auto lastSent = std::chrono::steady_clock::now();
    while (true) {
      if (pending_.empty()) {
        if (started == most) return started;
        pending_ = frame;
        ++started;
      }
      if (SendSome()) {
        lastSent = std::chrono::steady_clock::now();
        continue;
      }
      if (std::chrono::steady_clock::now() - lastSent > std::chrono::milliseconds(300)) return started;
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 20);
    }
  }

  // Reads answers (and sends what is left) until `count` acknowledges have
  // come, or nothing comes for a long while (at most a minute in all);
  // returns how many came.
  int TakeAcks(int count) {
    std::string input;
    int acks = 0;
    char buffer[65536];
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (acks < count && std::chrono::steady_clock::now() < deadline) {
      if (!pending_.empty()) SendSome();
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, pending_.empty() ? 10000 : 20) < 0) break;
      if (!(p.revents & POLLIN)) {
        if (pending_.empty()) break;  // nothing came for ten seconds
        continue;
      }
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      input.append(buffer, static_cast<std::size_t>(n));
      Message m;
      long used;
      while ((used = Decode(input, m)) > 0) {
        input.erase(0, static_cast<std::size_t>(used));
        acks += m.type == WM_DDE_ACK ? 1 : 0;
      }
    }
    return acks;
  }

 private:
  bool SendSome() {
    ssize_t n = ::send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    pending_.erase(0, static_cast<std::size_t>(n));
    return true;
  }
  std::string command_;
  int fd_ = -1;
  bool connected_ = false;
  std::string pending_;
};

}  // namespace platform::dde::testing
