#include "platform/progman/groups.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/fs/fs.h"
#include "platform/fs/xdg.h"
#include "platform/progman/document_types.h"
#include "platform/progman/desktop.h"
#include "platform/progman/launcher.h"
#include "platform/process/run_program.h"

namespace progman {
namespace {

constexpr std::string_view kPrefix = "progman-";

// Returns false in every case, so a caller can set the message and leave in one statement; a null
// `error` drops the message.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool WriteEntry(const std::string& path, const std::string& text, std::string* error) {
  int number = 0;
  if (!platform::fs::MakeDirectories(platform::fs::FolderOf(path), platform::fs::Target::kAsFound, &number) ||
      !platform::fs::WriteFileAtomic(path, text, platform::fs::Target::kAsFound, &number))
    return Fail(error, path + ": cannot be written (error " + std::to_string(number) + ")");
  return true;
}

// Escaping keeps a value with line breaks on its one line, so it cannot start another key.
std::string Line(std::string_view key, std::string_view value) {
  return std::string(key) + "=" + EscapeValue(value) + "\n";
}

// CreateGroup's menu and AddItem's Categories must spell this alike, or the submenu stays empty.
std::string Category(const std::string& groupId) { return "X-Progman-" + groupId; }

// Rebuilds the folder's cache of which entries open which MIME types
// (mimeinfo.cache), which "Open With" lists are made from: the whole
// folder, so an entry replaced without its types leaves the cache too.
// Without desktop-file-utils the entries stay as written (the default
// application in mimeapps.list still opens documents); the lists then miss
// them until the cache is rebuilt, and standard error says so once.
void UpdateDesktopDatabase(const std::string& folder) {
  static bool told = false;
  platform::process::RunResult run = platform::process::RunAndWait({"update-desktop-database", folder});
  if (!run.started && !told) {
    told = true;
    std::fprintf(stderr,
                 "progman: update-desktop-database (desktop-file-utils) cannot be run; "
                 "\"Open With\" lists will not offer the new entries of %s\n",
                 folder.c_str());
  }
}

}  // namespace

Places DefaultPlaces() {
  Places p;
  p.dataHome = platform::fs::XdgDataHome();
  p.configHome = platform::fs::XdgConfigHome();
  p.helpViewer = platform::fs::PathIn(platform::fs::ExecutableDirectory(), "winhelp");
  return p;
}

// "Music  Tools!" gets the readable part "music-tools": a run of other characters gives one dash,
// and dashes at the end are cut. That part stops at 32 characters, but the hash runs over every
// byte, so long titles with a common beginning still differ. A title without ASCII letters or
// digits uses "group".
std::string TitleId(std::string_view title) {
  std::string slug;
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : title) {
    unsigned char lower = static_cast<unsigned char>(std::tolower(c));
    hash = (hash ^ lower) * 16777619u;
    if (std::isalnum(lower) && lower < 0x80) {
      if (slug.size() < 32) slug.push_back(static_cast<char>(lower));
    } else if (!slug.empty() && slug.back() != '-' && slug.size() < 32) {
      slug.push_back('-');
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  // Eight hex digits and the terminating null.
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", hash);
  return (slug.empty() ? std::string("group") : slug) + "-" + hex;
}

std::string ProgramManager::DirectoryFile(const std::string& groupId) const {
  return places_.dataHome + "/desktop-directories/" + std::string(kPrefix) + groupId + ".directory";
}

std::string ProgramManager::MenuFile(const std::string& groupId) const {
  return places_.configHome + "/menus/applications-merged/" + std::string(kPrefix) + groupId +
         ".menu";
}

std::string DesktopFileName(std::string_view groupTitle, std::string_view itemTitle) {
  return std::string(kPrefix) + TitleId(groupTitle) + "-" + TitleId(itemTitle) + ".desktop";
}

// With an id from CreateGroup, the file name is the one DesktopFileName gives for the two titles,
// so both must change together.
std::string ProgramManager::DesktopFile(const std::string& groupId,
                                        std::string_view itemTitle) const {
  return places_.dataHome + "/applications/" + std::string(kPrefix) + groupId + "-" +
         TitleId(itemTitle) + ".desktop";
}

std::optional<std::string> ProgramManager::CreateGroup(std::string_view title,
                                                       std::string_view groupFile,
                                                       std::string* error) {
  if (title.empty()) {
    Fail(error, "a group needs a title");
    return std::nullopt;
  }
  std::string id = TitleId(title);
  std::string directory = "[Desktop Entry]\nType=Directory\n" + Line("Name", title) +
                          "Icon=folder\n" + Line("X-Progman-GroupFile", groupFile);
  // The id holds only lower-case ASCII letters, digits and dashes, so it goes into the XML without
  // escaping. The inner menu takes in the entries that carry the group's category.
  std::string menu =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
      "<Menu>\n"
      "  <Name>Applications</Name>\n"
      "  <Menu>\n"
      "    <Name>" + std::string(kPrefix) + id + "</Name>\n"
      "    <Directory>" + std::string(kPrefix) + id + ".directory</Directory>\n"
      "    <Include>\n"
      "      <Category>" + Category(id) + "</Category>\n"
      "    </Include>\n"
      "  </Menu>\n"
      "</Menu>\n";
  if (!WriteEntry(DirectoryFile(id), directory, error) || !WriteEntry(MenuFile(id), menu, error))
    return std::nullopt;
  return id;
}

bool ProgramManager::AddItem(const std::string& groupId, std::string_view commandLine,
                             std::string_view title, std::string_view iconPath, int iconIndex,
                             std::string* error) {
  if (!platform::fs::IsFile(DirectoryFile(groupId))) return Fail(error, "no such group");
  std::optional<Launch> launch = MakeLaunch(commandLine, places_.helpViewer);
  if (!launch) return Fail(error, "the command line names no program");
  std::string name(title);
  if (name.empty()) {
    // Untitled items are called after their program (or help file).
    name = platform::fs::EntryName(launch->argv.size() > 1 && launch->help ? launch->argv[1]
                                                                          : launch->argv[0]);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
  }
  std::string icon = IconFor(iconPath);
  if (icon.empty() && launch->help) icon = "help-browser";

  // A program that WIN.INI associates with documents opens the one it is
  // given, and says which kinds it opens.
  std::vector<std::string> types;
  if (!launch->help) types = AssociatedMimeTypes(launch->argv[0], places_.dataHome);
  std::string exec = ExecLine(launch->argv);
  if (!types.empty()) exec += " %f";
  std::string text = "[Desktop Entry]\nType=Application\n" + Line("Name", name) + Line("Exec", exec);
  if (!launch->workingDirectory.empty()) text += Line("Path", launch->workingDirectory);
  if (!icon.empty()) text += Line("Icon", icon);
  if (!types.empty()) {
    std::string list;
    for (const std::string& type : types) list += type + ";";
    text += Line("MimeType", list);
  }
  text += "Terminal=false\n";
  text += "Categories=" + Category(groupId) + ";\n";
  text += Line("X-Progman-Group", groupId);
  text += Line("X-Progman-CommandLine", commandLine);
  text += "X-Progman-IconIndex=" + std::to_string(iconIndex) + "\n";
  if (!WriteEntry(DesktopFile(groupId, name), text, error)) return false;
  UpdateDesktopDatabase(platform::fs::FolderOf(DesktopFile(groupId, name)));
  return true;
}

// Groups are collected first because each item is then attached to one already in the list. Files
// that cannot be read are passed over.
std::vector<Group> ProgramManager::Groups() const {
  std::vector<Group> groups;
  std::string dirs = places_.dataHome + "/desktop-directories";
  for (const auto& entry : platform::fs::ListDirectory(dirs, "progman-*.directory")) {
    std::string name = entry.name;
    if (name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    std::string text;
    if (!platform::fs::ReadFilePrefix(dirs + "/" + name, 65536, text)) continue;
    auto keys = ReadDesktopEntry(text);
    Group g;
    // Cuts off both ends: "progman-music-1a2b3c4d.directory" has 32 characters, and 32 - 8 - 10
    // leaves the 14 of "music-1a2b3c4d".
    g.id = name.substr(kPrefix.size(), name.size() - kPrefix.size() - std::string(".directory").size());
    // A key the file lacks reads as an empty string, because operator[] adds it.
    g.title = keys["Name"];
    g.groupFile = keys["X-Progman-GroupFile"];
    groups.push_back(std::move(g));
  }
  std::string apps = places_.dataHome + "/applications";
  for (const auto& entry : platform::fs::ListDirectory(apps, "progman-*.desktop")) {
    std::string text;
    if (!platform::fs::ReadFilePrefix(apps + "/" + entry.name, 65536, text)) continue;
    auto keys = ReadDesktopEntry(text);
    auto g = std::find_if(groups.begin(), groups.end(),
                          [&](const Group& x) { return x.id == keys["X-Progman-Group"]; });
    // An item whose group has no .directory file in the list is left out.
    if (g == groups.end()) continue;
    Item item;
    item.title = keys["Name"];
    item.commandLine = keys["X-Progman-CommandLine"];
    item.exec = keys["Exec"];
    item.icon = keys["Icon"];
    // A missing or non-numeric index gives 0.
    item.iconIndex = std::atoi(keys["X-Progman-IconIndex"].c_str());
    g->items.push_back(std::move(item));
  }
  // Titles compare byte by byte, so "Zebra" sorts before "apple".
  std::sort(groups.begin(), groups.end(),
            [](const Group& a, const Group& b) { return a.title < b.title; });
  for (auto& g : groups)
    std::sort(g.items.begin(), g.items.end(),
              [](const Item& a, const Item& b) { return a.title < b.title; });
  return groups;
}

}  // namespace progman
