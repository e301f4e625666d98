// Line-oriented reading shared by the description readers: comments,
// words, numbers, and errors that name the source and the line.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace phrasegen {

// A fault in a description file, with "source:line: " in front.
class ParseError : public std::runtime_error {
 public:
  ParseError(std::string_view source, int line, std::string_view message);
};

struct SourceLine {
  int number = 0;                  // 1-based
  std::vector<std::string> words;  // split at blanks, comment removed
  std::string rest;                // text after the first ':' (pattern), blanks removed
  bool hasColon = false;
};

// Splits a text into its non-empty lines. '#' starts a comment, except
// inside double quotes; a quoted word keeps its blanks (without quotes).
std::vector<SourceLine> SplitLines(std::string_view text, std::string_view source);

// A decimal integer within [low, high], or a ParseError naming `what`.
int ParseInt(std::string_view word, int low, int high, std::string_view what,
             std::string_view source, int line);

}  // namespace phrasegen
