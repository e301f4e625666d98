#include "setup/group/program_group.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/fs/fs.h"
#include "platform/progman/command.h"
#include "platform/text/ascii.h"
#include "platform/text/text.h"

extern char** environ;

namespace setup::group {
namespace {

using platform::dde::Message;
using platform::dde::PeerId;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kTerminateWait = 3000ms;
constexpr std::size_t kMaxAtomName = 100;

bool EndsWithSeparator(std::string_view dir) {
  return !dir.empty() && (dir.back() == '/' || dir.back() == '\\');
}

bool IsHelpFile(std::string_view name) {
  std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos &&
         platform::text::EqualsIgnoringAsciiCase(name.substr(dot), ".HLP");
}

// An argument holding the command syntax's own delimiters goes in double
// quotes, which Program Manager reads as one argument.
std::string CommandArgument(std::string_view arg) {
  if (arg.find_first_of(",)]") != std::string_view::npos && arg.find('"') == std::string_view::npos)
    return std::string(1, '"').append(arg).append(1, '"');
  return std::string(arg);
}

Message Terminate() {
  Message m;
  m.type = platform::dde::WM_DDE_TERMINATE;
  return m;
}

}  // namespace

ItemPaths BuildItemPaths(std::string_view installDir, std::string_view programName,
                         const std::optional<std::string>& programSubdir,
                         std::string_view iconFile, const std::optional<std::string>& iconSubdir) {
  using platform::text::Format;
  std::string_view separator = EndsWithSeparator(installDir) ? "" : "/";
  // A help file is opened by the help engine; the path behind it, as a
  // program's own path, is quoted when it holds a blank, a comma or a
  // parenthesis, so that it stays one word of the command line.
  std::string_view engine = IsHelpFile(programName) ? "WinHelp.exe " : "";
  const std::string directory = Format("%s%s", {installDir, separator});
  std::string program = directory;
  if (programSubdir && *programSubdir != ".") program += *programSubdir + "/";
  program += programName;

  std::string_view icon = iconFile.empty() ? programName : iconFile;
  std::string iconPath = directory;
  if (iconSubdir) iconPath += *iconSubdir + "/";
  iconPath += icon;

  ItemPaths paths;
  paths.commandLine = std::string(engine) + progman::QuotePath(program);
  paths.iconPath = std::string(engine) + progman::QuotePath(iconPath);
  return paths;
}

std::string CreateGroupCommand(const ProgramGroup& group) {
  return platform::text::Format(
      "[CreateGroup(%s%s%s)]", {CommandArgument(group.groupTitle),
                                group.groupFile.empty() ? "" : ",", CommandArgument(group.groupFile)});
}

std::string AddItemCommand(const ProgramItem& item) {
  return platform::text::Format("[AddItem(%s,%s,%s,%d)]",
                                {CommandArgument(item.commandLine), CommandArgument(item.title),
                                 CommandArgument(item.iconPath), item.iconIndex});
}

// ---- the client window ---------------------------------------------------

std::unique_ptr<DdeClientWindow> DdeClientWindow::Create(std::string_view application,
                                                         std::string_view topic,
                                                         const Options& options) {
  // The system's part of creating the window: here, a private place for
  // the conversation's sockets.
  if (platform::dde::SocketDirectory().empty()) return nullptr;
  std::unique_ptr<DdeClientWindow> window(new DdeClientWindow(options));
  window->application_ = std::string(application);
  window->topic_ = std::string(topic);

  window->Broadcast();
  if (window->server_ == 0 && window->StartServerProgram()) window->Broadcast();
  // Still nobody: the window stays without a conversation.
  return window;
}

void DdeClientWindow::Broadcast() {
  client_.Initiate(application_, topic_);
  DispatchPending();
}

// Starts the application as a program, as Windows starts Program Manager,
// and gives it a moment to begin listening.
bool DdeClientWindow::StartServerProgram() {
  std::string name = platform::text::AsciiLower(application_.substr(0, kMaxAtomName));
  std::string program = options_.serverProgram.empty()
                            ? platform::fs::PathIn(platform::fs::ExecutableDirectory(), name)
                            : options_.serverProgram;
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  if (options_.startedServer) *options_.startedServer = pid;

  auto deadline = Clock::now() + options_.startTimeout;
  while (Clock::now() < deadline) {
    if (!platform::dde::ListeningSockets(application_, topic_).empty()) return true;
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      if (options_.startedServer) *options_.startedServer = 0;  // reaped here
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// Hands every message waiting for the window to its window procedure.
void DdeClientWindow::DispatchPending() {
  while (auto m = client_.Take(0ms)) DDECLIENTWNDPROC(m->type, *m);
}

long DdeClientWindow::DDECLIENTWNDPROC(std::uint16_t msg, const Message& message) {
  using namespace platform::dde;
  switch (msg) {
    case WM_DDE_ACK:
      // The first window that answers the initiate wins; any other one is
      // told at once that we do not want it.
      if (server_ == 0) {
        server_ = message.peer;
      } else if (message.peer != server_) {
        client_.Post(message.peer, Terminate());
        client_.Disconnect(message.peer);
      }
      return 0;

    case WM_DDE_EXECUTE: {
      if (server_ == 0) return 0;
      DispatchPending();  // late answers and terminates first
      if (server_ == 0) return 0;
      Message execute;
      execute.type = WM_DDE_EXECUTE;
      execute.text = message.text;
      if (!client_.Post(server_, execute)) return 0;
      // Wait for the acknowledgement of this very command; one that comes
      // too late for an earlier command is passed over.
      auto deadline = Clock::now() + options_.ackTimeout;
      for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return 0;
        auto ack = client_.Take(left, WM_DDE_ACK, server_);
        if (!ack) return 0;
        if (ack->text == message.text) return (ack->status & kAckPositive) ? 1 : 0;
      }
    }

    case WM_DDE_DATA:
      // Nothing was asked for: data from anyone is dropped (its block and
      // item atom have nothing to free here).
      return 0;

    case WM_DDE_TERMINATE:
      // Only the server's own terminate ends the conversation; another
      // window's is its answer to our terminate.
      if (server_ != 0 && message.peer == server_) {
        client_.Post(server_, Terminate());
        client_.Disconnect(server_);
        server_ = 0;
      } else {
        client_.Disconnect(message.peer);
      }
      return 0;

    default:
      return 0;
  }
}

long DdeClientWindow::SendExecute(std::string_view command) {
  Message m;
  m.type = platform::dde::WM_DDE_EXECUTE;
  m.text = std::string(command);
  return DDECLIENTWNDPROC(platform::dde::WM_DDE_EXECUTE, m);
}

DdeClientWindow::~DdeClientWindow() {
  PeerId server = server_;
  server_ = 0;
  if (server == 0) return;
  client_.Post(server, Terminate());
  // The server's terminate is taken from the queue as soon as it comes.
  client_.Take(kTerminateWait, platform::dde::WM_DDE_TERMINATE, server);
}

// ---- the conversation ----------------------------------------------------

int BuildProgramGroup(const ProgramGroup& group, const Options& options) {
  // The application and topic atoms: the same text twice.
  const std::string application = "PROGMAN";
  const std::string topic = "PROGMAN";
  std::unique_ptr<DdeClientWindow> window = DdeClientWindow::Create(application, topic, options);
  if (!window) return 0;

  long result = window->SendExecute(CreateGroupCommand(group));
  for (const ProgramItem& item : group.items) {
    if (result == 0) break;
    result = window->SendExecute(AddItemCommand(item));
  }
  window.reset();  // ends the conversation
  return result != 0 ? 1 : 0;
}

}  // namespace setup::group
