// progman: our Program Manager. Serves the DDE application and topic
// "PROGMAN", turning program groups and items into desktop menu entries,
// until its last client has gone and it has been idle a short while.
//   progman          serve
//   progman --list   print the groups and items made so far
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/dde/dde.h"
#include "platform/progman/groups.h"
#include "platform/progman/service.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kIdleTime = 2000ms;

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

int List(const progman::ProgramManager& manager) {
  for (const auto& group : manager.Groups()) {
    std::printf("%s", group.title.c_str());
    if (!group.groupFile.empty()) std::printf(" (%s)", group.groupFile.c_str());
    std::printf("\n");
    for (const auto& item : group.items) {
      std::printf("  %s\t%s", item.title.c_str(), item.commandLine.c_str());
      if (!item.icon.empty()) std::printf("\ticon %s", item.icon.c_str());
      std::printf("\n");
    }
  }
  return 0;
}

// True when another Program Manager already answers.
bool AlreadyServing() {
  platform::dde::Client probe;
  if (probe.Initiate("PROGMAN", "PROGMAN", 1000ms) == 0) return false;
  auto ack = probe.Take(0ms, platform::dde::WM_DDE_ACK);
  if (!ack) return false;
  platform::dde::Message bye;
  bye.type = platform::dde::WM_DDE_TERMINATE;
  probe.Post(ack->peer, bye);
  probe.Take(1000ms, platform::dde::WM_DDE_TERMINATE, ack->peer);
  return true;
}

int Serve(progman::ProgramManager& manager) {
  if (AlreadyServing()) {
    std::fprintf(stderr, "progman: another Program Manager is already running\n");
    return 0;
  }
  platform::dde::Server server;
  std::string error;
  if (!server.Listen("PROGMAN", "PROGMAN", &error)) {
    std::fprintf(stderr, "progman: cannot listen: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGHUP, OnSignal);
  progman::Service service(manager);
  auto idleSince = Clock::now();
  while (!gStop) {
    server.Serve(200ms, service);
    if (server.ConversationCount() > 0)
      idleSince = Clock::now();
    else if (Clock::now() - idleSince >= kIdleTime)
      break;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  progman::ProgramManager manager(progman::DefaultPlaces());
  if (argc == 1) return Serve(manager);
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) return List(manager);
  std::fprintf(stderr, "usage: progman [--list]\n");
  return 2;
}
