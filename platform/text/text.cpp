#include "platform/text/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace platform::text {

namespace {

// Converts with iconv, putting '?' for each byte that cannot be converted
// and going on after it.
// Length of the UTF-8 sequence at `p` when it is well formed, else 1.
size_t Utf8SequenceLength(const char* p, size_t left) {
  unsigned char c = static_cast<unsigned char>(*p);
  // The lead byte gives the length and the loop below checks only that continuation bytes follow.
  // F0 9F 8E B5 gives 4, so the caller writes one '?' for it; E3 82 at the end of a text gives 1,
  // so each byte gets its own.
  size_t len = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  if (len > left) return 1;
  for (size_t k = 1; k < len; ++k)
    if ((static_cast<unsigned char>(p[k]) & 0xC0) != 0x80) return 1;
  return len;
}

// One conversion descriptor per direction and thread, opened on first use
// and reset before each text (the converters we use keep no state between
// characters, but a reset costs nothing).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) ::iconv_close(cd_);
  }
  // The descriptor is closed exactly once, by the one object that opened it, so copies are
  // forbidden.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

std::string Convert(const Converter& converter, std::string_view in, bool fromUtf8) {
  std::string out;
  if (in.empty()) return out;
  // Without a descriptor the bytes come back unconverted.
  if (!converter.ok()) return std::string(in);
  iconv_t cd = converter.get();
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // iconv writes straight into `out`, which grows whenever fewer than
  // kRoom bytes are left (no character takes more than four).
  constexpr std::size_t kRoom = 16;
  // A first guess, not a bound: 20 half-width katakana bytes get 46 bytes here but need 60 in
  // UTF-8, so the buffer doubles on the way.
  out.resize(in.size() * 3 / 2 + kRoom);
  std::size_t used = 0;
  auto makeRoom = [&] {
    if (out.size() - used < kRoom) out.resize(out.size() * 2);
  };
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    makeRoom();
    char* dst = out.data() + used;
    size_t dstLeft = out.size() - used;
    size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Taken before the error check, since iconv may have written good characters before it
    // stopped.
    used = out.size() - dstLeft;
    if (r == static_cast<size_t>(-1)) {
      // Output full: src and srcLeft already stand at the first unread character, so the next
      // round makes room and goes on from there.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end): skip one byte.
      // A character that cannot be converted counts once, whatever its length.
      makeRoom();
      out[used++] = '?';
      // From CP932 only one byte is dropped, so the byte after a bad lead byte is read afresh.
      size_t skip = fromUtf8 ? Utf8SequenceLength(src, srcLeft) : 1;
      src += skip;
      srcLeft -= skip;
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  makeRoom();
  // A last call without input lets iconv write whatever it still holds; the string is then cut to
  // the bytes really used.
  char* dst = out.data() + used;
  size_t dstLeft = out.size() - used;
  ::iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  used = out.size() - dstLeft;
  out.resize(used);
  return out;
}

// The index of the first byte from `i` on that is not ASCII, or n.
std::size_t AsciiRunFrom(const unsigned char* p, std::size_t n, std::size_t i) {
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

bool IsAscii(std::string_view s) {
  return AsciiRunFrom(reinterpret_cast<const unsigned char*>(s.data()), s.size(), 0) == s.size();
}

std::string Pad(std::string body, int width, bool left, char fill) {
  // Zeros go after a minus sign: "-42" at width 5 becomes "-0042". Text already wide enough is
  // never cut.
  if (width > 0 && static_cast<int>(body.size()) < width) {
    const std::size_t count = static_cast<std::size_t>(width) - body.size();
    if (left) body.append(count, ' ');
    else if (fill == '0' && !body.empty() && body[0] == '-') body.insert(1, count, '0');
    else body.insert(0, count, fill);
  }
  return body;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  // An iconv descriptor carries conversion state, so threads must not share one.
  thread_local const Converter converter("UTF-8", "CP932");
  return Convert(converter, cp932, false);
}

std::string Utf8ToCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  thread_local const Converter converter("CP932", "UTF-8");
  return Convert(converter, utf8, true);
}

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t Utf8Length(std::string_view text) {
  std::size_t n = 0;
  for (char c : text)
    if (!IsContinuation(c)) ++n;
  return n;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size() && seen < count; ++seen) {
    // The first byte is taken whatever it is, so the loop always advances: 80 80 61 with a count
    // of 1 gives 2.
    ++i;
    while (i < text.size() && IsContinuation(text[i])) ++i;
  }
  return i;
}

bool IsValidUtf8(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    i = AsciiRunFrom(p, n, i);
    if (i == n) break;
    unsigned char c = p[i];
    std::size_t len;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // Checked before the continuation bytes are read, so a cut sequence never leads past the end.
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char cc = p[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E3 82 BD goes from 3 to 0xC2 to 0x30BD.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      return false;
    i += len;
  }
  return true;
}

std::string ToUtf8Lenient(std::string_view bytes) {
  // The order matters: bytes that are valid in both encodings are kept as UTF-8.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Cp932ToUtf8(bytes);
}

std::string Format(std::string_view fmt, std::initializer_list<Arg> args) {
  std::string out;
  out.reserve(fmt.size() + 16);
  const Arg* next = args.begin();
  const Arg* end = args.end();
  // (Plain indexing through `f`: the format is walked byte by byte.)
  const char* f = fmt.data();
  const std::size_t n = fmt.size();
  std::size_t i = 0;
  while (i < n) {
    if (f[i] != '%') {
      std::size_t percent = fmt.find('%', i);
      if (percent == std::string_view::npos) percent = n;
      out.append(fmt.substr(i, percent - i));
      i = percent;
      continue;
    }
    // Remembers the '%' so that an unknown or cut-off conversion can be copied as written.
    std::size_t start = i++;
    if (i < n && f[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    bool left = false;
    char fill = ' ';
    while (i < n && (f[i] == '-' || f[i] == '0' || f[i] == '#')) {
      if (f[i] == '-') left = true;
      if (f[i] == '0') fill = '0';
      ++i;
    }
    // The value stops growing once it reaches 10000, which keeps the int from overflowing; further
    // digits are read and dropped.
    int width = 0;
    while (i < n && f[i] >= '0' && f[i] <= '9' && width < 10000)
      width = width * 10 + (f[i++] - '0');
    while (i < n && f[i] >= '0' && f[i] <= '9') ++i;
    int precision = -1;
    if (i < n && f[i] == '.') {
      ++i;
      // A dot without digits means precision 0, which empties a string; -1 means no limit.
      precision = 0;
      while (i < n && f[i] >= '0' && f[i] <= '9' && precision < 10000)
        precision = precision * 10 + (f[i++] - '0');
      while (i < n && f[i] >= '0' && f[i] <= '9') ++i;
    }
    // 'l' is skipped without effect, as values are held as long long; 'h' narrows them later.
    bool isShort = false;
    while (i < n && (f[i] == 'l' || f[i] == 'h')) {
      if (f[i] == 'h') isShort = true;
      ++i;
    }
    if (i >= n) {
      out.append(fmt.substr(start));
      break;
    }
    char conv = f[i++];
    // Null once the arguments run out. Only a known conversion moves `next`, so an unknown one
    // leaves its argument for the conversion after it.
    const Arg* arg = next != end ? next : nullptr;
    std::string body;
    switch (conv) {
      case 's': {
        if (arg) {
          ++next;
          if (arg->kind() == Arg::Kind::kString) body = std::string(arg->AsString());
          else if (arg->kind() == Arg::Kind::kChar) body = std::string(1, static_cast<char>(arg->AsInt()));
          else body = std::to_string(arg->AsInt());
        }
        if (precision >= 0 && static_cast<int>(body.size()) > precision)
          body.resize(static_cast<std::size_t>(precision));
        out += Pad(std::move(body), width, left, ' ');
        break;
      }
      case 'c':
        if (arg) {
          ++next;
          char ch = arg->kind() == Arg::Kind::kString
                        ? (arg->AsString().empty() ? '\0' : arg->AsString()[0])
                        : static_cast<char>(arg->AsInt());
          // A zero character, or an empty string given to %c, adds nothing but the padding.
          if (ch != '\0') body.push_back(ch);
        }
        out += Pad(std::move(body), width, left, ' ');
        break;
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X': {
        long long v = 0;
        if (arg) {
          ++next;
          v = arg->AsInt();
        }
        // Keeps the low 16 bits, signed for %d and %i: 70000 becomes 4464.
        if (isShort) v = conv == 'd' || conv == 'i' ? static_cast<short>(v) : static_cast<unsigned short>(v);
        if (conv == 'd' || conv == 'i') {
          body = std::to_string(v);
        } else {
          unsigned long long u = static_cast<unsigned long long>(v);
          if (v < 0) u &= 0xFFFFFFFFull;  // 32-bit unsigned view, as the system has it
          if (conv == 'u') {
            body = std::to_string(u);
          } else {
            const char* digits = conv == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
            // Digits come lowest first and go in at the front; the body runs at least once, so
            // zero prints "0".
            do {
              body.insert(body.begin(), digits[u & 0xF]);
              u >>= 4;
            } while (u != 0);
          }
        }
        out += Pad(std::move(body), width, left, left ? ' ' : fill);
        break;
      }
      default:
        out.append(fmt.substr(start, i - start));
        break;
    }
  }
  return out;
}

}  // namespace platform::text
