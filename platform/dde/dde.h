// Dynamic data exchange between programs of one user.
//
// A server listens for an application (service) name and a topic on a
// local socket of its own in the user's runtime directory (owner-only, and
// every peer's user id is checked). A client "broadcasts" an initiate by
// connecting to every server listening for that application and topic;
// each server that wants the conversation answers with an acknowledge.
// After that the two sides exchange the classic DDE messages: execute
// (a command text), acknowledge (a status word, bit 15 = accepted), data
// and terminate. Atoms travel as the strings they name.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dde {

// The DDE message numbers.
constexpr std::uint16_t WM_DDE_INITIATE = 992;
constexpr std::uint16_t WM_DDE_TERMINATE = 993;
constexpr std::uint16_t WM_DDE_ACK = 996;
constexpr std::uint16_t WM_DDE_DATA = 997;
constexpr std::uint16_t WM_DDE_EXECUTE = 1000;

// Status word bits of an acknowledge.
constexpr std::uint16_t kAckPositive = 0x8000;  // fAck: the command was accepted
constexpr std::uint16_t kAckBusy = 0x4000;      // fBusy

// One end of a conversation as seen from the other end (a window handle's
// role). 0 names nobody.
using PeerId = int;

struct Message {
  std::uint16_t type = 0;
  PeerId peer = 0;            // on receipt: who sent it
  std::uint16_t status = 0;   // acknowledge: the status word
  std::string application;    // initiate / its acknowledge: the application atom
  std::string topic;          // initiate / its acknowledge: the topic atom
  std::string item;           // data: the item atom
  std::string text;           // execute: the command; data: the data; ack: what it answers
};

// Frames a message for the wire, and reads one back. Decode returns the
// bytes used (0 when `bytes` does not yet hold a whole frame) or -1 when
// the bytes cannot be a frame (the connection is then dropped).
std::string Encode(const Message& message);
long Decode(std::string_view bytes, Message& message);

// Largest frame accepted.
constexpr std::size_t kMaxFrame = 1 << 20;

// The directory holding the servers' sockets: "dde" in $XDG_RUNTIME_DIR,
// or a private directory in /tmp when that is unset. Created with
// owner-only permissions; empty (and *error set) when it is missing and
// cannot be made, or is not the user's own private directory.
std::string SocketDirectory(std::string* error = nullptr);

// The sockets of the servers listening for `application` and `topic`.
std::vector<std::string> ListeningSockets(std::string_view application, std::string_view topic);

// The client's side: the hidden window that initiates and holds the
// conversations, with its queue of received messages.
class Client {
 public:
  Client() = default;
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Sends an initiate for `application` and `topic` (compared ignoring
  // case) to every server listening for them, and waits at most
  // `answerTime` until each has answered or hung up. The answers queue up
  // in the order they arrived. Returns how many servers were reached.
  int Initiate(std::string_view application, std::string_view topic,
               std::chrono::milliseconds answerTime = std::chrono::milliseconds(2000));

  // Posts a message to a peer; false when that peer is gone.
  bool Post(PeerId to, const Message& message);

  // Takes the oldest queued message of `type` (any when 0) from `from`
  // (anyone when 0), waiting at most `timeout` for one to arrive; other
  // messages stay queued. When `from` has hung up and nothing of it is
  // queued, returns at once. A peer that hangs up without a terminate
  // leaves a terminate from it in the queue.
  std::optional<Message> Take(std::chrono::milliseconds timeout, std::uint16_t type = 0,
                              PeerId from = 0);

  // Drops the connection to a peer.
  void Disconnect(PeerId peer);
  bool IsConnected(PeerId peer) const;

 private:
  struct Peer {
    int fd = -1;
    std::string input;
    bool terminated = false;  // a terminate from it has been queued
  };
  void ReadFrom(PeerId id, Peer& peer);
  void Hangup(PeerId id, Peer& peer);
  bool Pump(std::chrono::milliseconds timeout);

  std::map<PeerId, Peer> peers_;
  std::deque<Message> queue_;
  PeerId nextId_ = 1;
};

// The server's side.
class Server {
 public:
  struct Handler {
    virtual ~Handler() = default;
    // Whether to answer the initiate of a new conversation.
    virtual bool OnInitiate(PeerId) { return true; }
    // Runs a command; returns the acknowledge's status word.
    virtual std::uint16_t OnExecute(PeerId peer, std::string_view command) = 0;
    // The conversation has ended (terminate or hang-up).
    virtual void OnTerminate(PeerId) {}
  };

  Server() = default;
  ~Server();  // stops listening and removes the socket
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Starts listening for `application` and `topic`.
  bool Listen(std::string_view application, std::string_view topic, std::string* error = nullptr);
  const std::string& socketPath() const { return path_; }

  // Accepts, reads and answers for at most `timeout`; returns early once
  // something was handled. Never waits for one client: answers a client
  // does not take yet wait in its queue, and while that queue is full its
  // further commands wait unread, so the other clients are served on.
  void Serve(std::chrono::milliseconds timeout, Handler& handler);

  // Posts a message (data, terminate) to a client.
  bool Post(PeerId to, const Message& message);
  // Conversations that are open (initiated, not terminated).
  int ConversationCount() const;

 private:
  struct Peer {
    int fd = -1;
    std::string input;
    std::string output;  // frames the client has not taken yet
    bool open = false;
  };
  void Handle(PeerId id, Peer& peer, const Message& message, Handler& handler);
  // Queues a frame for a client and sends what its connection takes now;
  // false when the connection has failed.
  bool Queue(Peer& peer, const Message& message);
  bool Flush(Peer& peer);
  void Drop(PeerId id, Handler& handler);

  int listenFd_ = -1;
  std::string path_;
  std::string application_;
  std::string topic_;
  std::map<PeerId, Peer> peers_;
  PeerId nextId_ = 1;
};

}  // namespace platform::dde
