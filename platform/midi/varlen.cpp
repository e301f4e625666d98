/*
 * Packs a number into groups of seven bits, making every check before the first byte is written.
 */
#include "platform/midi/varlen.h"

namespace platform::midi {

int WriteVarLen(std::uint8_t* out, std::size_t room, std::int64_t value, int maxBytes) {
  if (maxBytes > 4) maxBytes = 4;
  if (value < 0 || value >= (std::int64_t{1} << (7 * maxBytes))) return 0;
  const auto v = static_cast<std::uint32_t>(value);
  const int count = v < 0x80 ? 1 : v < 0x4000 ? 2 : v < 0x200000 ? 3 : 4;
  if (room < static_cast<std::size_t>(count)) return 0;
  // For 480 this gives 0x80 | 3 = 0x83, and the last byte is 0x60.
  for (int i = 0; i < count - 1; ++i) out[i] = static_cast<std::uint8_t>(0x80 | (v >> (7 * (count - 1 - i))));
  out[count - 1] = static_cast<std::uint8_t>(v & 0x7F);
  return count;
}

}  // namespace platform::midi
