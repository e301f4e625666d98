// Text helpers: Shift-JIS (code page 932) and UTF-8 conversion, and the
// small printf-like formatter used for messages ("%s", "%d", ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::text {

// Converts CP932 bytes to UTF-8. Bytes that are not valid CP932 become '?'.
std::string Cp932ToUtf8(std::string_view cp932);

// Converts UTF-8 to CP932. Characters CP932 cannot hold, and invalid UTF-8,
// become '?'.
std::string Utf8ToCp932(std::string_view utf8);

bool IsValidUtf8(std::string_view bytes);

// Characters of UTF-8 text: the bytes that are no continuation bytes
// (10xxxxxx).
std::size_t Utf8Length(std::string_view text);

// The first `count` characters of UTF-8 text. A character is a byte with
// the continuation bytes after it; the text's first byte always starts one.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t count);
inline std::string_view Utf8Prefix(std::string_view text, std::size_t count) {
  return text.substr(0, Utf8PrefixLength(text, count));
}

// Text that is valid UTF-8 is kept; anything else is read as CP932.
// Plain ASCII is both and comes back unchanged.
std::string ToUtf8Lenient(std::string_view bytes);

// One argument of Format: an integer, a character or a string.
class Arg {
 public:
  enum class Kind { kInt, kChar, kString };
  Arg(int v) : kind_(Kind::kInt), int_(v) {}                         // NOLINT
  Arg(long v) : kind_(Kind::kInt), int_(v) {}                        // NOLINT
  Arg(long long v) : kind_(Kind::kInt), int_(v) {}                   // NOLINT
  Arg(unsigned v) : kind_(Kind::kInt), int_(v) {}                    // NOLINT
  Arg(unsigned long v) : kind_(Kind::kInt), int_(static_cast<long long>(v)) {}  // NOLINT
  Arg(short v) : kind_(Kind::kInt), int_(v) {}                       // NOLINT
  Arg(char v) : kind_(Kind::kChar), int_(static_cast<unsigned char>(v)) {}  // NOLINT
  Arg(const char* v) : kind_(Kind::kString), str_(v ? v : "") {}     // NOLINT
  Arg(std::string_view v) : kind_(Kind::kString), str_(v) {}         // NOLINT
  Arg(const std::string& v) : kind_(Kind::kString), str_(v) {}       // NOLINT

  Kind kind() const { return kind_; }
  long long AsInt() const { return kind_ == Kind::kString ? 0 : int_; }
  std::string_view AsString() const { return str_; }

 private:
  Kind kind_;
  long long int_ = 0;
  std::string_view str_;
};

// Formats like wsprintf: %s %c %d %i %u %x %X with the l and h size
// prefixes, flags '-' and '0', a width and (for %s) a precision, and %%.
// A conversion without an argument prints nothing (strings) or 0 (numbers);
// an unknown conversion is copied as written. Arguments are matched by
// kind leniently: %d of a string gives 0, %s of a number gives its digits.
std::string Format(std::string_view format, std::initializer_list<Arg> args);

}  // namespace platform::text
