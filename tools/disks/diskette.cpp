/*
 * Works out how much of a diskette a set of files would take, in whole clusters and folder
 * entries, without touching a disk. Add keeps running totals of file clusters, root entries and
 * entries per subfolder; Fits asks UsedWith what those totals would become with one more file.
 * Both must count by the same rules, or a file that was said to fit could overfill the disk.
 */
#include "tools/disks/diskette.h"

namespace disks {
namespace {

// Accepts a base of 1 to 8 characters and at most one dot with up to 3 after it, in capitals,
// digits, "_" and "-". "SETUP.INF" passes; "setup.hlp" fails for its lower case.
bool IsShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string_view::npos)
    return false;
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// Rounds up: 16 entries take one cluster, 17 take two.
std::uint64_t FolderClusters(std::uint64_t entries) {
  return (entries + kEntriesPerCluster - 1) / kEntriesPerCluster;
}

}  // namespace

// Rounds up to a multiple of 512: 0 stays 0, 1 becomes 512 and 513 becomes 1024.
std::uint64_t ClusteredSize(std::uint64_t size) {
  return (size + kClusterSize - 1) / kClusterSize * kClusterSize;
}

std::uint64_t DirectoryEntries(std::string_view name) {
  if (IsShortName(name)) return 1;
  // One short entry plus one for each started group of 13 characters: "setup.hlp" has 9, so it
  // takes 1 + 1 = 2 entries.
  return 1 + (name.size() + 12) / 13;
}

// Computes the totals as if the file were added, changing nothing. An existing subfolder costs
// more only when the new entries cross a cluster boundary, for example from 16 entries to 17.
std::uint64_t DisketteSpace::UsedWith(std::string_view folder, std::string_view name,
                                      std::uint64_t size, bool* rootFull) const {
  std::uint64_t files = fileClusters_ + ClusteredSize(size);
  std::uint64_t root = rootEntries_;
  std::uint64_t folders = 0;
  bool found = false;
  for (const auto& [path, entries] : folderEntries_) {
    std::uint64_t n = entries;
    if (path == folder) {
      n += DirectoryEntries(name);
      found = true;
    }
    folders += FolderClusters(n) * kClusterSize;
  }
  if (folder == ".") {
    root += DirectoryEntries(name);
  } else if (!found && !name.empty()) {
    // A new subfolder: its entry in the root, ".", ".." and the file.
    root += DirectoryEntries(folder);
    folders += FolderClusters(2 + DirectoryEntries(name)) * kClusterSize;
  }
  // The root folder has a fixed number of entries and no clusters in the byte total, so its limit
  // is reported apart from the size.
  if (rootFull) *rootFull = root > kRootEntries;
  return files + folders;
}

// Either limit can refuse a file. 224 one-byte files with short names in the root use only 114,688
// bytes, yet a 225th does not fit.
bool DisketteSpace::Fits(std::string_view folder, std::string_view name,
                         std::uint64_t size) const {
  bool rootFull = false;
  return UsedWith(folder, name, size, &rootFull) <= capacity_ && !rootFull;
}

void DisketteSpace::Add(std::string_view folder, std::string_view name, std::uint64_t size) {
  fileClusters_ += ClusteredSize(size);
  fileBytes_ += size;
  if (folder == ".") {
    rootEntries_ += DirectoryEntries(name);
    return;
  }
  auto it = folderEntries_.find(folder);
  if (it == folderEntries_.end()) {
    rootEntries_ += DirectoryEntries(folder);
    // A new subfolder starts at 2 entries, for its "." and "..", the same count UsedWith uses.
    it = folderEntries_.emplace(std::string(folder), 2).first;
  }
  it->second += DirectoryEntries(name);
}

std::uint64_t DisketteSpace::Used() const {
  std::uint64_t folders = 0;
  for (const auto& [path, entries] : folderEntries_) folders += FolderClusters(entries) * kClusterSize;
  return fileClusters_ + folders;
}

}  // namespace disks
