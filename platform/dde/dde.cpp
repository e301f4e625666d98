/*
 * Carries DDE messages over Unix stream sockets as length-prefixed frames. Each server's socket
 * file name encodes its application and topic, so a client finds servers by listing the directory,
 * connects to each match and sends an initiate. On both sides Receive collects bytes in a peer's
 * input and SplitFrames cuts whole messages from it. The client puts them in one queue that Take
 * searches; the server passes them to Handle, which calls the Handler and queues replies. Nothing
 * runs in the background: the client reads only inside Initiate and Take, and the server accepts
 * and reads only inside Serve.
 */
#include "platform/dde/dde.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::dde {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

void PutU16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
std::uint32_t GetU32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  // Low byte first on the wire, so it starts from the highest: 16 00 00 00 reads as 22. The cast
  // to unsigned char keeps bytes from 0x80 up from being sign-extended.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
std::uint16_t GetU16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Socket names carry the application and topic upper-cased (atoms compare
// ignoring case), with anything but letters and digits escaped.
std::string EncodeName(std::string_view name) {
  // "My App" becomes "MY%20APP". A dot turns into %2E and a slash into %2F, so a name can neither
  // imitate the dots that separate the parts of a socket name nor lead into another directory.
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string Prefix(std::string_view application, std::string_view topic) {
  // The closing dot makes the match exact: "APP.SYS." does not match a socket named "APP.SYSTEM.".
  return EncodeName(application) + "." + EncodeName(topic) + ".";
}

bool SameName(std::string_view a, std::string_view b) { return EncodeName(a) == EncodeName(b); }

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // An equal size is refused too, because the path needs a terminating zero, which the memset
  // above supplies.
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.data(), path.size());
  return true;
}

bool PeerIsUs(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  // Compares the user id the kernel recorded for the other end; when it cannot be read, the peer
  // counts as a stranger.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}


// Writes a whole frame, waiting (a bounded time) while the peer's buffer
// is full.
bool SendAll(int fd, std::string_view data) {
  // One deadline covers the whole frame, however many pieces it goes out in. After a false return
  // part of the frame may already be sent, so the stream is out of step and the callers close the
  // connection.
  auto deadline = Clock::now() + milliseconds(5000);
  while (!data.empty()) {
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, static_cast<int>(left));
      continue;
    }
    return false;
  }
  return true;
}

// Reads what is waiting, up to a frame's worth at a time (a peer that
// sends without pause is read on at the next call); false when the peer
// has hung up.
bool Receive(int fd, std::string& input) {
  char buffer[16384];
  for (;;) {
    // Checked before each read, so a busy peer can push the input past the limit by at most one
    // buffer before the caller gets to split it.
    if (input.size() > kMaxFrame) return true;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      input.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // End of stream or a real error. Bytes read before it stay in `input`, and the callers still
    // split them into messages before they drop the peer.
    return false;
  }
}

int ConnectTo(const std::string& path) {
  sockaddr_un addr;
  if (!FillAddress(path, addr)) return -1;
  // Non-blocking, because Receive reads until EAGAIN tells it that nothing more is waiting.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    // Copied at once, since the calls below may overwrite errno.
    int err = errno;
    if (err == EAGAIN || err == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int soerr = 0;
      socklen_t len = sizeof soerr;
      if (::poll(&p, 1, 1000) == 1 &&
          getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len) == 0 && soerr == 0)
        return fd;
    }
    ::close(fd);
    // A socket nobody listens on is left from a server that died.
    struct stat st;
    if (err == ECONNREFUSED && ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
      ::unlink(path.c_str());
    return -1;
  }
  return fd;
}

// Splits every whole frame out of `input`; false when it holds garbage.
bool SplitFrames(std::string& input, PeerId from, std::deque<Message>& out) {
  std::size_t used = 0;
  for (;;) {
    Message m;
    long n = Decode(std::string_view(input).substr(used), m);
    if (n < 0) return false;
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
    // Set after Decode, which resets the whole message.
    m.peer = from;
    out.push_back(std::move(m));
  }
  // Removed in one go after the loop; an incomplete frame at the end stays for the next read. On
  // garbage nothing is removed, but messages already split off remain in `out`.
  input.erase(0, used);
  return true;
}

// Together with the process id it gives each server in this process its own socket name.
std::atomic<int> gSocketSequence{0};

// Connections a server holds at most; more are turned away.
constexpr std::size_t kMaxPeers = 64;

// Answers queued for one client beyond which the server reads no more of
// its commands until it has taken some.
constexpr std::size_t kMaxQueuedOutput = 64 * 1024;

}  // namespace

// The length counts the body only. An execute with the text "GO" and the other strings empty has a
// body of 4 + 4 * 4 + 2 = 22 bytes, so the frame starts with 16 00 00 00 and is 26 bytes long.
std::string Encode(const Message& m) {
  std::string body;
  PutU16(body, m.type);
  PutU16(body, m.status);
  for (const std::string* s : {&m.application, &m.topic, &m.item, &m.text}) {
    PutU32(body, static_cast<std::uint32_t>(s->size()));
    body += *s;
  }
  std::string frame;
  PutU32(frame, static_cast<std::uint32_t>(body.size()));
  return frame + body;
}

long Decode(std::string_view bytes, Message& m) {
  if (bytes.size() < 4) return 0;
  std::uint32_t size = GetU32(bytes, 0);
  // The smallest body is type and status (4 bytes) plus four empty strings of 4 length bytes each,
  // 20 in all. Testing the size before waiting for the body refuses an oversized frame as soon as
  // its first four bytes are in.
  if (size > kMaxFrame || size < 4 + 4 * 4) return -1;
  if (bytes.size() < 4 + static_cast<std::size_t>(size)) return 0;
  std::string_view body = bytes.substr(4, size);
  m = Message{};
  m.type = GetU16(body, 0);
  m.status = GetU16(body, 2);
  std::size_t at = 4;
  for (std::string* s : {&m.application, &m.topic, &m.item, &m.text}) {
    // `at` never passes the end of the body, so these subtractions cannot wrap around. Comparing
    // `len` with what is left, instead of adding it to `at`, keeps a huge length from overflowing.
    if (body.size() - at < 4) return -1;
    std::uint32_t len = GetU32(body, at);
    at += 4;
    if (len > body.size() - at) return -1;
    s->assign(body.substr(at, len));
    at += len;
  }
  // The four strings must fill the body exactly; bytes left over make the frame invalid.
  if (at != body.size()) return -1;
  return static_cast<long>(4 + size);
}

std::string SocketDirectory(std::string* error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string dir;
  // A relative path is ignored, as if the variable were unset.
  if (runtime != nullptr && *runtime == '/') {
    dir = std::string(runtime) + "/dde";
  } else {
    dir = "/tmp/quavlet-dde-" + std::to_string(geteuid());
  }
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = dir + ": " + std::strerror(errno);
    return {};
  }
  struct stat st;
  // An existing directory passes mkdir as EEXIST, so its owner and mode are checked here. lstat
  // does not follow links, so a symbolic link is refused even when it leads to a good directory.
  // Mode 0750 is refused as well: 0750 & 077 leaves 050.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
      (st.st_mode & 077) != 0) {
    if (error) *error = dir + ": not a private directory of this user";
    return {};
  }
  return dir;
}

std::vector<std::string> ListeningSockets(std::string_view application, std::string_view topic) {
  std::vector<std::string> sockets;
  std::string dir = SocketDirectory();
  if (dir.empty()) return sockets;
  if (DIR* d = ::opendir(dir.c_str())) {
    std::string prefix = Prefix(application, topic);
    while (dirent* e = ::readdir(d))
      if (std::string_view(e->d_name).substr(0, prefix.size()) == prefix)
        sockets.push_back(dir + "/" + e->d_name);
    ::closedir(d);
  }
  // readdir promises no order; sorting makes clients contact the servers in a repeatable one.
  std::sort(sockets.begin(), sockets.end());
  return sockets;
}

// ---- client -------------------------------------------------------------

Client::~Client() {
  for (auto& [id, peer] : peers_)
    if (peer.fd >= 0) ::close(peer.fd);
}

int Client::Initiate(std::string_view application, std::string_view topic,
                     milliseconds answerTime) {
  std::vector<std::string> sockets = ListeningSockets(application, topic);

  Message initiate;
  initiate.type = WM_DDE_INITIATE;
  initiate.application = std::string(application);
  initiate.topic = std::string(topic);
  std::string frame = Encode(initiate);
  std::vector<PeerId> waiting;
  for (const auto& path : sockets) {
    int fd = ConnectTo(path);
    if (fd < 0) continue;
    if (!PeerIsUs(fd) || !SendAll(fd, frame)) {
      ::close(fd);
      continue;
    }
    PeerId id = nextId_++;
    peers_[id].fd = fd;
    waiting.push_back(id);
  }

  // Wait until every server reached has answered or hung up.
  auto deadline = Clock::now() + answerTime;
  // Any queued message from the server counts as its answer, and so does a closed connection.
  auto answered = [&](PeerId id) {
    auto it = peers_.find(id);
    if (it == peers_.end() || it->second.fd < 0) return true;
    return std::any_of(queue_.begin(), queue_.end(),
                       [&](const Message& m) { return m.peer == id; });
  };
  while (!std::all_of(waiting.begin(), waiting.end(), answered)) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || !Pump(left)) break;
  }
  // A server that hung up without answering declined; it leaves nothing.
  for (PeerId id : waiting) {
    auto it = peers_.find(id);
    // A server declines by closing the connection, for which Hangup queues a terminate. That one
    // is erased here. When an acknowledge comes before it, the conversation did exist, so the
    // terminate stays for the caller to see.
    if (it != peers_.end() && it->second.fd < 0 && it->second.terminated) {
      bool acked = false;
      for (auto q = queue_.begin(); q != queue_.end();) {
        if (q->peer == id && q->type == WM_DDE_ACK) acked = true;
        if (q->peer == id && q->type == WM_DDE_TERMINATE && !acked)
          q = queue_.erase(q);
        else
          ++q;
      }
    }
  }
  // Counts the servers that were sent the initiate, including those that declined or did not
  // answer in time.
  return static_cast<int>(waiting.size());
}

bool Client::Post(PeerId to, const Message& message) {
  auto it = peers_.find(to);
  if (it == peers_.end() || it->second.fd < 0) return false;
  if (!SendAll(it->second.fd, Encode(message))) {
    Hangup(to, it->second);
    return false;
  }
  return true;
}

std::optional<Message> Client::Take(milliseconds timeout, std::uint16_t type, PeerId from) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    // Collects what has already arrived, so that even a zero timeout finds it.
    Pump(milliseconds(0));
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if ((type == 0 || it->type == type) && (from == 0 || it->peer == from)) {
        Message m = std::move(*it);
        queue_.erase(it);
        return m;
      }
    }
    // Tested only after the queue was searched, so the last messages of a peer that hung up can
    // still be taken.
    if (from != 0 && !IsConnected(from)) return std::nullopt;
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    Pump(left);
  }
}

void Client::Disconnect(PeerId id) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  // Messages already received from the peer stay in the queue, and no terminate is sent or queued.
  peers_.erase(it);
}

bool Client::IsConnected(PeerId id) const {
  auto it = peers_.find(id);
  return it != peers_.end() && it->second.fd >= 0;
}

// The entry stays in the map with fd -1, so Pump can call this while it goes through its list of
// peers. The flag keeps a second terminate out of the queue when the peer sent one itself.
void Client::Hangup(PeerId id, Peer& peer) {
  if (peer.fd >= 0) ::close(peer.fd);
  peer.fd = -1;
  if (!peer.terminated) {
    peer.terminated = true;
    Message m;
    m.type = WM_DDE_TERMINATE;
    m.peer = id;
    queue_.push_back(m);
  }
}

void Client::ReadFrom(PeerId id, Peer& peer) {
  bool alive = Receive(peer.fd, peer.input);
  std::size_t before = queue_.size();
  // Splitting comes before Hangup, so what the peer sent last is queued ahead of the terminate
  // made up for it.
  if (!SplitFrames(peer.input, id, queue_)) alive = false;
  for (std::size_t i = before; i < queue_.size(); ++i)
    if (queue_[i].type == WM_DDE_TERMINATE) peer.terminated = true;
  if (!alive) Hangup(id, peer);
}

// Waits at most `timeout` for input from any peer and reads it; false
// when there is nobody left to hear from.
bool Client::Pump(milliseconds timeout) {
  std::vector<pollfd> fds;
  std::vector<PeerId> ids;
  for (auto& [id, peer] : peers_) {
    if (peer.fd < 0) continue;
    fds.push_back({peer.fd, POLLIN, 0});
    ids.push_back(id);
  }
  if (fds.empty()) return false;
  // A negative timeout would make poll wait without limit; the callers pass zero or a time they
  // have checked to be positive.
  int n = ::poll(fds.data(), fds.size(), static_cast<int>(timeout.count()));
  if (n <= 0) return true;
  for (std::size_t i = 0; i < fds.size(); ++i)
    if (fds[i].revents != 0) ReadFrom(ids[i], peers_[ids[i]]);
  return true;
}

// ---- server -------------------------------------------------------------

Server::~Server() {
  // There is no Handler at hand here, so conversations still open end without OnTerminate.
  for (auto& [id, peer] : peers_)
    if (peer.fd >= 0) ::close(peer.fd);
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    ::unlink(path_.c_str());
  }
}

bool Server::Listen(std::string_view application, std::string_view topic, std::string* error) {
  std::string dir = SocketDirectory(error);
  if (dir.empty()) return false;
  std::string unique = std::to_string(getpid()) + "." + std::to_string(gSocketSequence++);
  std::string path = dir + "/" + Prefix(application, topic) + unique;
  // Bound under a name no client looks for, and renamed once it listens:
  // a client must never take a socket that does not listen yet for one
  // left by a dead server.
  std::string building = dir + "/.new." + unique;
  sockaddr_un addr;
  // Both names must fit: the building name is the one bound, and the final path is the one clients
  // have to put into an address of the same size.
  if (path.size() >= sizeof addr.sun_path || !FillAddress(building, addr)) {
    if (error) *error = path + ": socket path too long";
    return false;
  }
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  ::unlink(building.c_str());
  // The socket file is closed to other users from the moment bind creates it, not just after the
  // chmod. The umask belongs to the whole process, so it is put back right away.
  mode_t old = ::umask(077);
  int rc = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::umask(old);
  if (rc != 0 || ::chmod(building.c_str(), 0600) != 0 || ::listen(fd, 16) != 0 ||
      ::rename(building.c_str(), path.c_str()) != 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(building.c_str());
    return false;
  }
  listenFd_ = fd;
  path_ = path;
  application_ = std::string(application);
  topic_ = std::string(topic);
  return true;
}

void Server::Serve(milliseconds timeout, Handler& handler) {
  std::vector<pollfd> fds;
  std::vector<PeerId> ids;
  if (listenFd_ >= 0) {
    fds.push_back({listenFd_, POLLIN, 0});
    // Id 0 marks the listening socket; client ids start at 1, so the two cannot be confused.
    ids.push_back(0);
  }
  for (auto& [id, peer] : peers_) {
    short events = 0;
    // A client with 64 KiB or more of untaken answers is not polled for input until Flush brings
    // the queue below that. The limit holds back further reading only: commands already read in
    // one batch are all answered, even if the answers exceed it.
    if (peer.output.size() < kMaxQueuedOutput) events |= POLLIN;
    if (!peer.output.empty()) events |= POLLOUT;
    fds.push_back({peer.fd, events, 0});
    ids.push_back(id);
  }
  if (fds.empty()) return;
  // A negative timeout becomes 0, because poll would take it as no limit.
  int n = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long>(0, timeout.count())));
  if (n <= 0) return;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    if (ids[i] == 0) {
      int fd;
      // Takes every waiting connection until accept4 fails. The new clients are not in `fds`, so
      // their first messages are read at the next call.
      while ((fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
        if (!PeerIsUs(fd) || peers_.size() >= kMaxPeers) {
          ::close(fd);
          continue;
        }
        peers_[nextId_++].fd = fd;
      }
      continue;
    }
    auto it = peers_.find(ids[i]);
    if (it == peers_.end()) continue;
    Peer& peer = it->second;
    if ((fds[i].revents & POLLOUT) && !Flush(peer)) {
      Drop(ids[i], handler);
      continue;
    }
    if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    bool alive = Receive(peer.fd, peer.input);
    // Held here and not in the peer, so the messages outlive an entry that Handle erases.
    std::deque<Message> messages;
    if (!SplitFrames(peer.input, ids[i], messages)) alive = false;
    for (const Message& m : messages) {
      // Given execute, terminate, execute in one batch, the terminate erases the entry that `peer`
      // refers to, and the third message must not touch it.
      if (peers_.find(ids[i]) == peers_.end()) break;  // dropped while handling
      Handle(ids[i], peer, m, handler);
    }
    // Commands that arrived just before a hang-up are handled first, unless a reply that cannot be
    // sent has already dropped the client.
    if (!alive && peers_.find(ids[i]) != peers_.end()) Drop(ids[i], handler);
  }
}

void Server::Handle(PeerId id, Peer& peer, const Message& m, Handler& handler) {
  Message reply;
  switch (m.type) {
    case WM_DDE_INITIATE:
      if (peer.open) return;
      // An empty application or topic asks for any server.
      if ((!m.application.empty() && !SameName(m.application, application_)) ||
          (!m.topic.empty() && !SameName(m.topic, topic_)) || !handler.OnInitiate(id)) {
        Drop(id, handler);
        return;
      }
      // Set before the acknowledge is sent: if that fails, Drop sees an open conversation and
      // calls OnTerminate, matching the accepted OnInitiate.
      peer.open = true;
      reply.type = WM_DDE_ACK;
      reply.application = application_;
      reply.topic = topic_;
      if (!Queue(peer, reply)) Drop(id, handler);
      return;
    case WM_DDE_EXECUTE:
      if (!peer.open) {
        Drop(id, handler);
        return;
      }
      reply.type = WM_DDE_ACK;
      // Runs inside Serve, so the other clients wait until the handler returns. Its status word
      // goes out unchanged, and the command's text goes back with it to show what is being
      // answered.
      reply.status = handler.OnExecute(id, m.text);
      reply.text = m.text;
      if (!Queue(peer, reply)) Drop(id, handler);
      return;
    case WM_DDE_TERMINATE:
      reply.type = WM_DDE_TERMINATE;
      Queue(peer, reply);  // what it does not take at once is lost with it
      Drop(id, handler);
      return;
    default:
      return;  // nothing else is served here
  }
}

void Server::Drop(PeerId id, Handler& handler) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  // Read before the erase and used after it, so by the time OnTerminate runs the client is no
  // longer counted and a Post to it returns false.
  bool wasOpen = it->second.open;
  ::close(it->second.fd);
  peers_.erase(it);
  if (wasOpen) handler.OnTerminate(id);
}

// True means the frame was queued, not that the client has it. A failed connection is reported but
// not dropped here; its entry stays in the map.
bool Server::Post(PeerId to, const Message& message) {
  auto it = peers_.find(to);
  return it != peers_.end() && Queue(it->second, message);
}

bool Server::Queue(Peer& peer, const Message& message) {
  // Appended behind what is still unsent, so frames leave whole and in order.
  peer.output += Encode(message);
  return Flush(peer);
}

bool Server::Flush(Peer& peer) {
  std::size_t sent = 0;
  while (sent < peer.output.size()) {
    ssize_t n = ::send(peer.fd, peer.output.data() + sent, peer.output.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The connection takes no more now. If it took 60 of 100 bytes, the other 40 stay in `output`,
    // and Serve polls for POLLOUT to send them later.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    return false;
  }
  peer.output.erase(0, sent);
  return true;
}

int Server::ConversationCount() const {
  // Clients that have connected but not completed an initiate are left out, though they do count
  // towards kMaxPeers.
  return static_cast<int>(std::count_if(peers_.begin(), peers_.end(),
                                        [](const auto& p) { return p.second.open; }));
}

}  // namespace platform::dde
