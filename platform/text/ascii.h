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
inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  char* p = out.data();
  const std::size_t n = out.size();
  std::size_t i = 0;
  // Eight bytes at a time: the high bit of each byte of `upper` says
  // whether that byte is A-Z, and 0x20 is added to exactly those.
  for (; n - i >= 8; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t low7 = word & (0x7F * kOnes);
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t upper = atLeastA & ~pastZ & ~word & (0x80 * kOnes);
    word += upper >> 2;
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
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a.data());
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b.data());
  for (std::size_t i = 0; i < n; ++i)
    if (detail::kAsciiCase.lower[pa[i]] != detail::kAsciiCase.lower[pb[i]]) return false;
  return true;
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
