/*
 * Turns the text of one DDE execute into calls on the ProgramManager. The text is made UTF-8 and
 * parsed as a whole, then its commands run in order through Run, and the first refusal ends the
 * run with status 0. CreateGroup stores the group's id under the peer and AddItem reads it back,
 * so a conversation has to create a group before it adds items.
 */
#include "platform/progman/service.h"

#include <cstdio>
#include <strings.h>

#include "platform/progman/command.h"
#include "platform/text/text.h"

namespace progman {

using platform::dde::kAckPositive;

std::uint16_t Service::OnExecute(platform::dde::PeerId peer, std::string_view text) {
  // Command texts from older installers may be Shift-JIS.
  std::string utf8 = platform::text::ToUtf8Lenient(text);
  auto commands = ParseCommands(utf8);
  if (!commands) {
    std::fprintf(stderr, "progman: refused a command text that does not parse\n");
    return 0;
  }
  // Nothing is rolled back: for "[CreateGroup(a)][Foo(b)]" the group is made and the whole text
  // still gets status 0.
  for (const Command& command : *commands) {
    std::string error;
    if (!Run(peer, command, &error)) {
      std::fprintf(stderr, "progman: refused %s: %s\n", command.name.c_str(), error.c_str());
      return 0;
    }
  }
  return kAckPositive;
}

bool Service::Run(platform::dde::PeerId peer, const Command& command, std::string* error) {
  const auto& a = command.args;
  if (strcasecmp(command.name.c_str(), "CreateGroup") == 0) {
    if (a.empty() || a.size() > 2) {
      *error = "takes a title and an optional group file";
      return false;
    }
    auto id = manager_.CreateGroup(a[0], a.size() > 1 ? a[1] : std::string(), error);
    if (!id) return false;
    // Set only after success, so a refused CreateGroup leaves the conversation's earlier group in
    // place.
    current_[peer] = *id;
    return true;
  }
  if (strcasecmp(command.name.c_str(), "AddItem") == 0) {
    // Program Manager's further arguments (position, directory, hot key,
    // minimized) are accepted and not used.
    if (a.empty() || a.size() > 10 || a[0].empty()) {
      *error = "takes a command line and up to nine more arguments";
      return false;
    }
    auto group = current_.find(peer);
    if (group == current_.end()) {
      *error = "no group was created first";
      return false;
    }
    int iconIndex = 0;
    // An empty index counts as absent and stays 0 without reaching ParseNumber.
    if (a.size() > 3 && !a[3].empty()) {
      auto n = ParseNumber(a[3]);
      if (!n) {
        *error = "the icon index is not a number";
        return false;
      }
      iconIndex = *n;
    }
    return manager_.AddItem(group->second, a[0], a.size() > 1 ? a[1] : std::string(),
                            a.size() > 2 ? a[2] : std::string(), iconIndex, error);
  }
  *error = "unknown command";
  return false;
}

}  // namespace progman
