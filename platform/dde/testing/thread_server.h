// For tests: a DDE server on a thread of its own that records what it was
// asked and answers as told.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dde/dde.h"

namespace platform::dde::testing {

class ThreadServer : public Server::Handler {
 public:
  // `verdict` gives the acknowledge status word of each command; by
  // default every command is accepted.
  explicit ThreadServer(std::string application = "PROGMAN", std::string topic = "PROGMAN",
                        bool answerInitiate = true,
                        std::function<std::uint16_t(const std::string&)> verdict = nullptr)
      : answer_(answerInitiate), verdict_(std::move(verdict)) {
    listening = server.Listen(application, topic);
    thread_ = std::thread([this] {
      while (!stop_) server.Serve(std::chrono::milliseconds(20), *this);
    });
  }
  ~ThreadServer() override {
    stop_ = true;
    thread_.join();
  }

  bool OnInitiate(PeerId) override {
    ++initiates;
    return answer_;
  }
  std::uint16_t OnExecute(PeerId peer, std::string_view command) override {
    std::string text(command);
    if (dataBeforeAck) {
      Message data;
      data.type = WM_DDE_DATA;
      data.item = "Groups";
      data.text = "unasked";
      server.Post(peer, data);
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      commands_.push_back(text);
    }
    return verdict_ ? verdict_(text) : kAckPositive;
  }
  void OnTerminate(PeerId) override { ++terminates; }

  std::vector<std::string> commands() {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
  }
  // Waits (a bounded time) until `done` holds.
  static bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  }

  bool listening = false;
  // Sends a data message ahead of each acknowledgement.
  std::atomic<bool> dataBeforeAck{false};
  std::atomic<int> initiates{0}, terminates{0};
  Server server;

 private:
  bool answer_;
  std::function<std::uint16_t(const std::string&)> verdict_;
  std::mutex mutex_;
  std::vector<std::string> commands_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace platform::dde::testing
