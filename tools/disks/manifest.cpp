/*
 * Turns manifest text into a filled Manifest in one pass over its lines. Each line is cut at its
 * tabs into a field vector, the first field picks the kind of record, and the number of fields is
 * checked before anything is stored. Folders must come before the files that name them, since a
 * file's folder is looked up among those read so far. The first bad line ends the parse, and the
 * manifest then still holds the records read before it.
 */
#include "tools/disks/manifest.h"

#include <algorithm>

namespace disks {
namespace {

// The tab-separated fields of `line` into `fields`. One vector serves
// every line of a manifest, so its strings keep their room from line to
// line.
void SplitTabs(std::string_view line, std::vector<std::string>& fields) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    // With no tab left, npos as the length takes the rest of the line. A trailing tab therefore
    // yields one more, empty field: "menu\ta\tb\t" gives four fields, the last one empty.
    std::string_view field = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
    if (count == fields.size()) {
      fields.emplace_back(field);
    } else {
      fields[count].assign(field);
    }
    ++count;
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  // Drops what a longer line before this one left behind, so that fields.size() is the exact count
  // the caller tests.
  fields.resize(count);
}

// The words must match exactly, case included. An unknown word leaves `p` as it was.
bool ParsePlacement(const std::string& text, Placement& p) {
  if (text == "setup") {
    p = Placement::kSetup;
  } else if (text == "install") {
    p = Placement::kInstall;
  } else if (text == "both") {
    p = Placement::kBoth;
  } else {
    return false;
  }
  return true;
}

// A folder or file name the installer would accept below its destination:
// relative, no "..", no empty component.
bool IsPlainRelative(std::string_view path, bool allowDot) {
  if (path.empty()) return false;
  if (path == ".") return allowDot;
  std::size_t start = 0;
  // The `<=` lets a path that ends in '/' come round once more with an empty component, which is
  // refused: for "help/" the second round starts at 5, the size of the path.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // '/' is the only separator allowed, so a backslash or a drive such as "C:" makes the whole
    // path unacceptable.
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos ||
        part.find(':') != std::string_view::npos)
      return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace

bool ParseManifest(std::string_view text, Manifest& manifest, std::string& error) {
  // Starting afresh also brings back the default capacity, which stays unless a capacity line
  // replaces it.
  manifest = Manifest{};
  int number = 0;
  std::size_t start = 0;
  std::vector<std::string> f;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    start = end == std::string_view::npos ? text.size() : end + 1;
    ++number;
    // The '\r' goes before the test for an empty line, so a blank line with a CRLF ending is
    // skipped too. Skipped lines are already counted, which keeps the number in a message equal to
    // the line's place in the text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    SplitTabs(line, f);
    auto fail = [&](std::string_view what) {
      error = "manifest line " + std::to_string(number) + ": " + std::string(what);
      return false;
    };
    auto want = [&](std::size_t n) { return f.size() == n; };
    const std::string& kind = f[0];
    if (kind == "dir") {
      if (!want(2)) return fail("a dir line has one field");
      if (!IsPlainRelative(f[1], true)) return fail("folder '" + f[1] + "' is not a relative path");
      if (std::find(manifest.dirs.begin(), manifest.dirs.end(), f[1]) != manifest.dirs.end())
        return fail("folder '" + f[1] + "' declared twice");
      manifest.dirs.push_back(f[1]);
    } else if (kind == "file" || kind == "tree") {
      bool tree = kind == "tree";
      // These counts include the record word itself in f[0].
      if (!want(tree ? 8 : 7)) return fail(kind + " line has the wrong number of fields");
      ManifestEntry e;
      e.name = f[1];
      e.dir = f[2];
      if (!ParsePlacement(f[3], e.placement)) return fail("unknown placement '" + f[3] + "'");
      e.source = f[4];
      if (tree) {
        e.pattern = f[5];
        // An empty wildcard would make IsTree() false, and the folder would then be taken for a
        // single file.
        if (e.pattern.empty()) return fail("a tree needs a wildcard");
      }
      // A tree's wildcard takes field 5 and moves both descriptions up by one.
      e.descriptionEn = f[tree ? 6 : 5];
      e.descriptionJa = f[tree ? 7 : 6];
      if (e.name.empty() || e.source.empty()) return fail("a file needs a name and a path");
      if (std::find(manifest.dirs.begin(), manifest.dirs.end(), e.dir) == manifest.dirs.end())
        return fail("folder '" + e.dir + "' is not declared by a dir line before it");
      if (e.placement != Placement::kInstall && e.dir != ".")
        return fail("a file for disk 1's own run lies in the program folder");
      manifest.entries.push_back(std::move(e));
    } else if (kind == "missing") {
      if (!want(3)) return fail("a missing line has two fields");
      manifest.missing.push_back({f[1], f[2]});
    } else if (kind == "menu") {
      if (!want(4) || f[1].empty()) return fail("a menu line has a program and two titles");
      manifest.menu.push_back({f[1], f[2], f[3]});
    } else if (kind == "associate") {
      if (!want(3) || f[1].empty() || f[2].empty())
        return fail("an associate line has an extension and a program");
      manifest.associations.push_back({f[1], f[2]});
    } else if (kind == "profile") {
      if (!want(5) || f[1].empty() || f[2].empty() || f[3].empty())
        return fail("a profile line has a file, a section, a key and a value");
      if (!IsPlainRelative(f[1], false)) return fail("profile file '" + f[1] + "' is not relative");
      manifest.profile.push_back({f[1], f[2], f[3], f[4]});
    } else if (kind == "tool") {
      if (!want(3) || f[1].empty()) return fail("a tool line has a name and a path");
      // A second line for the same tool replaces the first path.
      manifest.tools[f[1]] = f[2];
    } else if (kind == "capacity") {
      // At most twelve digits and at least one, so std::stoull cannot throw: 999,999,999,999 is
      // far below the 64-bit limit.
      if (!want(2) || f[1].empty() || f[1].size() > 12 ||
          f[1].find_first_not_of("0123456789") != std::string::npos)
        return fail("a capacity line has a number of bytes");
      manifest.capacity = std::stoull(f[1]);
      if (manifest.capacity < 64 * 1024) return fail("a diskette of less than 64 KB");
    } else if (kind == "bindir") {
      if (!want(2)) return fail("a bindir line has one field");
      manifest.binDir = f[1];
    } else {
      return fail("unknown record '" + kind + "'");
    }
  }
  // Tested after the loop so that a text without any dir line fails too. A folder's position in
  // `dirs` becomes its number in the setup script, so the program folder is number 0.
  if (manifest.dirs.empty() || manifest.dirs.front() != ".") {
    error = "manifest: the first folder must be the program folder \".\"";
    return false;
  }
  return true;
}

}  // namespace disks
