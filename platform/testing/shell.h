// For tests that run commands through the shell (popen, std::system): a
// word quoted so that the shell passes it on as it stands, whatever the
// folder it names holds (blanks, '#', '$', quotes, Japanese).
#pragma once

#include <string>
#include <string_view>

namespace platform::testing {

inline std::string ShellQuote(std::string_view word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  out += '\'';
  return out;
}

}  // namespace platform::testing
