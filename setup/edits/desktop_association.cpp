#include "setup/edits/desktop_association.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/xdg.h"
#include "platform/progman/groups.h"
#include "platform/text/ascii.h"
#include "setup/edits/shipped_mime.h"

extern char** environ;

namespace setup {

namespace {

namespace fs = platform::fs;
using platform::text::EqualsIgnoringAsciiCase;

constexpr std::string_view kDefaultGroup = "[Default Applications]";

// The value of attribute `name` in the tag text `tag` (double quotes).
std::string Attribute(std::string_view tag, std::string_view name) {
  std::string key = " " + std::string(name) + "=\"";
  std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  at += key.size();
  std::size_t end = tag.find('"', at);
  return end == std::string_view::npos ? std::string() : std::string(tag.substr(at, end - at));
}

// Runs a program with its arguments (no shell) and waits for it.
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string_view ShippedMimeDefinitions() { return kShippedMimeXml; }

std::string MimeTypeForExtension(std::string_view mimeXml, std::string_view extension) {
  std::size_t at = 0;
  while ((at = mimeXml.find("<mime-type", at)) != std::string_view::npos) {
    std::size_t close = mimeXml.find('>', at);
    std::size_t end = mimeXml.find("</mime-type>", at);
    if (close == std::string_view::npos || end == std::string_view::npos) return {};
    std::string type = Attribute(mimeXml.substr(at, close - at), "type");
    std::string_view body = mimeXml.substr(close, end - close);
    for (std::size_t g = 0; (g = body.find("<glob", g)) != std::string_view::npos; ++g) {
      std::string pattern = Attribute(body.substr(g, body.find('>', g) - g), "pattern");
      if (pattern.size() == extension.size() + 2 && pattern.compare(0, 2, "*.") == 0 &&
          EqualsIgnoringAsciiCase(std::string_view(pattern).substr(2), extension) && !type.empty())
        return type;
    }
    at = end;
  }
  return {};
}

std::string WithDefaultApplication(std::string_view mimeapps, std::string_view mimeType,
                                   std::string_view desktopId) {
  const std::string entry = std::string(mimeType) + "=" + std::string(desktopId) + ";";
  std::vector<std::string> lines;
  while (!mimeapps.empty()) {
    std::size_t end = mimeapps.find('\n');
    lines.emplace_back(mimeapps.substr(0, end));
    mimeapps = end == std::string_view::npos ? std::string_view() : mimeapps.substr(end + 1);
  }
  std::size_t group = 0;
  while (group < lines.size() && lines[group] != kDefaultGroup) ++group;
  if (group == lines.size()) {
    lines.emplace_back(kDefaultGroup);
    lines.push_back(entry);
  } else {
    // The type's line is replaced; else the entry follows the group's last
    // line that is not blank.
    std::size_t last = group, i = group + 1;
    bool replaced = false;
    for (; i < lines.size() && (lines[i].empty() || lines[i].front() != '['); ++i) {
      std::string_view key = std::string_view(lines[i]).substr(0, lines[i].find('='));
      while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
      if (lines[i].find('=') != std::string::npos && key == mimeType) {
        lines[i] = entry;
        replaced = true;
        break;
      }
      if (!lines[i].empty()) last = i;
    }
    if (!replaced) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1), entry);
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

std::string ProgramDesktopId(const SetupScript& script, std::string_view programName) {
  for (const ProgramItem& item : script.programItems) {
    if (!EqualsIgnoringAsciiCase(item.programName, programName)) continue;
    std::string title = item.title;
    if (title.empty()) {
      // Program Manager calls an untitled item after its program.
      title = fs::BaseName(item.programName);
      std::size_t dot = title.rfind('.');
      if (dot != std::string::npos && dot > 0) title.resize(dot);
    }
    return progman::DesktopFileName(script.groupTitle, title);
  }
  return {};
}

void InstallDesktopAssociations(const SetupScript& script) {
  const std::string mimeHome = fs::Join(fs::XdgDataHome(), "mime");
  bool installed = false;
  for (const Association& a : script.associations) {
    std::string type = MimeTypeForExtension(ShippedMimeDefinitions(), a.extension);
    if (type.empty()) continue;
    if (!installed) {
      std::string packages = fs::Join(mimeHome, "packages");
      if (!fs::MakeDirectories(packages) ||
          !fs::WriteFileAtomic(fs::Join(packages, "quavlet.xml"), ShippedMimeDefinitions()))
        return;
      Run({"update-mime-database", mimeHome});
      installed = true;
    }
    std::string id = ProgramDesktopId(script, a.programName);
    if (id.empty()) continue;
    const std::string config = fs::XdgConfigHome();
    const std::string list = fs::Join(config, "mimeapps.list");
    std::string text;
    if (fs::Exists(list) && !fs::ReadFile(list, text)) continue;
    if (fs::MakeDirectories(config)) fs::WriteFileAtomic(list, WithDefaultApplication(text, type, id));
  }
}

}  // namespace setup
