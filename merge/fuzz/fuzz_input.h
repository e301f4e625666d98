// How one fuzz input holds a song file and its phrase files: the parts are
// joined by a separator line; the first part is the song file, the others
// are written as p0.mid, p1.mid, ... beside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace songweld::fuzzing {

inline constexpr std::string_view kSeparator = "\n%%%\n";
inline constexpr std::size_t kMaxPhraseFiles = 8;

// The parts into `parts` (emptied first), so that a caller may keep one
// vector for every input.
inline void SplitInput(std::string_view input, std::vector<std::string_view>& parts) {
  parts.clear();
  for (;;) {
    std::size_t at = input.find(kSeparator);
    if (at == std::string_view::npos || parts.size() == kMaxPhraseFiles) {
      parts.push_back(input);
      return;
    }
    parts.push_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
}

inline std::string JoinInput(const std::string& script, const std::vector<std::string>& phrases) {
  std::string out = script;
  for (const std::string& p : phrases) {
    out += kSeparator;
    out += p;
  }
  return out;
}

}  // namespace songweld::fuzzing
