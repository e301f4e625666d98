// The installer's last system step: the Program Manager group of the
// product, built in a DDE conversation with the service and topic
// "PROGMAN". The installer's script reader supplies the group as plain
// data; the result decides the closing message (1009 made, 1010 not).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dde/dde.h"

namespace setup::group {

struct ProgramItem {
  std::string commandLine;
  std::string title;
  std::string iconPath;
  int iconIndex = 0;
};

struct ProgramGroup {
  std::string groupTitle;
  std::string groupFile;  // may be empty
  std::vector<ProgramItem> items;
};

// The command line and icon path of a "[PM Info]" item. `programSubdir`
// and `iconSubdir` are the subdirs of the dir entries of the item's
// program file and icon file (nullopt when the file has none: nothing is
// inserted); an empty `iconFile` means the program's own file.
struct ItemPaths {
  std::string commandLine;
  std::string iconPath;
};
ItemPaths BuildItemPaths(std::string_view installDir, std::string_view programName,
                         const std::optional<std::string>& programSubdir,
                         std::string_view iconFile, const std::optional<std::string>& iconSubdir);

// The command texts sent to Program Manager.
std::string CreateGroupCommand(const ProgramGroup& group);
std::string AddItemCommand(const ProgramItem& item);

struct Options {
  // The program started when nobody answers the initiate; empty: the
  // application's name, lower-cased, beside the running program.
  std::string serverProgram;
  // How long one execute waits for its acknowledgement (then it yields 0).
  std::chrono::milliseconds ackTimeout{10000};
  // How long a started server gets to begin listening.
  std::chrono::milliseconds startTimeout{5000};
  // When set, receives the process id of a server program started (else
  // left alone), so that its caller may wait for it.
  pid_t* startedServer = nullptr;
};

// The message numbers of the closing message.
constexpr int kMsgGroupMade = 1009;
constexpr int kMsgGroupNotMade = 1010;

// Runs the whole conversation: the group, then each item while the last
// command was accepted. Nonzero when the last command sent was accepted.
int BuildProgramGroup(const ProgramGroup& group, const Options& options = {});

// The closing message for a BuildProgramGroup result.
inline int ClosingMessage(int result) { return result != 0 ? kMsgGroupMade : kMsgGroupNotMade; }

// The hidden client window of one conversation ("DDEClient"): created
// with the application and topic atoms it initiates for, destroyed when
// the conversation is over.
class DdeClientWindow {
 public:
  // Creation: broadcasts the initiate; when nobody answers, starts the
  // application as a program and broadcasts once more. nullptr when the
  // window cannot be created (no private runtime directory).
  static std::unique_ptr<DdeClientWindow> Create(std::string_view application,
                                                 std::string_view topic, const Options& options);
  // Destruction: terminates the conversation and waits at most 3000 ms
  // for the server's answer.
  ~DdeClientWindow();
  DdeClientWindow(const DdeClientWindow&) = delete;
  DdeClientWindow& operator=(const DdeClientWindow&) = delete;

  // The window procedure. WM_DDE_EXECUTE is also the installer's own
  // request: forward `message.text` to the server and return its verdict
  // (1 accepted, 0 refused, no answer in time, or no server).
  long DDECLIENTWNDPROC(std::uint16_t msg, const platform::dde::Message& message);

  // Sends one command through the window; its verdict.
  long SendExecute(std::string_view command);

  // The server of the conversation (the window data); 0 when none.
  platform::dde::PeerId server() const { return server_; }

 private:
  explicit DdeClientWindow(const Options& options) : options_(options) {}
  void DispatchPending();
  void Broadcast();
  bool StartServerProgram();

  Options options_;
  std::string application_, topic_;
  platform::dde::Client client_;
  platform::dde::PeerId server_ = 0;
};

}  // namespace setup::group
