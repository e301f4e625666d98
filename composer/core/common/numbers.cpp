#include "composer/core/common/numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace composer::core {

namespace {

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// No number needs more characters than this.
constexpr std::size_t kLimit = 400;

bool HasSkipped(std::string_view text) {
  return text.find(' ') != std::string_view::npos || text.find('\t') != std::string_view::npos ||
         text.find('\n') != std::string_view::npos;
}

// A text with the skipped characters removed, cut at a reasonable length:
// no number needs more.
std::string Compact(std::string_view text) {
  std::string out;
  out.reserve(std::min(text.size(), kLimit));
  for (char c : text) {
    if (IsSkipped(c)) continue;
    out.push_back(c);
    if (out.size() >= kLimit) break;
  }
  return out;
}

double RadixValue(std::string_view s, std::size_t i, int radix) {
  unsigned long long value = 0;
  int digits = 0;
  for (; i < s.size(); ++i) {
    int d = DigitValue(s[i]);
    if (d >= radix) break;
    value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(d);
    if (++digits >= 16) break;
  }
  // Up to 16 bits is an Integer, up to 32 a Long, both two's complement.
  if (value <= 0xFFFFu) return static_cast<double>(static_cast<int16_t>(value));
  if (value <= 0xFFFFFFFFu) return static_cast<double>(static_cast<int32_t>(value));
  return static_cast<double>(value);
}

}  // namespace

double Val(std::string_view text) {
  // A text without skipped characters (the usual one) is read where it
  // stands.
  std::string compacted;
  std::string_view s = text.substr(0, std::min(text.size(), kLimit));
  if (HasSkipped(text)) {
    compacted = Compact(text);
    s = compacted;
  }
  std::size_t i = 0;
  if (i + 1 < s.size() && s[i] == '&') {
    char kind = s[i + 1];
    if (kind == 'H' || kind == 'h') return RadixValue(s, i + 2, 16);
    if (kind == 'O' || kind == 'o') return RadixValue(s, i + 2, 8);
    if (kind >= '0' && kind <= '7') return RadixValue(s, i + 1, 8);
    return 0;
  }
  // The number as from_chars reads it: each of its characters stands for
  // one of `s`, so it is never longer.
  std::array<char, kLimit> number;
  std::size_t length = 0;
  const auto take = [&](char c) { number[length++] = c; };
  // Takes the run of digits from `from` and says whether there was one.
  const auto takeDigits = [&](std::size_t& from) {
    std::size_t end = from;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    if (end == from) return false;
    std::memcpy(number.data() + length, s.data() + from, end - from);
    length += end - from;
    from = end;
    return true;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) take(s[i++]);
  bool digits = takeDigits(i);
  if (i < s.size() && s[i] == '.') {
    take(s[i++]);
    digits = takeDigits(i) || digits;
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    const std::size_t mantissa = length;
    take('e');
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) take(s[j++]);
    if (!takeDigits(j)) length = mantissa;
  }
  const std::string_view read(number.data(), length);
  // from_chars reads the same in every locale; it takes no '+'.
  bool negative = !read.empty() && read.front() == '-';
  std::size_t start = (!read.empty() && (read.front() == '-' || read.front() == '+')) ? 1 : 0;
  double value = 0;
  auto [end, ec] = std::from_chars(read.data() + start, read.data() + read.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range)
    value = read.find("e-") != std::string_view::npos ? 0.0 : std::numeric_limits<double>::max();
  else if (ec != std::errc()) value = 0;
  return negative ? -value : value;
}

int RoundToInt(double value) {
  if (std::isnan(value)) return 0;
  double r = std::nearbyint(value);
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

int16_t ToInt16(double value) {
  int v = RoundToInt(value);
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return static_cast<int16_t>(v);
}

std::string NumberText(long long value) {
  std::string text = value < 0 ? "" : " ";
  text += std::to_string(value);
  return text;
}

}  // namespace composer::core
