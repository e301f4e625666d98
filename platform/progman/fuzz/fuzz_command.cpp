// Program Manager's command texts, desktop entries and WIN.INI
// associations from arbitrary bytes: parsing must never crash, whatever an
// argument holds the Exec line made from it must read back as exactly that
// argument, and a quoted path reads back whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/progman/association.h"
#include "platform/progman/command.h"
#include "platform/progman/desktop.h"
#include "platform/progman/launcher.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckArgument(const std::string& arg) {
  Check(progman::UnescapeValue(progman::EscapeValue(arg)) == arg);
  std::vector<std::string> argv{"/usr/bin/prog", arg, arg};
  auto back = progman::SplitExec(progman::ExecLine(argv));
  Check(back && *back == argv);
}

// A path quoted for a command reads back whole from a command text and
// from an association.
void CheckQuotedPath(const std::string& path) {
  if (path.empty()) return;
  auto association = progman::ReadAssociation(progman::AssociationText(path, "qvl"));
  Check(association && association->program == path);
  bool plain = path.size() <= 1000;
  for (std::size_t i = 0; plain && i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path.data()[i]);
    plain = c >= 0x20 && c != 0x7f;
  }
  if (!plain) return;
  auto commands = progman::ParseCommands("[AddItem(" + progman::QuotePath(path) + ",T)]");
  Check(commands && commands->size() == 1 && (*commands)[0].args.size() == 2 &&
        (*commands)[0].args[0] == path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto commands = progman::ParseCommands(text)) {
    for (const auto& command : *commands) {
      Check(!command.name.empty());
      for (const auto& arg : command.args) CheckArgument(arg);
    }
  }
  for (const auto& word : progman::SplitCommandLine(text)) {
    CheckArgument(word);
    CheckQuotedPath(word);
  }
  progman::ReadAssociation(text);
  progman::ReadDesktopEntry(text);
  progman::SplitExec(text);
  progman::ParseNumber(text);
  return 0;
}
