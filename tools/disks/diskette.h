// What fits on a 1.44 MB diskette.
//
// A 1.44 MB diskette formatted for DOS has 2,847 clusters of 512 bytes for
// files and folders (1,457,664 bytes) and a root folder of 224 entries. A
// file takes whole clusters; a subfolder takes clusters for its entries (16
// to a cluster, its own "." and ".." included); a name that is not a plain
// upper-case 8.3 name takes extra long-name entries (13 characters each).
// Counting this way, a laid-out disk can be copied onto a real diskette.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace disks {

inline constexpr std::uint64_t kDisketteCapacity = 1457664;
inline constexpr std::uint64_t kClusterSize = 512;
inline constexpr std::uint64_t kRootEntries = 224;
inline constexpr std::uint64_t kEntriesPerCluster = kClusterSize / 32;

// Bytes a file of `size` bytes occupies (whole clusters).
std::uint64_t ClusteredSize(std::uint64_t size);

// Folder entries a name takes (its short entry plus long-name entries).
std::uint64_t DirectoryEntries(std::string_view name);

// The space in use on one diskette.
class DisketteSpace {
 public:
  // A diskette of `capacity` bytes for files and folders.
  explicit DisketteSpace(std::uint64_t capacity = kDisketteCapacity) : capacity_(capacity) {}

  // True when a file of `size` bytes named `name` in `folder` ("." is the
  // root; one level below it otherwise) still fits.
  bool Fits(std::string_view folder, std::string_view name, std::uint64_t size) const;
  // Records the file (call only when it fits).
  void Add(std::string_view folder, std::string_view name, std::uint64_t size);

  // Clusters in use, in bytes (files and subfolders).
  std::uint64_t Used() const;
  std::uint64_t Free() const { return capacity_ - Used(); }
  std::uint64_t capacity() const { return capacity_; }
  // Sum of the file sizes alone.
  std::uint64_t FileBytes() const { return fileBytes_; }

 private:
  std::uint64_t UsedWith(std::string_view folder, std::string_view name, std::uint64_t size,
                         bool* rootFull) const;

  std::uint64_t capacity_;
  std::uint64_t fileClusters_ = 0;  // bytes of whole clusters of files
  std::uint64_t fileBytes_ = 0;
  std::uint64_t rootEntries_ = 0;
  std::map<std::string, std::uint64_t, std::less<>> folderEntries_;  // subfolder -> entries
};

}  // namespace disks
