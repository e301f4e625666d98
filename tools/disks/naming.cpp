#include "tools/disks/naming.h"

#include "platform/text/ascii.h"

namespace disks {

using platform::text::EqualsIgnoringAsciiCase;

std::string ExtensionTable::PackedName(std::string_view name) {
  // The installer takes the extension from the first dot.
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  std::string real(name.substr(dot + 1));
  if (real.empty() || real.size() > 3 || real.back() == '_' ||
      real.find('.') != std::string::npos)
    return std::string(name);
  std::string packed = real;
  packed.back() = '_';
  for (const auto& [p, r] : mappings_) {
    if (!EqualsIgnoringAsciiCase(p, packed)) continue;
    // The installer takes the first mapping of a packed extension.
    if (r != real) return std::string(name);
    return std::string(name.substr(0, dot + 1)) + packed;
  }
  mappings_.emplace_back(packed, real);
  return std::string(name.substr(0, dot + 1)) + packed;
}

}  // namespace disks
