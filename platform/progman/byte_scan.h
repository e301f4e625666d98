// Finding the first of a few given bytes in a text eight bytes at a time:
// the command texts, command lines and Exec lines read here are mostly
// runs of ordinary bytes between a few that mean something.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace progman::scan {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ull;

// The high bit set in each byte of `word` equal to `c`. A byte above a
// match may be marked too (the borrow runs upwards), never one below it:
// the lowest mark is always exact.
inline std::uint64_t Marks(std::uint64_t word, unsigned char c) {
  const std::uint64_t x = word ^ (kOnes * c);
  return (x - kOnes) & ~x & kHigh;
}

// The index of the first byte of p[from, n) that is one of `set`, or n.
template <typename... C>
std::size_t FindAny(const char* p, std::size_t n, std::size_t from, C... set) {
  static_assert(std::endian::native == std::endian::little, "the lowest mark is the first byte");
  std::size_t i = from;
  for (; n - i >= 8; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    const std::uint64_t marks = (Marks(word, static_cast<unsigned char>(set)) | ...);
    if (marks != 0) return i + static_cast<std::size_t>(std::countr_zero(marks) >> 3);
  }
  for (; i < n; ++i)
    if (((p[i] == set) || ...)) return i;
  return n;
}

// The index of the first control character (below 0x20, or 0x7f) of
// p[from, n), or n.
inline std::size_t FindControl(const char* p, std::size_t n, std::size_t from) {
  std::size_t i = from;
  for (; n - i >= 8; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    // Below 0x20: the same borrow as in Marks, so again the lowest mark is
    // exact.
    const std::uint64_t marks = ((word - kOnes * 0x20) & ~word & kHigh) | Marks(word, 0x7f);
    if (marks != 0) return i + static_cast<std::size_t>(std::countr_zero(marks) >> 3);
  }
  for (; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c == 0x7f) return i;
  }
  return n;
}

}  // namespace progman::scan
