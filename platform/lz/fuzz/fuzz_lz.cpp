// Feeds arbitrary bytes through LZOpenFile / LZCopy as a distribution file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/fs/fs.h"
#include "platform/lz/lz.h"

namespace {

std::string gDir;

void RemoveDir() { std::filesystem::remove_all(gDir); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gDir.empty()) {
    // $TMPDIR, which the fuzz runner points at a memory file system.
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/fuzz_lz.XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) return 0;
    gDir = tmpl;
    std::atexit(RemoveDir);
  }
  const std::string in = gDir + "/in", out = gDir + "/out";
  platform::fs::WriteFile(in, std::string_view(reinterpret_cast<const char*>(data), size));
  int src = platform::lz::LZOpenFile(in, platform::lz::OF_READ);
  int dst = platform::lz::LZOpenFile(out, platform::lz::OF_CREATE);
  if (src > 0 && dst > 0) {
    long n = platform::lz::LZCopy(src, dst);
    // What LZCopy reports written is what the destination holds.
    if (n >= 0 && platform::fs::FileSize(out).value_or(0) != static_cast<std::uint64_t>(n))
      __builtin_trap();
  }
  platform::lz::LZClose(src);
  platform::lz::LZClose(dst);
  return 0;
}
