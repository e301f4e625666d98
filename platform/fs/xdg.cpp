#include "platform/fs/xdg.h"

#include <cstdlib>
#include <string_view>

#include "platform/fs/fs.h"

namespace platform::fs {

namespace {

std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value && value[0] == '/') return value;
  return {};
}

std::string EnvOrHome(const char* name, std::string_view belowHome) {
  std::string value = AbsoluteEnv(name);
  return value.empty() ? PathIn(HomeDirectory(), belowHome) : value;
}

}  // namespace

std::string UserDirInText(std::string_view text, std::string_view key, std::string_view home) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.substr(0, key.size()) != key || line.substr(key.size(), 1) != "=") continue;
    std::string_view value = line.substr(key.size() + 1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.remove_suffix(1);
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    if (value.substr(0, 5) == "$HOME") {
      std::string_view rest = value.substr(5);
      if (!rest.empty() && rest.front() != '/') return {};
      while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
      return rest.empty() ? std::string(home) : PathIn(home, rest);
    }
    if (!value.empty() && value.front() == '/') return std::string(value);
    return {};
  }
  return {};
}

std::string XdgConfigHome() { return EnvOrHome("XDG_CONFIG_HOME", ".config"); }
std::string XdgDataHome() { return EnvOrHome("XDG_DATA_HOME", ".local/share"); }
std::string XdgCacheHome() { return EnvOrHome("XDG_CACHE_HOME", ".cache"); }
std::string XdgRuntimeDir() { return AbsoluteEnv("XDG_RUNTIME_DIR"); }

std::string XdgMusicDir() {
  std::string text;
  if (ReadFilePrefix(PathIn(XdgConfigHome(), "user-dirs.dirs"), 65536, text)) {
    std::string music = UserDirInText(text, "XDG_MUSIC_DIR", HomeDirectory());
    if (!music.empty()) return music;
  }
  return PathIn(HomeDirectory(), "Music");
}

}  // namespace platform::fs
