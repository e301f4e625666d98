/*
 * Turns description text into numbered lines of words and reads integers out of those words.
 * SplitLines cuts the text at line feeds and hands each piece to SplitOne, which scans it once
 * from left to right: words up to the first unquoted colon, then a second loop for the pattern
 * after it. ParseInt works on a single word afterwards, given the line number kept in SourceLine.
 * Faults in both stages leave as a ParseError, so no partial result is returned.
 */
#include "tools/phrasegen/text.h"

#include <cstdint>

namespace phrasegen {

ParseError::ParseError(std::string_view source, int line, std::string_view message)
    : std::runtime_error(std::string(source) + ":" + std::to_string(line) + ": " +
                         std::string(message)) {}

namespace {

// Carriage return counts as a blank, so text with CR LF line ends splits into the same words as
// text with plain line feeds.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The bytes a description may not hold: control characters but tab and CR.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r'; }

// The end of the run of bytes from `i` on for which `keep` holds.
template <typename Keep>
std::size_t RunEnd(std::string_view raw, std::size_t i, Keep keep) {
  while (i < raw.size() && keep(raw[i])) ++i;
  return i;
}

// Words and the rest are copied a run of ordinary bytes at a time.
SourceLine SplitOne(std::string_view raw, int number, std::string_view source) {
  SourceLine out;
  out.number = number;
  std::string word;
  // Kept apart from word.empty() so that a pair of quotes with nothing between them still yields
  // an empty word.
  bool inWord = false;
  bool quoted = false;
  std::size_t i = 0;
  while (i < raw.size()) {
    const char c = raw[i];
    if (IsControl(c)) throw ParseError(source, number, "control character in the text");
    if (quoted) {
      if (c == '"') {
        quoted = false;
        ++i;
        continue;
      }
      std::size_t end = RunEnd(raw, i, [](char k) { return k != '"' && !IsControl(k); });
      word.append(raw.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == '#') break;
    if (c == ':') {
      out.hasColon = true;
      ++i;
      break;
    }
    if (c == '"') {
      quoted = true;
      inWord = true;
      ++i;
      continue;
    }
    if (IsBlank(c)) {
      if (inWord) out.words.push_back(word);
      word.clear();
      inWord = false;
      ++i;
      continue;
    }
    std::size_t end = RunEnd(raw, i, [](char k) {
      return k != '#' && k != ':' && k != '"' && !IsBlank(k) && !IsControl(k);
    });
    // Appends to what is already there, so quoted and plain parts that touch form one word: a"b
    // c"d gives "ab cd".
    word.append(raw.substr(i, end - i));
    inWord = true;
    i = end;
  }
  if (quoted) throw ParseError(source, number, "a quote is not closed");
  if (inWord) out.words.push_back(word);
  if (out.hasColon) {
    // Quotes have no meaning after the colon: they are copied into rest, and a '#' between them
    // still starts a comment.
    while (i < raw.size()) {
      const char c = raw[i];
      if (c == '#') break;
      if (IsControl(c)) throw ParseError(source, number, "control character in the text");
      if (IsBlank(c)) {
        ++i;
        continue;
      }
      std::size_t end =
          RunEnd(raw, i, [](char k) { return k != '#' && !IsBlank(k) && !IsControl(k); });
      out.rest.append(raw.substr(i, end - i));
      i = end;
    }
  }
  return out;
}

}  // namespace

std::vector<SourceLine> SplitLines(std::string_view text, std::string_view source) {
  std::vector<SourceLine> lines;
  int number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    ++number;
    SourceLine line = SplitOne(text.substr(start, end - start), number, source);
    // A line holding just a colon is kept. Skipped lines have already been counted, so numbers
    // match the source text.
    if (!line.words.empty() || line.hasColon) lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  return lines;
}

int ParseInt(std::string_view word, int low, int high, std::string_view what,
             std::string_view source, int line) {
  std::int64_t value = 0;
  bool negative = false;
  std::size_t i = 0;
  if (!word.empty() && word[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i == word.size()) {
    throw ParseError(source, line, std::string(what) + " must be a number");
  }
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') {
      throw ParseError(source, line, std::string(what) + " must be a number, not '" +
                                         std::string(word) + "'");
    }
    // Digits stop being added once value passes 1000000, so it cannot exceed 10000009 however long
    // the word is, while later characters are still checked. The result is exact for bounds within
    // a million either way.
    if (value <= 1000000) value = value * 10 + (word[i] - '0');
  }
  if (negative) value = -value;
  if (value < low || value > high) {
    throw ParseError(source, line,
                     std::string(what) + " must lie from " + std::to_string(low) + " to " +
                         std::to_string(high));
  }
  return static_cast<int>(value);
}

}  // namespace phrasegen
