// The diskette manifest reader, and the reader of ldd's output, on any input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/disks/commands.h"
#include "tools/disks/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  disks::Manifest manifest;
  std::string error;
  if (disks::ParseManifest(text, manifest, error)) {
    // Every entry of a manifest that reads names a declared folder.
    for (const disks::ManifestEntry& e : manifest.entries) {
      bool declared = false;
      for (const std::string& d : manifest.dirs) declared = declared || d == e.dir;
      if (!declared) __builtin_trap();
    }
  } else if (error.empty()) {
    __builtin_trap();
  }
  for (const disks::LinkedLibrary& lib : disks::ParseLddOutput(std::string(text))) {
    if (lib.name.empty()) __builtin_trap();
  }
  return 0;
}
