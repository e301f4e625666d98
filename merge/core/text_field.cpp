#include "merge/core/text_field.h"

#include "platform/text/text.h"

namespace songweld {

std::string FitToWidth(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  std::size_t cut = width;
  if (platform::text::IsValidUtf8(text)) {
    // Continuation bytes are 10xxxxxx; step back to a lead byte.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  return std::string(text.substr(0, cut));
}

}  // namespace songweld
