#include "tools/phrasegen/tests/shipped_layout.h"

#include <cstdlib>
#include <sstream>

#include "platform/fs/fs.h"

namespace phrasecheck {
namespace fs = platform::fs;

namespace {

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

}  // namespace

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

ShippedLayout ResolveShippedLayout() {
  ShippedLayout layout;
  const char* bin = std::getenv("QUAVLET_BIN_DIR");
  layout.programDir = bin ? bin : "";
  // The settings as shipped, read as a composer started in the bin folder
  // reads them the first time (the copy there is the composer's own once
  // it has run: it writes its settings back, resolved).
  std::string text;
  fs::ReadFile(QUAVLET_SHIPPED_SETTINGS, text);
  std::istringstream in(text);
  std::string line;
  std::string section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = Lower(line.substr(1, line.size() - 2));
      continue;
    }
    const auto eq = line.find('=');
    if (section == "settings" && eq != std::string::npos) {
      layout.settings[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    }
  }
  const auto get = [&](const char* key) {
    const auto it = layout.settings.find(key);
    return it == layout.settings.end() ? std::string() : it->second;
  };
  const std::string home = get("HomePath");
  layout.home = home.empty() ? layout.programDir
                : fs::IsAbsolute(home) ? home
                                       : fs::PathIn(layout.programDir, home);
  const auto fromHome = [&](const std::string& p) {
    return fs::IsAbsolute(p) ? p : fs::PathIn(layout.home, p);
  };
  layout.data = fromHome(get("DataPath"));
  layout.reset = get("ModuleInit").empty() ? "" : fromHome(get("ModuleInit"));
  layout.documents = fs::PathIn(layout.home, "qvldata");
  return layout;
}

std::map<std::string, std::string> PhraseFiles(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const fs::DirEntry& entry : fs::ListDirectory(dir, "*.mid")) {
    if (!entry.isDirectory) files[entry.name] = fs::PathIn(dir, entry.name);
  }
  return files;
}

}  // namespace phrasecheck
