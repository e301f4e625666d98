// Variable-length quantities of Standard MIDI Files: seven bits to a byte,
// the most significant group first, the high bit set on every byte but the
// last. Read and written here for the merge library and the composer; each
// caller says how many bytes it takes a quantity to have at most.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::midi {

enum class VarLenRead {
  kOk,         // a whole quantity was read
  kTooLong,    // `maxBytes` bytes were read, each with the high bit set
  kEndOfData,  // the data ended before the quantity's last byte
};

// Reads the quantity at data[position], at most `maxBytes` bytes of it,
// moving `position` past every byte read. `value` holds the bits read, also
// when the quantity is too long or cut short. Inline: the merge's decoder
// reads one or two for every event of every phrase.
inline VarLenRead ReadVarLen(const std::uint8_t* data, std::size_t size, std::size_t& position,
                             std::uint32_t& value, int maxBytes) {
  value = 0;
  for (int n = 1;; ++n) {
    if (position >= size) return VarLenRead::kEndOfData;
    const std::uint8_t b = data[position++];
    value = value << 7 | (b & 0x7Fu);
    if (!(b & 0x80)) return VarLenRead::kOk;
    if (n >= maxBytes) return VarLenRead::kTooLong;
  }
}

// Writes `value` into `out`, which has `room` bytes, in as few bytes as it
// needs. Returns the bytes written, or 0 (writing nothing) when the value
// is negative, needs more than `maxBytes` bytes (at most 4), or does not
// fit the room.
int WriteVarLen(std::uint8_t* out, std::size_t room, std::int64_t value, int maxBytes);

}  // namespace platform::midi
