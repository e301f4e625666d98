#include "platform/progman/desktop.h"

#include <cstring>

namespace progman {

namespace {

// What each byte is to the Exec rules below, so that long arguments cost one
// table look-up per byte and are copied in runs.
enum : unsigned char {
  kBareSafe = 1,      // may stand unquoted in an Exec argument
  kQuoteEscaped = 4,  // takes a backslash inside an Exec argument's quotes
  kReserved = 8,      // must be quoted in an Exec argument
  kEndsBare = 16,     // ends or interrupts a bare Exec argument being read
};

struct ByteClasses {
  unsigned char of[256];
  constexpr ByteClasses() : of() {
    for (int c = 0; c < 256; ++c) {
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) of[c] |= kBareSafe;
    }
    for (unsigned char c : std::string_view("/._-+,:@%")) of[c] |= kBareSafe;
    for (unsigned char c : std::string_view("\"`$\\")) of[c] |= kQuoteEscaped;
    for (unsigned char c : std::string_view("\t\n\"'\\><~|&;$*?#()`")) of[c] |= kReserved;
    for (int c = 0; c < 256; ++c)
      if (c == ' ' || c == '%' || (of[c] & kReserved)) of[c] |= kEndsBare;
  }
};
constexpr ByteClasses kClasses;

}  // namespace

std::string EscapeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  const char* p = value.data();
  const std::size_t n = value.size();
  std::size_t start = 0;
  if (n != 0 && p[0] == ' ') {  // a blank that begins the value
    out += "\\s";
    start = 1;
  }
  for (std::size_t i = start; (i = value.find_first_of("\\\n\r\t", i)) != std::string_view::npos; ++i) {
    const char c = p[i];
    out.append(p + start, i - start);
    start = i + 1;
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += "\\t"; break;
    }
  }
  out.append(p + start, n - start);
  return out;
}

std::string UnescapeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  std::size_t i = 0;
  while (i < value.size()) {
    std::size_t backslash = value.find('\\', i);
    // A backslash that ends the value stands for itself.
    if (backslash == std::string_view::npos || backslash + 1 == value.size()) {
      out.append(value.substr(i));
      break;
    }
    out.append(value.substr(i, backslash - i));
    char c = value[backslash + 1];
    switch (c) {
      case 's': out.push_back(' '); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      default: out.push_back(c);
    }
    i = backslash + 2;
  }
  return out;
}

namespace {

// Appends one Exec argument, quoted as QuoteExecArgument says.
void AppendExecArgument(std::string& out, std::string_view arg) {
  const char* p = arg.data();
  const std::size_t n = arg.size();
  bool bare = n != 0;
  for (std::size_t i = 0; i < n && bare; ++i) bare = (kClasses.of[static_cast<unsigned char>(p[i])] & kBareSafe) != 0;
  if (!bare) out.push_back('"');
  std::size_t start = 0;
  // A bare argument only doubles its '%'; a quoted one also escapes.
  const std::string_view special = bare ? "%" : "%\"`$\\";
  for (std::size_t i = 0; (i = arg.find_first_of(special, i)) != std::string_view::npos; ++i) {
    const char c = p[i];
    out.append(p + start, i - start);
    start = i + 1;
    if (c == '%') {
      out += "%%";
    } else {
      out.push_back('\\');
      out.push_back(c);
    }
  }
  out.append(p + start, n - start);
  if (!bare) out.push_back('"');
}

}  // namespace

std::string QuoteExecArgument(std::string_view arg) {
  std::string out;
  out.reserve(arg.size() + 2);
  AppendExecArgument(out, arg);
  return out;
}

std::string ExecLine(const std::vector<std::string>& argv) {
  std::size_t size = 0;
  for (const auto& arg : argv) size += arg.size() + 3;
  std::string out;
  out.reserve(size);
  for (const auto& arg : argv) {
    if (!out.empty()) out.push_back(' ');
    AppendExecArgument(out, arg);
  }
  return out;
}

std::optional<std::vector<std::string>> SplitExec(std::string_view exec) {
  std::vector<std::string> args;
  const char* p = exec.data();
  const std::size_t n = exec.size();
  std::size_t i = 0;
  while (i < n) {
    if (p[i] == ' ') {
      ++i;
      continue;
    }
    std::string arg;
    if (p[i] == '"') {
      ++i;
      std::size_t start = i;
      // At least up to the next double quote (the closing one, or one
      // escaped before it) is the argument's: room for it at once.
      if (const void* quote = std::memchr(p + i, '"', n - i))
        arg.reserve(static_cast<std::size_t>(static_cast<const char*>(quote) - (p + i)));
      for (;;) {
        i = exec.find_first_of("\"\\`$%", i);
        if (i == std::string_view::npos) return std::nullopt;
        const char c = p[i];
        arg.append(p + start, i - start);
        ++i;
        if (c == '"') break;
        if (c == '\\') {
          if (i >= n) return std::nullopt;
          const char escaped = p[i++];
          if (!(kClasses.of[static_cast<unsigned char>(escaped)] & kQuoteEscaped)) return std::nullopt;
          arg.push_back(escaped);
        } else if (c == '`' || c == '$') {
          return std::nullopt;
        } else {  // '%', written twice
          if (i >= n || p[i] != '%') return std::nullopt;
          ++i;
          arg.push_back('%');
        }
        start = i;
      }
      if (i < n && p[i] != ' ') return std::nullopt;
    } else {
      std::size_t start = i;
      while (i < n) {
        const char c = p[i];
        if (!(kClasses.of[static_cast<unsigned char>(c)] & kEndsBare)) {
          ++i;
          continue;
        }
        if (c == ' ') break;
        if (c == '%') {
          arg.append(p + start, i - start);
          ++i;
          if (i >= n || p[i] != '%') return std::nullopt;
          ++i;
          arg.push_back('%');
          start = i;
        } else {
          return std::nullopt;  // reserved: must have been quoted
        }
      }
      arg.append(p + start, i - start);
    }
    if (args.empty()) args.reserve(4);  // a program and a few arguments, in one allocation
    args.push_back(std::move(arg));
  }
  return args;
}

std::map<std::string, std::string> ReadDesktopEntry(std::string_view text) {
  std::map<std::string, std::string> keys;
  bool inEntry = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    std::string_view value = line.substr(eq + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    keys.emplace(std::string(key), UnescapeValue(value));
  }
  return keys;
}

}  // namespace progman
