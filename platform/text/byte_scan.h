// Finding given bytes in a text eight bytes at a time: the texts read
// here (profile files, command texts, command lines, Exec lines) are
// mostly runs of ordinary bytes between a few that mean something.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform::text::scan {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ull;
inline constexpr std::uint64_t kLow7 = 0x7F * kOnes;

// Eight bytes as one word, the first byte lowest, so that the lowest
// marked byte of a word is the first in the text.
inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The last `count` (< 8) bytes of a text as one word, zeros after them.
inline std::uint64_t LoadTail(const char* p, std::size_t count) {
  char bytes[8] = {};
  if (count > 0) std::memcpy(bytes, p, count);
  return LoadWord(bytes);
}

// The high bit set in exactly the bytes of `word` equal to `c`. (A byte of
// word ^ c is zero exactly where it equals c; the sum cannot carry into
// the next byte.)
inline std::uint64_t Marks(std::uint64_t word, unsigned char c) {
  const std::uint64_t t = word ^ (kOnes * c);
  return ~(((t & kLow7) + kLow7) | t | kLow7);
}

// The index of the first byte of p[from, n) that is one of `set`, or n.
template <typename... C>
std::size_t FindAny(const char* p, std::size_t n, std::size_t from, C... set) {
  std::size_t i = from;
  for (; n - i >= 8; i += 8) {
    const std::uint64_t word = LoadWord(p + i);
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
    const std::uint64_t word = LoadWord(p + i);
    // Below 0x20: a borrow may mark a byte above a match too, never one
    // below it, so the lowest mark is exact.
    const std::uint64_t marks = ((word - kOnes * 0x20) & ~word & kHigh) | Marks(word, 0x7f);
    if (marks != 0) return i + static_cast<std::size_t>(std::countr_zero(marks) >> 3);
  }
  for (; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 || c == 0x7f) return i;
  }
  return n;
}

// The index of the first byte of p[from, n) that is not a decimal digit,
// or n. (A byte below 0x80 lies in '0'..'9' when adding 0x80 - '0' sets
// its high bit and adding 0x80 - '9' - 1 does not; no sum carries.)
inline std::size_t FindNonDigit(const char* p, std::size_t n, std::size_t from) {
  const auto nonDigits = [](std::uint64_t word) {
    const std::uint64_t low7 = word & kLow7;
    const std::uint64_t digits = (low7 + (0x80 - '0') * kOnes) & ~(low7 + (0x80 - '9' - 1) * kOnes) & ~word & kHigh;
    return ~digits & kHigh;
  };
  std::size_t i = from;
  for (; n - i >= 8; i += 8) {
    const std::uint64_t marks = nonDigits(LoadWord(p + i));
    if (marks != 0) return i + static_cast<std::size_t>(std::countr_zero(marks) >> 3);
  }
  // The zeros after a short tail are not digits, so a mark is found.
  if (i == n) return n;
  return i + static_cast<std::size_t>(std::countr_zero(nonDigits(LoadTail(p + i, n - i))) >> 3);
}

}  // namespace platform::text::scan
