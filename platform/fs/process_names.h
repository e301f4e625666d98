// Names the file layer gives what one process makes for itself (its
// replacement files, its private folders): a prefix, the process id, a
// '-', six letters or digits and a suffix, so that what a process left when
// it was killed is known by name.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform::fs {

inline constexpr std::size_t kProcessNameLetters = 6;

// Whether `name` is `prefix` + process id + "-" + six letters or digits +
// `suffix`; the process id goes to *pid.
inline bool IsProcessName(std::string_view name, std::string_view prefix, std::string_view suffix, long* pid) {
  if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() < prefix.size() + suffix.size())
    return false;
  name.remove_prefix(prefix.size());
  name.remove_suffix(suffix.size());
  std::size_t digits = 0;
  long value = 0;
  while (digits < name.size() && digits < 10 && name[digits] >= '0' && name[digits] <= '9')
    value = value * 10 + (name[digits++] - '0');
  if (digits == 0 || value <= 0 || name.size() != digits + 1 + kProcessNameLetters || name[digits] != '-')
    return false;
  for (char c : name.substr(digits + 1))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  if (pid) *pid = value;
  return true;
}

}  // namespace platform::fs
