/*
 * Trims a string from either end to a byte width, shifting the cut off continuation bytes only
 * when the whole text is valid UTF-8.
 */
#include "merge/core/text_field.h"

#include "platform/text/text.h"

namespace songweld {

namespace {
// Continuation bytes of UTF-8 are 10xxxxxx.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string FitToWidth(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  std::size_t cut = width;
  // Width 4 on the 5 bytes of "abcé" would cut inside é, so the cut steps back to 3 and leaves
  // "abc".
  if (platform::text::IsValidUtf8(text)) {
    while (cut > 0 && IsContinuation(text[cut])) --cut;
  }
  return std::string(text.substr(0, cut));
}

std::string LastBytes(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  std::size_t cut = text.size() - width;
  if (platform::text::IsValidUtf8(text)) {
    while (cut < text.size() && IsContinuation(text[cut])) ++cut;
  }
  return std::string(text.substr(cut));
}

}  // namespace songweld
