// disklayout: lays out the distribution diskettes from the build's file list.
//
//   disklayout --manifest build/diskettes/manifest.txt --out build/diskettes
//
// Writes <out>/disk1, disk2, ... (each at most what a 1.44 MB diskette
// holds), the setup scripts SETUP.INF and SETUPE.INF and the list of what
// each installed file expands to (SHA256.SUM) on disk 1, and
// <out>/layout.txt, a listing of what lies where. The disks of an earlier
// layout are replaced as a whole, only once the new layout is complete.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "tools/disks/commands.h"
#include "tools/disks/diskette.h"
#include "tools/disks/manifest.h"
#include "tools/disks/planner.h"
#include "tools/disks/preparer.h"
#include "setup/checksums/expanded_sums.h"
#include "tools/disks/script_writer.h"

namespace {

namespace fs = platform::fs;
using disks::Language;

// The position matters: `scripts` and `extras` are indexed in step with this array, 0 for Japanese
// and 1 for English.
constexpr Language kLanguages[] = {Language::kJapanese, Language::kEnglish};

int Fail(const std::string& message) {
  std::cerr << "disklayout: error: " << message << "\n";
  return 1;
}

int Usage() {
  std::cerr << "usage: disklayout --manifest FILE --out DIR\n";
  return 2;
}

std::string DiskDir(const std::string& root, std::size_t number) {
  return fs::PathIn(root, "disk" + std::to_string(number));
}

// The list of what every installed file expands to.
bool ExpandedSums(const disks::Preparation& prep, std::string& text, std::string& error) {
  std::vector<setup::ExpandedSum> sums;
  for (const disks::Piece& p : prep.pieces) {
    if (disks::IsInstalled(p.placement)) sums.push_back({setup::ExpandedSumKey(p.dir, p.installName), p.expandedSha256});
  }
  std::optional<std::string> formatted = setup::FormatExpandedSums(sums);
  if (!formatted) {
    error = "an installed name cannot stand in " + std::string(setup::kExpandedSumsFile);
    return false;
  }
  text = *formatted;
  return true;
}

// Plans the disks and writes both scripts; the scripts lie on disk 1 (with
// the list of expanded files), so planning repeats until their sizes settle.
bool PlanWithScripts(const disks::Manifest& manifest, const disks::Preparation& prep,
                     const std::string& sums, disks::Plan& plan, std::string scripts[2], std::string& error) {
  std::vector<disks::ExtraFile> extras;
  for (Language l : kLanguages) extras.push_back({disks::ScriptFileName(l), 0});
  extras.push_back({std::string(setup::kExpandedSumsFile), sums.size()});
  for (int round = 0; round < 8; ++round) {
    if (!disks::PlanDisks(prep.pieces, extras, manifest.capacity, plan, error)) return false;
    disks::ScriptInput input{&manifest, &prep.pieces, &plan, prep.mappings};
    bool settled = true;
    for (int i = 0; i < 2; ++i) {
      std::string text;
      if (!disks::WriteScript(input, kLanguages[i], text, error)) return false;
      scripts[i] = disks::EncodeScript(kLanguages[i], text);
      if (disks::ClusteredSize(scripts[i].size()) > disks::ClusteredSize(extras[i].size)) {
        settled = false;
      }
      extras[i].size = std::max<std::uint64_t>(extras[i].size, scripts[i].size());
    }
    if (settled) {
      for (int i = 0; i < 2; ++i) {
        if (!disks::VerifyScript(input, scripts[i], error)) {
          error = std::string(disks::ScriptFileName(kLanguages[i])) + ": " + error;
          return false;
        }
      }
      return true;
    }
  }
  error = "the setup scripts' size does not settle";
  return false;
}

bool PlaceFile(const std::string& from, const std::string& to, std::string& error) {
  fs::MakeDirectories(fs::FolderOf(to), fs::Target::kAsGiven);
  std::error_code ec;
  std::filesystem::create_hard_link(from, to, ec);
  if (ec && !fs::CopyFile(from, to)) {
    error = "cannot write " + to;
    return false;
  }
  return true;
}

std::string DiskPath(const disks::Piece& p) {
  return p.dir == "." ? p.diskName : fs::PathIn(p.dir, p.diskName);
}

// Writes every disk into `root` and checks that disk 1's programs run there.
bool WriteDisks(const disks::Manifest& manifest, const disks::Preparation& prep,
                const disks::Plan& plan, const std::string scripts[2], const std::string& sums,
                const std::string& root, std::string& error) {
  std::vector<std::string> diskOneElf;
  for (std::size_t d = 0; d < plan.disks.size(); ++d) {
    std::string dir = DiskDir(root, d + 1);
    if (!fs::MakeDirectories(dir, fs::Target::kAsGiven)) {
      error = "cannot make " + dir;
      return false;
    }
    for (std::size_t i : plan.disks[d]) {
      const disks::Piece& p = prep.pieces[i];
      if (!PlaceFile(p.path, fs::PathIn(dir, DiskPath(p)), error)) return false;
      if (d == 0 && p.dir == "." && disks::IsElf(p.path)) diskOneElf.push_back(p.diskName);
    }
  }
  for (int i = 0; i < 3; ++i) {
    std::string path = fs::PathIn(DiskDir(root, 1), i < 2 ? std::string(disks::ScriptFileName(kLanguages[i]))
                                                        : std::string(setup::kExpandedSumsFile));
    if (!fs::WriteFileAtomic(path, i < 2 ? scripts[i] : sums, fs::Target::kAsGiven)) {
      error = "cannot write " + path;
      return false;
    }
  }
  return disks::CheckDiskOneRuns(manifest, DiskDir(root, 1), diskOneElf, error);
}

// The listing of what lies where (layout.txt); prints each disk's use.
std::string Listing(const disks::Manifest& manifest, const disks::Preparation& prep,
                    const disks::Plan& plan, const std::string scripts[2], const std::string& sums) {
  std::string listing = "# What lies on each diskette: disk, path on the disk, bytes, installed as\n";
  for (std::size_t d = 0; d < plan.disks.size(); ++d) {
    disks::DisketteSpace space(manifest.capacity);
    for (int i = 0; d == 0 && i < 2; ++i) {
      space.Add(".", disks::ScriptFileName(kLanguages[i]), scripts[i].size());
      listing += "disk1\t" + std::string(disks::ScriptFileName(kLanguages[i])) + "\t" +
                 std::to_string(scripts[i].size()) + "\t(setup script)\n";
    }
    if (d == 0) {
      space.Add(".", setup::kExpandedSumsFile, sums.size());
      listing += "disk1\t" + std::string(setup::kExpandedSumsFile) + "\t" + std::to_string(sums.size()) +
                 "\t(expanded files' SHA-256)\n";
    }
    for (std::size_t i : plan.disks[d]) {
      const disks::Piece& p = prep.pieces[i];
      space.Add(p.dir, p.diskName, p.size);
      std::string installed = !disks::IsInstalled(p.placement) ? std::string("(for setup)")
                              : p.dir == "."                 ? p.installName
                                                             : fs::PathIn(p.dir, p.installName);
      listing += "disk" + std::to_string(d + 1) + "\t" + DiskPath(p) + "\t" +
                 std::to_string(p.size) + "\t" + installed + "\n";
    }
    std::cout << "disk" << d + 1 << ": " << plan.disks[d].size() + (d == 0 ? 3 : 0) << " files, "
              << space.Used() << " of " << manifest.capacity << " bytes in use\n";
  }
  return listing;
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifestPath, out;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--manifest" && i + 1 < argc) {
      manifestPath = argv[++i];
    } else if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else {
      return Usage();
    }
  }
  if (manifestPath.empty() || out.empty()) return Usage();

  std::string text, error;
  if (!fs::ReadFile(manifestPath, text)) return Fail("cannot read " + manifestPath);
  disks::Manifest manifest;
  if (!disks::ParseManifest(text, manifest, error)) return Fail(error);

  std::error_code ec;
  std::string staging = fs::PathIn(out, ".layout");
  std::filesystem::remove_all(staging, ec);
  if (!fs::MakeDirectories(staging, fs::Target::kAsGiven)) return Fail("cannot make " + staging);

  disks::Preparation prep;
  if (!disks::PreparePieces(manifest, fs::PathIn(staging, "work"), prep, error)) return Fail(error);
  for (const std::string& w : prep.warnings) std::cerr << "disklayout: warning: " << w << "\n";

  std::string sums;
  if (!ExpandedSums(prep, sums, error)) return Fail(error);
  disks::Plan plan;
  std::string scripts[2];
  if (!PlanWithScripts(manifest, prep, sums, plan, scripts, error)) return Fail(error);

  // Every disk in the staging folder first, then the new disks replace the
  // old ones.
  if (!WriteDisks(manifest, prep, plan, scripts, sums, staging, error)) return Fail(error);
  std::string listing = Listing(manifest, prep, plan, scripts, sums);

  for (const fs::DirEntry& e : fs::ListDirectory(out, "disk*")) {
    if (e.isDirectory) std::filesystem::remove_all(fs::PathIn(out, e.name), ec);
  }
  for (std::size_t d = 1; d <= plan.disks.size(); ++d) {
    std::filesystem::rename(DiskDir(staging, d), DiskDir(out, d), ec);
    if (ec) return Fail("cannot move " + DiskDir(staging, d) + ": " + ec.message());
  }
  if (!fs::WriteFileAtomic(fs::PathIn(out, "layout.txt"), listing, fs::Target::kAsGiven))
    return Fail("cannot write listing");
  std::filesystem::remove_all(staging, ec);
  std::cout << "disklayout: " << plan.disks.size()
            << (plan.disks.size() == 1 ? " diskette in " : " diskettes in ") << out
            << "; run " << DiskDir(out, 1) << "/setup to install\n";
  return 0;
}
