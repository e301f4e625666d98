// Reads arbitrary bytes as DDE frames, the way a peer's input is split.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dde/dde.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  while (!bytes.empty()) {
    platform::dde::Message m;
    long n = platform::dde::Decode(bytes, m);
    if (n <= 0) break;
    if (static_cast<std::size_t>(n) > bytes.size()) __builtin_trap();
    // What was read must frame back to the same bytes.
    if (platform::dde::Encode(m) != bytes.substr(0, static_cast<std::size_t>(n))) __builtin_trap();
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}
