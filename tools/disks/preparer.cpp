#include "tools/disks/preparer.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/fs/fs.h"
#include "platform/lz/lz.h"
#include "platform/text/ascii.h"
#include "setup/checksums/expanded_sums.h"
#include "tools/disks/commands.h"
#include "tools/disks/diskette.h"
#include "tools/disks/naming.h"

namespace disks {
namespace {

namespace fs = platform::fs;

// An empty result means the manifest names no such tool, and callers then leave out the step that
// needs it: without "strip" files are plainly copied, without "mscompress" they stay uncompressed,
// and without "ldd" linked libraries are neither added nor checked.
std::string Tool(const Manifest& m, const std::string& name) {
  auto it = m.tools.find(name);
  return it == m.tools.end() ? std::string() : it->second;
}

// Resolves symbolic links and ".." so that two spellings of one folder compare equal. If that
// fails, the path is used as given.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

bool IsOurs(const Manifest& m, const std::string& resolved) {
  return !m.binDir.empty() && !resolved.empty() &&
         Canonical(fs::FolderOf(resolved)) == Canonical(m.binDir);
}

// Copies `from` to `to`, stripping the debugging information of an ELF
// file.
bool PrepareFile(const Manifest& m, const std::string& from, const std::string& to,
                 std::string& error) {
  fs::MakeDirectories(fs::FolderOf(to), fs::Target::kAsGiven);
  std::string strip = Tool(m, "strip");
  if (IsElf(from) && !strip.empty()) {
    int rc = RunCommand({strip, "--strip-unneeded", "-o", to, from}, nullptr, error);
    if (rc != 0) {
      if (rc > 0) error = strip + " could not strip " + from;
      return false;
    }
  } else if (!fs::CopyFile(from, to)) {
    error = "cannot copy " + from + " to " + to;
    return false;
  }
  // The copy keeps the original's time and its permissions (a script that
  // is a program stays one).
  std::error_code ec;
  std::filesystem::permissions(to, std::filesystem::status(from, ec).permissions(), ec);
  if (auto when = fs::ModificationTime(from)) fs::SetModificationTime(to, *when);
  return true;
}

// Expands `packed` with the installer's own LZ expansion and compares it
// with `original`.
bool ExpandsTo(const std::string& packed, const std::string& original) {
  // The expanded copy is only a scratch file beside the packed one and is removed whatever the
  // outcome.
  std::string expanded = packed + ".check";
  int in = platform::lz::LZOpenFile(packed, platform::lz::OF_READ);
  int out = in > 0 ? platform::lz::LZOpenFile(expanded, platform::lz::OF_CREATE) : -1;
  long n = (in > 0 && out > 0) ? platform::lz::LZCopy(in, out) : -1;
  // Both handles are closed before the files are read back, so the comparison sees everything that
  // was written.
  if (in > 0) platform::lz::LZClose(in);
  if (out > 0) platform::lz::LZClose(out);
  std::string a, b;
  // Equal bytes are not enough: the packed file must also be recognised as compressed, or a plain
  // copy of the original could pass.
  bool same = n >= 0 && fs::ReadFile(expanded, a) && fs::ReadFile(original, b) && a == b &&
              platform::lz::IsCompressed(packed);
  fs::RemoveFile(expanded);
  return same;
}

// Compresses a prepared piece when that saves room on the diskette.
void Compress(const Manifest& m, Piece& piece, ExtensionTable& table,
              std::vector<std::string>& warnings) {
  std::string mscompress = Tool(m, "mscompress");
  // Below one cluster nothing can be saved (and mscompress mishandles very
  // small files).
  if (mscompress.empty() || piece.size <= kClusterSize) return;
  std::string error;
  std::string packed = piece.path + "_";
  if (RunCommand({mscompress, piece.path}, nullptr, error) != 0 || !fs::IsFile(packed)) {
    warnings.push_back(piece.installName + ": mscompress failed, copied uncompressed " + error);
    return;
  }
  // A size that cannot be read counts as the original size, so the packed copy is dropped below as
  // saving nothing.
  std::uint64_t packedSize = fs::FileSize(packed).value_or(piece.size);
  // Compared in whole clusters, because a file takes up whole clusters on the disk. With clusters
  // of 512 bytes, for example, going from 1000 bytes to 900 saves nothing, as both take 1024.
  if (ClusteredSize(packedSize) >= ClusteredSize(piece.size)) {
    fs::RemoveFile(packed);
    return;
  }
  if (!ExpandsTo(packed, piece.path)) {
    warnings.push_back(piece.installName +
                       ": the compressed copy does not expand to the original; copied uncompressed");
    fs::RemoveFile(packed);
    return;
  }
  if (auto when = fs::ModificationTime(piece.path)) fs::SetModificationTime(packed, *when);
  // The piece changes only from here on, after every check has passed, so each early return leaves
  // it describing the uncompressed file. Asking for the packed name this late also means that only
  // files really compressed put a mapping into the table. installedSize stays, since it is the
  // size after expansion.
  piece.diskName = table.PackedName(piece.installName);
  piece.path = packed;
  piece.size = packedSize;
  piece.compressed = true;
}

// The name on the disk starts out equal to the installed name; Compress may change it later. Paths
// and sizes are left for the caller to fill in.
Piece MakePiece(const ManifestEntry& e, const std::string& installName) {
  Piece p;
  p.name = e.name;
  p.installName = installName;
  p.diskName = installName;
  p.dir = e.dir;
  p.placement = e.placement;
  p.descriptionEn = e.descriptionEn;
  p.descriptionJa = e.descriptionJa;
  return p;
}

bool HasComma(const std::string& s) { return s.find(',') != std::string::npos; }

// A built file and what the manifest says about it.
struct Source {
  // Points into manifest.entries, so the manifest must outlive the list of sources.
  const ManifestEntry* entry;
  std::string path;
  std::string installName;
};

// Every file the manifest names that is built; what is not, a warning.
bool FindSources(const Manifest& manifest, std::vector<Source>& sources,
                 std::vector<std::string>& warnings, std::string& error) {
  for (const MissingEntry& miss : manifest.missing) {
    warnings.push_back(miss.name + " is left off the diskettes: " + miss.reason);
  }
  for (const ManifestEntry& e : manifest.entries) {
    if (HasComma(e.descriptionEn) || HasComma(e.descriptionJa)) {
      error = e.name + ": a description may not hold a comma (the setup script splits at commas)";
      return false;
    }
    if (!e.IsTree()) {
      if (fs::IsFile(e.source)) {
        sources.push_back({&e, e.source, fs::EntryName(e.source)});
      } else {
        warnings.push_back(e.name + " is left off the diskettes: " + e.source + " is not built yet");
      }
      continue;
    }
    std::size_t found = 0;
    for (const fs::DirEntry& d : fs::ListDirectory(e.source, e.pattern)) {
      if (d.isDirectory) continue;
      sources.push_back({&e, fs::PathIn(e.source, d.name), d.name});
      ++found;
    }
    if (found == 0) {
      warnings.push_back(e.name + " is left off the diskettes: no " + e.pattern + " in " + e.source +
                         " built yet");
    }
  }
  return true;
}

// A piece copied (stripped) into the work folder.
bool PreparePiece(const Manifest& manifest, const ManifestEntry& entry, const std::string& path,
                  const std::string& installName, const std::string& workDir,
                  std::vector<Piece>& pieces, std::string& error) {
  Piece p = MakePiece(entry, installName);
  p.origin = path;
  p.path = fs::PathIn(fs::PathIn(workDir, entry.dir), installName);
  if (!PrepareFile(manifest, path, p.path, error)) return false;
  p.size = p.installedSize = fs::FileSize(p.path).value_or(0);
  std::optional<std::string> digest = setup::Sha256OfFile(p.path);
  if (!digest) {
    error = "cannot read " + p.path;
    return false;
  }
  p.expandedSha256 = *digest;
  pieces.push_back(std::move(p));
  return true;
}

// The libraries of our own that the programs link: beside a program that
// runs from disk 1 they lie on disk 1 too; with an installed one they are
// installed.
bool AddLinkedLibraries(const Manifest& manifest, const std::string& workDir, Preparation& result,
                        std::string& error) {
  std::string ldd = Tool(manifest, "ldd");
  if (ldd.empty()) return true;
  std::vector<Piece>& pieces = result.pieces;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!IsElf(pieces[i].path)) continue;
    std::vector<LinkedLibrary> libs;
    if (!LinkedLibraries(ldd, pieces[i].origin, libs, error)) return false;
    for (const LinkedLibrary& lib : libs) {
      if (!IsOurs(manifest, lib.path)) continue;
      std::string libName = fs::EntryName(lib.path);
      Placement needer = pieces[i].placement;
      auto it = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& p) {
        return p.dir == "." && p.installName == libName;
      });
      if (it == pieces.end()) {
        std::string program = pieces[i].installName;
        ManifestEntry e{libName, ".", needer, lib.path, {}, "Library", "ライブラリ"};
        if (!PreparePiece(manifest, e, lib.path, libName, workDir, pieces, error)) return false;
        result.warnings.push_back(libName + " is linked by " + program +
                                  " but not in the file list; added beside it");
        continue;
      }
      if ((RunsFromDiskOne(needer) && !RunsFromDiskOne(it->placement)) ||
          (IsInstalled(needer) && !IsInstalled(it->placement))) {
        it->placement = Placement::kBoth;
      }
    }
  }
  return true;
}

}  // namespace

bool PreparePieces(const Manifest& manifest, const std::string& workDir, Preparation& result,
                   std::string& error) {
  result = Preparation{};
  std::vector<Source> sources;
  if (!FindSources(manifest, sources, result.warnings, error)) return false;

  std::set<std::string> names;  // folder/name, ignoring case: the installer's view
  for (const Source& s : sources) {
    // "Readme.txt" and "README.TXT" in one folder give the same key and are refused; the same name
    // in two folders is allowed.
    if (!names.insert(platform::text::AsciiLower(s.entry->dir + "/" + s.installName)).second) {
      error = s.installName + " is listed twice for the folder " + s.entry->dir;
      return false;
    }
    if (HasComma(s.installName)) {
      error = s.installName + ": a file name may not hold a comma";
      return false;
    }
    if (!PreparePiece(manifest, *s.entry, s.path, s.installName, workDir, result.pieces, error))
      return false;
  }

  bool haveSetup = std::any_of(result.pieces.begin(), result.pieces.end(), [](const Piece& p) {
    return p.installName == "setup" && RunsFromDiskOne(p.placement);
  });
  if (!haveSetup) {
    error = "the setup program is not built; disk 1 cannot be made without it";
    return false;
  }
  if (!AddLinkedLibraries(manifest, workDir, result, error)) return false;

  ExtensionTable table;
  for (Piece& p : result.pieces) {
    // Pieces that run from disk 1 stay uncompressed, because they are used straight from the
    // diskette before anything has been expanded.
    if (p.placement == Placement::kInstall) Compress(manifest, p, table, result.warnings);
  }
  result.mappings = table.mappings();
  return true;
}

bool CheckDiskOneRuns(const Manifest& manifest, const std::string& diskOne,
                      const std::vector<std::string>& elfFiles, std::string& error) {
  std::string ldd = Tool(manifest, "ldd");
  if (ldd.empty()) return true;
  std::set<std::string> onDisk;
  for (const fs::DirEntry& d : fs::ListDirectory(diskOne)) onDisk.insert(d.name);
  for (const std::string& file : elfFiles) {
    std::vector<LinkedLibrary> libs;
    if (!LinkedLibraries(ldd, fs::PathIn(diskOne, file), libs, error)) return false;
    for (const LinkedLibrary& lib : libs) {
      bool ours = onDisk.count(lib.name) > 0 || IsOurs(manifest, lib.path) ||
                  fs::IsFile(fs::PathIn(manifest.binDir, lib.name));
      if (!ours) continue;
      if (lib.path.empty() || Canonical(fs::FolderOf(lib.path)) != Canonical(diskOne)) {
        error = file + " on disk 1 does not find " + lib.name + " beside it (" +
                (lib.path.empty() ? std::string("not found") : lib.path) +
                "); it needs the library on disk 1 and an $ORIGIN run path";
        return false;
      }
    }
  }
  return true;
}

}  // namespace disks
