// Program Manager's side of the DDE conversation: runs the execute
// commands "[CreateGroup(title[,file])]" and
// "[AddItem(command line[,title[,icon path[,icon index]]])]" on the
// groups; anything else is refused.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/dde/dde.h"
#include "platform/progman/groups.h"

namespace progman {

class Service : public platform::dde::Server::Handler {
 public:
  explicit Service(ProgramManager& manager) : manager_(manager) {}

  // The acknowledge status word for one execute of `peer`'s conversation.
  std::uint16_t OnExecute(platform::dde::PeerId peer, std::string_view command) override;
  void OnTerminate(platform::dde::PeerId peer) override { current_.erase(peer); }

 private:
  bool Run(platform::dde::PeerId peer, const struct Command& command, std::string* error);

  ProgramManager& manager_;
  // The group each conversation last created: where its items go.
  std::map<platform::dde::PeerId, std::string> current_;
};

}  // namespace progman
