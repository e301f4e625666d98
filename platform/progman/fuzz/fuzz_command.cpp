// Program Manager's command texts and desktop entries from arbitrary
// bytes: parsing must never crash, and whatever an argument holds, the Exec
// line made from it must read back as exactly that argument.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto commands = progman::ParseCommands(text)) {
    for (const auto& command : *commands) {
      Check(!command.name.empty());
      for (const auto& arg : command.args) CheckArgument(arg);
    }
  }
  for (const auto& word : progman::SplitCommandLine(text)) CheckArgument(word);
  progman::ReadDesktopEntry(text);
  progman::SplitExec(text);
  progman::ParseNumber(text);
  return 0;
}
