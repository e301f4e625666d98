#include "platform/progman/command.h"

#include <cctype>
#include <climits>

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
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7f) return std::nullopt;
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
    while (pos < n && std::isalpha(static_cast<unsigned char>(p[pos])))
      command.name.push_back(p[pos++]);
    if (command.name.empty()) return std::nullopt;
    skipBlanks();
    if (pos < n && p[pos] == '(') {
      ++pos;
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
            if (pos >= n) return std::nullopt;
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
  std::string word;
  bool inWord = false, quoted = false;
  const char* p = line.data();
  const std::size_t n = line.size();
  std::size_t start = 0;  // the word's bytes not yet copied begin here
  for (std::size_t i = 0; i < n; ++i) {
    const char c = p[i];
    if (c == '"') {
      word.append(p + start, i - start);
      start = i + 1;
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && IsBlank(c)) {
      word.append(p + start, i - start);
      start = i + 1;
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      inWord = true;
    }
  }
  word.append(p + start, n - start);
  if (inWord) words.push_back(std::move(word));
  return words;
}

std::string QuotePath(std::string_view path) {
  if (path.find('"') != std::string_view::npos ||
      path.find_first_of(" \t,()]") == std::string_view::npos)
    return std::string(path);
  return "\"" + std::string(path) + "\"";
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
