#include "platform/progman/document_types.h"

#include <cstdlib>

#include "platform/fs/fs.h"
#include "platform/progman/association.h"
#include "platform/progman/launcher.h"
#include "platform/profile/profile.h"
#include "platform/text/ascii.h"

namespace progman {

namespace {

namespace fs = platform::fs;
using platform::text::EqualsIgnoringAsciiCase;

std::vector<std::string> MimeFolders(const std::string& dataHome) {
  std::vector<std::string> folders{fs::PathIn(dataHome, "mime")};
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string_view list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    std::size_t colon = list.find(':');
    std::string_view dir = list.substr(0, colon);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    if (!dir.empty() && dir.front() == '/') folders.push_back(fs::PathIn(dir, "mime"));
  }
  return folders;
}

}  // namespace

std::vector<std::string> AssociatedExtensions(const std::string& program) {
  std::vector<std::string> extensions;
  const std::string winIni = fs::PathIn(platform::profile::WindowsDirectory(), "win.ini");
  const std::string wanted = ResolveProgram(program);
  for (const std::string& key : platform::profile::GetPrivateProfileKeys("Extensions", winIni)) {
    std::string value = platform::profile::GetPrivateProfileString("Extensions", key, "", 4096, winIni);
    std::optional<Association> association = ReadAssociation(value);
    if (association && ResolveProgram(association->program) == wanted) extensions.push_back(key);
  }
  return extensions;
}

std::string MimeTypeInGlobs(std::string_view globs2, std::string_view extension) {
  while (!globs2.empty()) {
    std::size_t end = globs2.find('\n');
    std::string_view line = globs2.substr(0, end);
    globs2 = end == std::string_view::npos ? std::string_view() : globs2.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    std::size_t first = line.find(':');
    // A missing first colon is carried on as npos, so one test below covers both.
    // "50:text/x-foo:*.foo:cs" has its colons at 2 and 13, giving the type text/x-foo and, with
    // the flags cut off, the glob *.foo.
    std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    std::string_view type = line.substr(first + 1, second - first - 1);
    std::string_view glob = line.substr(second + 1);
    glob = glob.substr(0, glob.find(':'));
    if (glob.size() == extension.size() + 2 && glob.substr(0, 2) == "*." &&
        EqualsIgnoringAsciiCase(glob.substr(2), extension) && !type.empty())
      return std::string(type);
  }
  return {};
}

std::vector<std::string> AssociatedMimeTypes(const std::string& program, const std::string& dataHome) {
  std::vector<std::string> types;
  for (const std::string& extension : AssociatedExtensions(program)) {
    for (const std::string& folder : MimeFolders(dataHome)) {
      std::string globs;
      if (!fs::ReadFilePrefix(fs::PathIn(folder, "globs2"), 1 << 22, globs)) continue;
      std::string type = MimeTypeInGlobs(globs, extension);
      if (type.empty()) continue;
      bool known = false;
      for (const std::string& t : types) known = known || t == type;
      if (!known) types.push_back(type);
      break;
    }
  }
  return types;
}

}  // namespace progman
