// MIME globs2 texts from arbitrary bytes: the lookup never crashes and
// gives a type without separators of the file's own syntax.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/progman/document_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* ext : {"qvl", "QVL", "", "x"}) {
    std::string type = progman::MimeTypeInGlobs(text, ext);
    if (type.find_first_of(":\n") != std::string::npos) __builtin_trap();
  }
  return 0;
}
