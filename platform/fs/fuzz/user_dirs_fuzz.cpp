// user-dirs.dirs texts from arbitrary bytes: the reader never crashes, and
// what it gives is empty or an absolute path.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/fs/xdg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string dir = platform::fs::UserDirInText(text, "XDG_MUSIC_DIR", "/home/user");
  if (!dir.empty() && dir.front() != '/') __builtin_trap();
  return 0;
}
