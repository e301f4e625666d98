// Program groups and their items made real as desktop menu entries:
//   $XDG_DATA_HOME/desktop-directories/progman-<group>.directory
//   $XDG_DATA_HOME/applications/progman-<group>-<item>.desktop
//   $XDG_CONFIG_HOME/menus/applications-merged/progman-<group>.menu
// Groups are known by title (ignoring case, like Program Manager's), items
// by title within their group: making one again replaces it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progman {

struct Places {
  std::string dataHome;    // $XDG_DATA_HOME, default ~/.local/share
  std::string configHome;  // $XDG_CONFIG_HOME, default ~/.config
  std::string helpViewer;  // our help viewer program
};

// The places from the environment; the help viewer beside this program.
Places DefaultPlaces();

struct Item {
  std::string title;
  std::string commandLine;  // as it was given
  std::string exec;         // the Exec line written
  std::string icon;         // the Icon value, empty when none
  int iconIndex = 0;
};

struct Group {
  std::string id;  // the file-name part shared by its files
  std::string title;
  std::string groupFile;
  std::vector<Item> items;
};

class ProgramManager {
 public:
  explicit ProgramManager(Places places) : places_(std::move(places)) {}

  // Makes the group (or finds it) and returns its id; nullopt when its
  // files cannot be written (*error says why).
  std::optional<std::string> CreateGroup(std::string_view title, std::string_view groupFile,
                                         std::string* error = nullptr);
  // Adds (or replaces) an item in the group `groupId`.
  bool AddItem(const std::string& groupId, std::string_view commandLine, std::string_view title,
               std::string_view iconPath, int iconIndex, std::string* error = nullptr);

  // The groups made so far, read back from their files, sorted by title.
  std::vector<Group> Groups() const;

  std::string DirectoryFile(const std::string& groupId) const;
  std::string MenuFile(const std::string& groupId) const;
  std::string DesktopFile(const std::string& groupId, std::string_view itemTitle) const;

 private:
  Places places_;
};

// The file name (desktop id) of the menu entry for the item `itemTitle` of
// the group `groupTitle`.
std::string DesktopFileName(std::string_view groupTitle, std::string_view itemTitle);

// The id of a group or item title: a readable part from its letters and
// digits and a hash of the whole (case ignored), e.g. "music-tools-1a2b3c4d".
std::string TitleId(std::string_view title);

}  // namespace progman
