#include "platform/progman/command.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "platform/text/ascii.h"

namespace progman {

namespace {

using platform::text::IsBlank;
using platform::text::TrimBlanks;

// True when the ')' at `pos` closes the argument list: only blanks stand
// between it and a ']'.
bool ClosesArguments(std::string_view text, std::size_t pos) {
  const char* p = text.data();
  const std::size_t n = text.size();
  for (std::size_t i = pos + 1; i < n; ++i) {
    if (p[i] == ']') return true;
    if (!IsBlank(p[i])) return false;
  }
  return false;
}

}  // namespace

std::optional<std::vector<Command>> ParseCommands(std::string_view text) {
  if (text.empty() || text.size() > kMaxCommandText) return std::nullopt;
  // (Plain indexing through `p`: the command text is walked byte by byte.)
  const char* p = text.data();
  const std::size_t n = text.size();
  // No control characters but tabs.
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 || u == 0x7f) && c != '\t') return std::nullopt;
  }

  std::vector<Command> commands;
  std::size_t pos = 0;
  auto skipBlanks = [&] {
    while (pos < n && IsBlank(p[pos])) ++pos;
  };
  for (;;) {
    skipBlanks();
    if (pos == n) break;
    if (p[pos] != '[') return std::nullopt;
    ++pos;
    skipBlanks();
    Command command;
    const std::size_t nameStart = pos;
    while (pos < n && std::isalpha(static_cast<unsigned char>(p[pos]))) ++pos;
    command.name.assign(p + nameStart, pos - nameStart);
    if (command.name.empty()) return std::nullopt;
    skipBlanks();
    if (pos < n && p[pos] == '(') {
      ++pos;
      command.args.reserve(4);  // as many as AddItem takes, in one allocation
      bool closed = false;
      while (!closed) {
        skipBlanks();
        std::string arg;
        if (pos < n && p[pos] == '"') {
          std::size_t end = text.find('"', pos + 1);
          if (end == std::string_view::npos) return std::nullopt;
          arg = std::string(text.substr(pos + 1, end - pos - 1));
          pos = end + 1;
          skipBlanks();
          if (pos >= n) return std::nullopt;
          if (p[pos] == ')' && ClosesArguments(text, pos)) {
            closed = true;
          } else if (p[pos] != ',') {
            return std::nullopt;
          }
          ++pos;
        } else {
          // A command line in an argument may quote its own words (a path
          // with a blank or a comma in it): a quoted stretch is kept as
          // written, and nothing in it ends the argument.
          std::size_t start = pos;
          for (;;) {
            pos = text.find_first_of("\",)", pos);
            if (pos == std::string_view::npos) return std::nullopt;
            if (p[pos] == '"') {
              std::size_t end = text.find('"', pos + 1);
              if (end == std::string_view::npos) return std::nullopt;
              pos = end + 1;
              continue;
            }
            if (p[pos] == ',') break;
            if (p[pos] == ')' && ClosesArguments(text, pos)) {
              closed = true;
              break;
            }
            ++pos;
          }
          arg = std::string(TrimBlanks(text.substr(start, pos - start)));
          ++pos;
        }
        command.args.push_back(std::move(arg));
      }
      skipBlanks();
    }
    if (pos >= n || p[pos] != ']') return std::nullopt;
    ++pos;
    commands.push_back(std::move(command));
  }
  if (commands.empty()) return std::nullopt;
  return commands;
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  words.reserve(4);  // a program and a few arguments, in one allocation
  std::string word;
  bool inWord = false;
  const char* p = line.data();
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n) {
    // A run of plain bytes joins the word as it stands.
    std::size_t start = i;
    i = std::min(line.find_first_of(" \t\"", i), n);
    if (i != start) {
      word.append(p + start, i - start);
      inWord = true;
    }
    if (i == n) break;
    if (p[i] == '"') {
      // Up to the closing quote (or the line's end) everything is the
      // word's, blanks too.
      inWord = true;
      const void* close = std::memchr(p + i + 1, '"', n - i - 1);
      const std::size_t end = close ? static_cast<std::size_t>(static_cast<const char*>(close) - p) : n;
      word.append(p + i + 1, end - i - 1);
      i = end == n ? n : end + 1;
    } else {  // a blank
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      ++i;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

void AppendQuotedPath(std::string& out, std::string_view path) {
  if (path.find('"') != std::string_view::npos || path.find_first_of(" \t,()]") == std::string_view::npos) {
    out.append(path);
    return;
  }
  out.push_back('"');
  out.append(path);
  out.push_back('"');
}

std::string QuotePath(std::string_view path) {
  std::string quoted;
  quoted.reserve(path.size() + 2);
  AppendQuotedPath(quoted, path);
  return quoted;
}

std::optional<int> ParseNumber(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

}  // namespace progman
