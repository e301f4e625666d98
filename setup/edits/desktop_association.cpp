#include "setup/edits/desktop_association.h"

#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/xdg.h"
#include "platform/process/run_program.h"
#include "platform/progman/groups.h"
#include "platform/text/ascii.h"
#include "setup/edits/shipped_mime.h"

namespace setup {

namespace {

namespace fs = platform::fs;
using platform::text::EqualsIgnoringAsciiCase;

constexpr std::string_view kDefaultGroup = "[Default Applications]";

// The value of the attribute whose `key` (blank, name, '=' and the opening
// double quote) comes first in the tag text `tag`; empty when none.
std::string_view Attribute(std::string_view tag, std::string_view key) {
  std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  at += key.size();
  std::size_t end = tag.find('"', at);
  return end == std::string_view::npos ? std::string_view() : tag.substr(at, end - at);
}
constexpr std::string_view kTypeKey = " type=\"";
constexpr std::string_view kPatternKey = " pattern=\"";

}  // namespace

std::string_view ShippedMimeDefinitions() { return kShippedMimeXml; }

std::string MimeTypeForExtension(std::string_view mimeXml, std::string_view extension) {
  std::size_t at = 0;
  while ((at = mimeXml.find("<mime-type", at)) != std::string_view::npos) {
    std::size_t close = mimeXml.find('>', at);
    std::size_t end = mimeXml.find("</mime-type>", at);
    if (close == std::string_view::npos || end == std::string_view::npos) return {};
    std::string_view type = Attribute(mimeXml.substr(at, close - at), kTypeKey);
    std::string_view body = mimeXml.substr(close, end - close);
    for (std::size_t g = 0; (g = body.find("<glob", g)) != std::string_view::npos; ++g) {
      std::string_view pattern = Attribute(body.substr(g, body.find('>', g) - g), kPatternKey);
      if (pattern.size() == extension.size() + 2 && pattern.substr(0, 2) == "*." &&
          EqualsIgnoringAsciiCase(pattern.substr(2), extension) && !type.empty())
        return std::string(type);
    }
    at = end;
  }
  return {};
}

// The text is edited in place: kept whole, with the entry put in at one
// spot, so no line is copied on its own.
std::string WithDefaultApplication(std::string_view mimeapps, std::string_view mimeType,
                                   std::string_view desktopId) {
  std::string entry;
  entry.reserve(mimeType.size() + desktopId.size() + 3);
  entry.append(mimeType).append("=").append(desktopId).append(";\n");
  // Every line ends in a line feed, the last one too.
  std::string out;
  out.reserve(mimeapps.size() + kDefaultGroup.size() + entry.size() + 2);
  out.append(mimeapps);
  if (!out.empty() && out.back() != '\n') out.push_back('\n');
  // The line starting at `start`, without its line feed; `next` is where
  // the following line starts.
  auto lineAt = [&out](std::size_t start, std::size_t& next) {
    std::size_t end = out.find('\n', start);
    next = end + 1;
    return std::string_view(out).substr(start, end - start);
  };
  std::size_t start = 0, next = 0;
  while (start < out.size() && lineAt(start, next) != kDefaultGroup) start = next;
  if (start == out.size()) {
    out.append(kDefaultGroup).append("\n").append(entry);
    return out;
  }
  // The type's line is replaced; else the entry follows the group's last
  // line that is not blank.
  std::size_t insertAt = next;
  for (start = next; start < out.size(); start = next) {
    std::string_view line = lineAt(start, next);
    if (!line.empty() && line.front() == '[') break;
    std::size_t eq = line.find('=');
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    if (eq != std::string_view::npos && key == mimeType) {
      out.replace(start, next - start, entry);
      return out;
    }
    if (!line.empty()) insertAt = next;
  }
  out.insert(insertAt, entry);
  return out;
}

std::string ProgramDesktopId(const SetupScript& script, std::string_view programName) {
  for (const ProgramItem& item : script.programItems) {
    if (!EqualsIgnoringAsciiCase(item.programName, programName)) continue;
    std::string title = item.title;
    if (title.empty()) {
      // Program Manager calls an untitled item after its program.
      title = fs::EntryName(item.programName);
      std::size_t dot = title.rfind('.');
      if (dot != std::string::npos && dot > 0) title.resize(dot);
    }
    return progman::DesktopFileName(script.groupTitle, title);
  }
  return {};
}

void InstallDesktopAssociations(const SetupScript& script) {
  const std::string mimeHome = fs::PathIn(fs::XdgDataHome(), "mime");
  bool installed = false;
  for (const Association& a : script.associations) {
    std::string type = MimeTypeForExtension(ShippedMimeDefinitions(), a.extension);
    if (type.empty()) continue;
    if (!installed) {
      std::string packages = fs::PathIn(mimeHome, "packages");
      if (!fs::MakeDirectories(packages, fs::Target::kAsGiven) ||
          !fs::WriteFileAtomic(fs::PathIn(packages, "quavlet.xml"), ShippedMimeDefinitions(),
                               fs::Target::kAsGiven))
        return;
      platform::process::RunAndWait({"update-mime-database", mimeHome});
      installed = true;
    }
    std::string id = ProgramDesktopId(script, a.programName);
    if (id.empty()) continue;
    const std::string config = fs::XdgConfigHome();
    const std::string list = fs::PathIn(config, "mimeapps.list");
    std::string text;
    // The desktop's own files have exact names: no other case is read for them.
    if (fs::ExistsAsGiven(list) && !fs::ReadFile(list, text)) continue;
    if (fs::MakeDirectories(config, fs::Target::kAsGiven))
      fs::WriteFileAtomic(list, WithDefaultApplication(text, type, id), fs::Target::kAsGiven);
  }
}

}  // namespace setup
