// Feeds arbitrary bytes through LZOpenFile / LZCopy as a distribution file.
// The files live in a file tree in memory, reached through the same file
// layer calls as files on the disk.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/fs/fs.h"
#include "platform/fs/testing/memory_system.h"
#include "platform/lz/lz.h"

namespace {

const std::string kIn = "/fuzz_lz/in";
const std::string kOut = "/fuzz_lz/out";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Kept to the very end: nothing may reach a tree already gone.
  platform::fs::UseSystem(new platform::fs::testing::MemorySystem);
  if (!platform::fs::MakeDirectory("/fuzz_lz", platform::fs::Target::kAsGiven)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::fs::WriteFile(kIn, std::string_view(reinterpret_cast<const char*>(data), size));
  int src = platform::lz::LZOpenFile(kIn, platform::lz::OF_READ);
  int dst = platform::lz::LZOpenFile(kOut, platform::lz::OF_CREATE);
  if (src > 0 && dst > 0) {
    long n = platform::lz::LZCopy(src, dst);
    // What LZCopy reports written is what the destination holds.
    if (n >= 0 && platform::fs::FileSize(kOut).value_or(0) != static_cast<std::uint64_t>(n))
      __builtin_trap();
  }
  platform::lz::LZClose(src);
  platform::lz::LZClose(dst);
  return 0;
}
