// mimeapps.list texts (the user's own file, edited by the installer) and
// MIME definitions from arbitrary bytes: never a crash, and the default is
// always in the result.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "setup/edits/desktop_association.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string out = setup::WithDefaultApplication(text, "application/x-quavlet-song", "q.desktop");
  if (out.find("application/x-quavlet-song=q.desktop;\n") == std::string::npos) __builtin_trap();
  setup::MimeTypeForExtension(text, "qvl");
  return 0;
}
