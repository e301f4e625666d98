// Fuzzes the MCI command-string reader with a few open devices, some of
// whose names hold blanks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/mci/command_parser.h"

namespace {

bool IsOpen(std::string_view name) {
  static const std::string_view kOpen[] = {"/home/ann/temp001c.mid", "/home/ann/my songs/a b.mid",
                                           "a.mid", "x"};
  std::string lower = platform::mci::AsciiLower(name);
  for (std::string_view n : kOpen)
    if (lower == n) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::mci::ParseResult r = platform::mci::ParseCommand(text, IsOpen);
  if (r.error == 0 && r.command.verb != platform::mci::Verb::kOpen && !r.command.all &&
      !IsOpen(r.command.device)) {
    __builtin_trap();  // a command that succeeds names an open device
  }
  return 0;
}
