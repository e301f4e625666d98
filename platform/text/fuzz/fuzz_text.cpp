// Feeds arbitrary bytes to the converters and, as a format string, to
// the formatter.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string in(reinterpret_cast<const char*>(data), size);
  std::string u = platform::text::Cp932ToUtf8(in);
  if (!platform::text::IsValidUtf8(u)) __builtin_trap();
  platform::text::Utf8ToCp932(in);
  platform::text::ToUtf8Lenient(in);
  platform::text::Format(in, {"str", 42, 'c'});
  return 0;
}
