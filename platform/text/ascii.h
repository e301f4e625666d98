// Small ASCII helpers for the names and lines of the formats we read (INI
// files, setup scripts, MCI strings, DDE commands): case folding of A-Z
// only, as Windows compares such names, and trimming of blanks (space and
// tab). Header only.
#pragma once

#include <cstddef>
#include <cstdint>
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
inline std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}
inline std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

// True when a and b are the same ignoring the case of A-Z.
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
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
