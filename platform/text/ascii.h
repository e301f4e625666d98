// Small ASCII helpers for the names and lines of the formats we read (INI
// files, setup scripts, MCI strings, DDE commands): case folding of A-Z
// only, as Windows compares such names, and trimming of blanks (space and
// tab). Header only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform::text {

namespace detail {
// Every byte's image under A-Z -> a-z or a-z -> A-Z, so that folding long
// texts is one load per byte.
struct AsciiCaseTable {
  unsigned char lower[256];
  unsigned char upper[256];
  constexpr AsciiCaseTable() : lower(), upper() {
    for (int i = 0; i < 256; ++i) {
      lower[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
      upper[i] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
    }
  }
};
inline constexpr AsciiCaseTable kAsciiCase{};
}  // namespace detail

inline char AsciiLower(char c) { return static_cast<char>(detail::kAsciiCase.lower[static_cast<unsigned char>(c)]); }
inline char AsciiUpper(char c) { return static_cast<char>(detail::kAsciiCase.upper[static_cast<unsigned char>(c)]); }

// A copy with A-Z (or a-z) changed; every other byte, UTF-8 too, kept.
// (The loops walk plain pointers: they run over whole files, also in
// unoptimised builds.)
namespace detail {
// Eight bytes at once with A-Z changed to a-z: the high bit of each byte
// of `upper` says whether that byte is A-Z, and 0x20 is added to exactly
// those (no carry can cross into the next byte).
inline std::uint64_t LowerEightBytes(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t low7 = word & (0x7F * kOnes);
  const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
  const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
  const std::uint64_t upper = atLeastA & ~pastZ & ~word & (0x80 * kOnes);
  return word + (upper >> 2);
}
// Up to eight bytes (fewer at a text's end) as one word, zeros after them.
inline std::uint64_t LoadWord(const char* p, std::size_t count) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, count < 8 ? count : 8);
  return word;
}
}  // namespace detail

inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  char* p = out.data();
  const std::size_t n = out.size();
  std::size_t i = 0;
  for (; n - i >= 8; i += 8) {
    const std::uint64_t word = detail::LowerEightBytes(detail::LoadWord(p + i, 8));
    std::memcpy(p + i, &word, 8);
  }
  for (; i < n; ++i) p[i] = static_cast<char>(detail::kAsciiCase.lower[static_cast<unsigned char>(p[i])]);
  return out;
}
inline std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  char* p = out.data();
  for (std::size_t i = 0, n = out.size(); i < n; ++i)
    p[i] = static_cast<char>(detail::kAsciiCase.upper[static_cast<unsigned char>(p[i])]);
  return out;
}

// True when a and b are the same ignoring the case of A-Z.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  // A word at a time; the last, shorter word is padded with zeros alike.
  for (std::size_t i = 0; i < n; i += 8) {
    if (detail::LowerEightBytes(detail::LoadWord(a.data() + i, n - i)) !=
        detail::LowerEightBytes(detail::LoadWord(b.data() + i, n - i)))
      return false;
  }
  return true;
}

// A hash under which texts equal ignoring the case of A-Z hash alike
// (for tables of such names); `seed` varies it.
inline std::size_t HashIgnoringAsciiCase(std::string_view s, std::uint64_t seed) {
  std::uint64_t h = 14695981039346656037ull ^ (seed * 0x9E3779B97F4A7C15ull) ^ s.size();
  for (std::size_t i = 0; i < s.size(); i += 8) {
    h ^= detail::LowerEightBytes(detail::LoadWord(s.data() + i, s.size() - i));
    h *= 1099511628211ull;
    h ^= h >> 31;
  }
  return static_cast<std::size_t>(h ^ (h >> 29));
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Without the blanks at its end.
inline std::string_view TrimBlanksRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Without the blanks at either end.
inline std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return TrimBlanksRight(s);
}

}  // namespace platform::text
