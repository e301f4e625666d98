#include "setup/checksums/expanded_sums.h"

#include "platform/text/ascii.h"

namespace setup {
namespace {

constexpr std::size_t kDigits = 64;

bool IsLowerHex(std::string_view s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

std::optional<std::string> FormatExpandedSums(const std::vector<ExpandedSum>& sums) {
  std::string text;
  for (const ExpandedSum& s : sums) {
    if (s.sha256.size() != kDigits || !IsLowerHex(s.sha256)) return std::nullopt;
    if (s.path.empty() || s.path.find_first_of("\n\r\\") != std::string::npos) return std::nullopt;
    text.append(s.sha256).append("  ").append(s.path).push_back('\n');
  }
  return text;
}

std::string ExpandedSumKey(std::string_view dir, std::string_view targetName) {
  std::string key;
  // "." and "./" parts name the folder itself.
  while (!dir.empty()) {
    std::size_t end = dir.find_first_of("\\/");
    std::string_view part = dir.substr(0, end);
    dir = end == std::string_view::npos ? std::string_view() : dir.substr(end + 1);
    if (part.empty() || part == ".") continue;
    key.append(part).push_back('/');
  }
  key.append(targetName);
  return key;
}

ExpandedSums ExpandedSums::Parse(std::string_view text) {
  ExpandedSums sums;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() < kDigits + 3 || line[kDigits] != ' ' || (line[kDigits + 1] != ' ' && line[kDigits + 1] != '*'))
      continue;
    std::string digest = platform::text::AsciiLower(line.substr(0, kDigits));
    if (!IsLowerHex(digest)) continue;
    sums.byPath_.emplace(platform::text::AsciiLower(line.substr(kDigits + 2)), std::move(digest));
  }
  return sums;
}

const std::string* ExpandedSums::Find(std::string_view path) const {
  auto it = byPath_.find(platform::text::AsciiLower(path));
  return it == byPath_.end() ? nullptr : &it->second;
}

}  // namespace setup
