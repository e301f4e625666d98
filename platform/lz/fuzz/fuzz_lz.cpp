// Feeds arbitrary bytes through LZOpenFile / LZCopy as a distribution file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/fs.h"
#include "platform/lz/lz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/fuzz_lz.XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  const std::string in = dir + "/in", out = dir + "/out";
  platform::fs::WriteFile(in, std::string_view(reinterpret_cast<const char*>(data), size));
  int src = platform::lz::LZOpenFile(in, platform::lz::OF_READ);
  int dst = platform::lz::LZOpenFile(out, platform::lz::OF_CREATE);
  if (src > 0 && dst > 0) {
    long n = platform::lz::LZCopy(src, dst);
    if (n >= 0 && platform::fs::FileSize(out).value_or(0) != static_cast<std::uint64_t>(n))
      __builtin_trap();
  }
  platform::lz::LZClose(src);
  platform::lz::LZClose(dst);
  return 0;
}
