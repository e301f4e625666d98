/*
 * Writes the installer's script for one language from the plan and checks it by reading it back.
 * BuildFileLines turns placed pieces into file lines, WriteScript sets them among the other
 * sections as UTF-8 text, and EncodeScript gives that text its final bytes. VerifyScript then
 * takes those bytes through the installer's own parser and matches the file lines against the
 * pieces. Folder and disk numbers tie the sections together: folders count from 0 in manifest
 * order, disks from 1 as in Plan::diskOf.
 */
#include "tools/disks/script_writer.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/fs/fs.h"
#include "platform/text/text.h"
#include "setup/script/setup_script.h"

namespace disks {
namespace {

// The words of each language's script.
struct Words {
  const char* header;
  const char* setupAppName;
  const char* diskLabel;  // followed by the disk's number
  const char* groupTitle;
};

const Words kEnglish = {
    "; Setup script for the English interface. Written with the diskettes from the\n"
    "; build's file list (tools/disks/CMakeLists.txt); edit that list, not this file.\n",
    "Quavlet Setup", "Quavlet Disk ", "Quavlet"};
const Words kJapanese = {
    "; 日本語版のセットアップスクリプト。ディスクと一緒にビルドのファイル一覧\n"
    "; (tools/disks/CMakeLists.txt) から作られます。直すときはその一覧を直してください。\n",
    "Quavlet セットアップ", "Quavlet ディスク ", "Quavlet"};

const Words& WordsOf(Language language) {
  return language == Language::kJapanese ? kJapanese : kEnglish;
}

const std::string& Description(const Piece& p, Language language) {
  return language == Language::kJapanese ? p.descriptionJa : p.descriptionEn;
}

// The folder must be in the manifest. For an unknown one the result is dirs.size(), a number that
// the [Dirs] section does not define.
int DirNumber(const Manifest& m, const std::string& dir) {
  auto it = std::find(m.dirs.begin(), m.dirs.end(), dir);
  return static_cast<int>(it - m.dirs.begin());
}

// Counts from the first dot, as ExtensionTable::PackedName does, so "a.so.1" has the extension
// "so.1".
std::string Extension(const std::string& name) {
  std::size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The space the installed files take, in KB (4 KB blocks), as the
// installer's 16-bit field holds it.
std::uint16_t SpaceNeededKb(const ScriptInput& input) {
  std::uint64_t kb = 0;
  for (const Piece& p : *input.pieces) {
    // Rounds each file up to whole blocks: 5000 bytes make (5000 + 4095) / 4096 = 2 blocks, so 8
    // KB. The installed size is used and not the compressed one.
    if (IsInstalled(p.placement)) kb += (p.installedSize + 4095) / 4096 * 4;
  }
  // A larger sum is held at 65535 instead of wrapping round to a small number.
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(kb, 0xFFFF));
}

// Tells whether a menu item or an association has a program to point at, since the manifest can
// name files that were left off the diskettes.
bool IsPlacedAndInstalled(const ScriptInput& input, const std::string& installName) {
  for (const Piece& p : *input.pieces) {
    if (IsInstalled(p.placement) && p.installName == installName) return true;
  }
  return false;
}

}  // namespace

const char* ScriptFileName(Language language) {
  return language == Language::kJapanese ? "SETUP.INF" : "SETUPE.INF";
}

bool BuildFileLines(const ScriptInput& input, Language language, std::vector<FileLine>& lines,
                    std::string& error) {
  const std::vector<Piece>& pieces = *input.pieces;
  const Plan& plan = *input.plan;
  lines.clear();
  std::size_t installed = 0;
  for (const Piece& p : pieces) installed += IsInstalled(p.placement) ? 1 : 0;
  // Wildcards are used only when one line per file would exceed the installer's limit.
  bool share = installed > setup::kMaxFiles;

  // With sharing: a wildcard per (entry, disk, folder, extension) group of
  // two or more files, unless another file of that disk and folder would
  // match it too.
  using Key = std::tuple<std::string, int, std::string, std::string>;
  std::map<Key, int> groupSize;
  if (share) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      if (!IsInstalled(p.placement)) continue;
      // Grouped by the extension on the disk, so the compressed and uncompressed files of one
      // entry are counted apart, for example under "hl_" and "hlp".
      ++groupSize[{p.name, plan.diskOf[i], p.dir, Extension(p.diskName)}];
    }
  }
  auto wildcardFor = [&](std::size_t i) -> std::string {
    const Piece& p = pieces[i];
    std::string ext = Extension(p.diskName);
    // An empty result means that the piece gets a line with its own name. If "a.hl_" and "b.hl_"
    // of one entry lie on disk 2 and "c.hl_" on disk 3, the first two share "*.hl_" while the
    // third, alone in its group, is named in full.
    if (!share || ext.empty() || groupSize[{p.name, plan.diskOf[i], p.dir, ext}] < 2) return {};
    std::string wildcard = "*." + ext;
    for (std::size_t j = 0; j < pieces.size(); ++j) {
      // Pieces for setup only are compared as well, since a wildcard matching one of them would
      // install it.
      const Piece& q = pieces[j];
      if (q.name != p.name && plan.diskOf[j] == plan.diskOf[i] && q.dir == p.dir &&
          platform::fs::MatchesPattern(q.diskName, wildcard))
        return {};
    }
    return wildcard;
  };

  // Marks the groups whose wildcard line is already out: the first member writes it and the others
  // are passed over.
  std::map<Key, bool> written;
  for (std::size_t disk = 0; disk < plan.disks.size(); ++disk) {
    for (std::size_t i : plan.disks[disk]) {
      const Piece& p = pieces[i];
      if (!IsInstalled(p.placement)) continue;
      FileLine line{Description(p, language), p.diskName, DirNumber(*input.manifest, p.dir),
                    static_cast<int>(disk) + 1};
      std::string wildcard = wildcardFor(i);
      if (!wildcard.empty()) {
        Key key{p.name, line.disk, p.dir, Extension(p.diskName)};
        if (written[key]) continue;
        written[key] = true;
        line.diskName = wildcard;
      }
      lines.push_back(std::move(line));
    }
  }
  // Sharing may not save enough lines, so the limit is tested again on the final count.
  if (lines.size() > setup::kMaxFiles) {
    error = "the setup script would need " + std::to_string(lines.size()) +
            " file lines, more than the installer's " + std::to_string(setup::kMaxFiles);
    return false;
  }
  return true;
}

bool WriteScript(const ScriptInput& input, Language language, std::string& text,
                 std::string& error) {
  const Manifest& m = *input.manifest;
  const Words& w = WordsOf(language);
  bool japanese = language == Language::kJapanese;
  std::vector<FileLine> files;
  if (!BuildFileLines(input, language, files, error)) return false;
  std::size_t fileCount = 0;
  // Counts files and not file lines, as one wildcard line can copy several.
  for (const Piece& p : *input.pieces) fileCount += IsInstalled(p.placement) ? 1 : 0;

  std::string s = w.header;
  s += "[Application]\n";
  s += "SetupAppName=" + std::string(w.setupAppName) + "\n";
  s += "AppName=Quavlet\n";
  // The installer reads a leading drive as the user's home folder.
  s += "DefDir=C:\\quavlet\n";
  s += "SpaceNeeded=" + std::to_string(SpaceNeededKb(input)) + "\n";
  s += "TotalFilesCount=" + std::to_string(fileCount) + "\n";
  s += "DefPMGroup=quavlet.grp, " + std::string(w.groupTitle) + "\n";
  s += "PatchProfile=TRUE\n";

  s += "\n[Disks]\n";
  // Numbered from 1 to agree with the disk number in each file line.
  for (std::size_t d = 1; d <= input.plan->disks.size(); ++d) {
    s += std::to_string(d) + "=" + w.diskLabel + std::to_string(d) + "\n";
  }
  s += "\n[Dirs]\n";
  // Numbered from 0 in manifest order, which is what DirNumber returns.
  for (std::size_t i = 0; i < m.dirs.size(); ++i) {
    s += std::to_string(i) + "=" + m.dirs[i] + "\n";
  }
  s += "\n[Files]\n";
  for (const FileLine& f : files) {
    s += f.description + ", " + f.diskName + ", " + std::to_string(f.dirNumber) + ", " +
         std::to_string(f.disk) + "\n";
  }
  s += "\n[PM Info]\n";
  for (const MenuItem& item : m.menu) {
    // Leaves out an item whose program is not among the installed pieces, so the menu holds no
    // entry for a file that was not built.
    if (!IsPlacedAndInstalled(input, item.program)) continue;
    s += (japanese ? item.titleJa : item.titleEn) + ", " + item.program + "\n";
  }
  if (!input.mappings.empty()) {
    s += "\n[File Extensions]\n";
    for (const auto& [packed, real] : input.mappings) s += packed + ", " + real + "\n";
  }
  if (!m.profile.empty()) {
    s += "\n[Private Profile]\n";
    for (const ProfileLine& p : m.profile) {
      // The script wants the file last, while the manifest puts it first.
      s += p.section + ", " + p.key + ", " + p.value + ", " + p.file + "\n";
    }
  }
  bool anyAssociation = false;
  for (const Association& a : m.associations) {
    if (!IsPlacedAndInstalled(input, a.program)) continue;
    // The heading waits for the first association that is kept, so no empty section is written
    // when all are passed over.
    if (!anyAssociation) s += "\n[Associate File Extensions]\n";
    anyAssociation = true;
    s += a.extension + ", " + a.program + ", 0\n";
  }
  s += "\n[End]\n";
  // Handed over only at the end; on failure the caller's `text` is unchanged.
  text = std::move(s);
  return true;
}

std::string EncodeScript(Language language, const std::string& text) {
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // Expects lines ending in a bare '\n'; a '\r' already there would be doubled.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // Only the Japanese script is converted to code page 932. The English text keeps its bytes.
  return language == Language::kJapanese ? platform::text::Utf8ToCp932(crlf) : crlf;
}

bool VerifyScript(const ScriptInput& input, const std::string& encoded, std::string& error) {
  setup::ScriptEnvironment env{"/windows", "/windows/system", "/home"};
  setup::SetupScript script;
  if (setup::ParseSetupScript(encoded, env, script) != setup::kReadOk) {
    error = "the installer rejects the script at the line: " + script.rejectedLine;
    return false;
  }
  const std::vector<Piece>& pieces = *input.pieces;
  // For each piece, the index of the file line that copies it, or -1 while none does. It serves to
  // find both files copied twice and files forgotten.
  std::vector<int> coveredBy(pieces.size(), -1);
  for (std::size_t e = 0; e < script.files.size(); ++e) {
    const setup::FileEntry& f = script.files[e];
    int dir = setup::FindDir(script, f.dirNumber);
    int disk = setup::FindDisk(script, f.diskNumber);
    if (dir < 0 || disk < 0) {
      error = "file line " + f.diskName + " names no folder or disk";
      return false;
    }
    const std::string& subdir = script.dirs[static_cast<std::size_t>(dir)].subdir;
    bool wildcard = f.diskName.find('*') != std::string::npos;
    int matched = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      // A line reaches only pieces of its own disk and folder, so equal names elsewhere do not
      // count as matches.
      if (input.plan->diskOf[i] != f.diskNumber || p.dir != subdir) continue;
      bool match = wildcard ? platform::fs::MatchesPattern(p.diskName, f.diskName)
                            : p.diskName == f.diskName;
      if (!match) continue;
      ++matched;
      // Tested for each match because a wildcard can take in files that its line was not meant
      // for.
      if (!IsInstalled(p.placement)) {
        error = "file line " + f.diskName + " would install " + p.diskName + ", a file for setup only";
        return false;
      }
      std::string target = p.diskName;
      // Maps the disk name back the way the installer would, so "quavlet1.hl_" has to come out as
      // "quavlet1.hlp". A missing or wrong mapping shows up here as a different name.
      setup::ApplyExtensionMapping(script, target);
      if (target != p.installName) {
        error = p.diskName + " would be installed as " + target + ", not " + p.installName;
        return false;
      }
      if (coveredBy[i] >= 0) {
        error = p.diskName + " is copied by two file lines";
        return false;
      }
      coveredBy[i] = static_cast<int>(e);
    }
    if (matched == 0) {
      error = "file line " + f.diskName + " names nothing on disk " + std::to_string(f.diskNumber);
      return false;
    }
  }
  // The loop above starts from the lines and cannot notice a piece that no line mentions; this one
  // starts from the pieces. Those for setup only need no line.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (IsInstalled(pieces[i].placement) && coveredBy[i] < 0) {
      error = pieces[i].installName + " lies on disk " + std::to_string(input.plan->diskOf[i]) +
              " but no file line copies it";
      return false;
    }
  }
  return true;
}

}  // namespace disks
