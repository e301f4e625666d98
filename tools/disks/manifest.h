// The list of files that the distribution diskettes carry, as the build
// writes it (build/diskettes/manifest.txt, generated from
// tools/disks/CMakeLists.txt).
//
// One record a line, fields separated by tabs, '#' starts a comment line:
//   dir <folder>                                  an installed folder, in order
//   file <name> <folder> <where> <path> <en> <ja> one file
//   tree <name> <folder> <where> <dir> <wildcard> <en> <ja>
//                                                 every matching file of a folder
//   missing <name> <why>                          a file this build cannot make yet
//   menu <installed name> <en title> <ja title>   a Program Manager item
//   associate <extension> <installed name>        a document extension
//   profile <file> <section> <key> <value>        an installed profile entry
//   tool <name> <path>                            a program the layout runs
//   bindir <path>                                 where our own libraries lie
//   capacity <bytes>                              bytes of one diskette (default:
//                                                 a 1.44 MB diskette's 1,457,664)
// <where> is "setup" (disk 1 only, for the installer's own run), "install"
// (installed) or "both".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace disks {

enum class Placement { kSetup, kInstall, kBoth };

inline bool IsInstalled(Placement p) { return p != Placement::kSetup; }
inline bool RunsFromDiskOne(Placement p) { return p != Placement::kInstall; }

struct ManifestEntry {
  std::string name;       // for messages
  std::string dir;        // installed folder ("." or a declared folder)
  Placement placement = Placement::kInstall;
  std::string source;     // the file, or the folder of a tree
  std::string pattern;    // a tree's wildcard; empty for a single file
  std::string descriptionEn;
  std::string descriptionJa;
  bool IsTree() const { return !pattern.empty(); }
};

struct MissingEntry {
  std::string name;
  std::string reason;
};

struct MenuItem {
  std::string program;  // installed name of the program or help file
  std::string titleEn;
  std::string titleJa;
};

struct Association {
  std::string extension;
  std::string program;
};

struct ProfileLine {
  std::string file;
  std::string section;
  std::string key;
  std::string value;
};

struct Manifest {
  std::vector<std::string> dirs;
  std::vector<ManifestEntry> entries;
  std::vector<MissingEntry> missing;
  std::vector<MenuItem> menu;
  std::vector<Association> associations;
  std::vector<ProfileLine> profile;
  std::map<std::string, std::string> tools;
  std::string binDir;
  std::uint64_t capacity = 1457664;
};

// Reads manifest text. On a malformed line returns false and sets `error`
// to a message naming the line number and what is wrong.
bool ParseManifest(std::string_view text, Manifest& manifest, std::string& error);

}  // namespace disks
