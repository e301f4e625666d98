#include "composer/core/common/paths.h"

#include <cstddef>

#include "platform/text/ascii.h"
#include "platform/text/text.h"

namespace composer::core {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

using platform::text::AsciiUpper;

std::string_view FileNameView(std::string_view path) {
  std::size_t n = path.size();
  while (n > 0 && !IsSeparator(path[n - 1])) --n;
  return path.substr(n);
}

}  // namespace

std::string JoinPath(std::string_view directory, std::string_view name) {
  // Room for the whole path at once, so that it is allocated once.
  std::string out;
  out.reserve(directory.size() + 1 + name.size());
  out.assign(directory);
  if (out.empty() || !IsSeparator(out.back())) out.push_back('/');
  out.append(name);
  return out;
}

std::string ParentPath(std::string_view path) {
  std::size_t n = path.size();
  while (n > 0 && !IsSeparator(path[n - 1])) --n;
  if (n == 0) return {};
  if (n == 1) return std::string(path.substr(0, 1));
  return std::string(path.substr(0, n - 1));
}

std::string FileNamePart(std::string_view path) { return LowerCase(FileNameView(path)); }

std::string BaseName(std::string_view path) { return StripExtension(FileNameView(path)); }

std::string StripExtension(std::string_view name) {
  return std::string(name.substr(0, name.find('.')));
}

std::string NameCase(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  if (platform::text::Utf8Length(stem) < 3) return std::string(name);
  std::size_t third = platform::text::Utf8PrefixLength(name, 2);
  std::size_t rest = platform::text::Utf8PrefixLength(name, 3);
  std::string out = LowerCase(name.substr(0, third));
  for (std::size_t i = third; i < rest; ++i) out.push_back(AsciiUpper(name[i]));
  out += LowerCase(name.substr(rest));
  return out;
}

std::string ListName(std::string_view path) { return NameCase(FileNameView(path)); }

std::string DisplayName(std::string_view path) {
  return NameCase(StripExtension(FileNameView(path)));
}

std::string TrimAtNul(std::string_view text) {
  return std::string(text.substr(0, text.find('\0')));
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string LowerCase(std::string_view text) { return platform::text::AsciiLower(text); }

}  // namespace composer::core
