// Which file goes on which diskette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/disks/manifest.h"

namespace disks {

// One file as it lies on a diskette.
struct Piece {
  std::string name;         // the manifest entry it comes from
  std::string installName;  // its name once installed
  std::string dir;          // installed folder, also its folder on the disk
  std::string diskName;     // its name on the disk
  std::string origin;       // the built file it was made from
  std::string path;         // the prepared file (stripped, compressed)
  std::uint64_t size = 0;           // bytes on the disk
  std::uint64_t installedSize = 0;  // bytes once installed
  std::string expandedSha256;       // SHA-256 of the installed bytes (hex)
  bool compressed = false;
  Placement placement = Placement::kInstall;
  std::string descriptionEn;
  std::string descriptionJa;
};

// A file of disk 1 that is no piece of the product (the setup scripts, the
// list of expanded files).
struct ExtraFile {
  std::string name;
  std::uint64_t size = 0;
};

inline constexpr int kMaxDiskettes = 10;

struct Plan {
  // Per diskette, the positions of its pieces in the order they are copied.
  std::vector<std::vector<std::size_t>> disks;
  // Per piece, its diskette number (1 for the first).
  std::vector<int> diskOf;
};

// Puts the pieces that run from disk 1 and the extra files on disk 1, then
// every other installed piece on the first diskette with room for it
// (first fit, in the order given). Returns false with a message when disk 1
// cannot hold the installer, a piece is bigger than a whole diskette (a
// file cannot be split over two), or more than kMaxDiskettes are needed.
// `capacity` is the bytes of one diskette.
bool PlanDisks(const std::vector<Piece>& pieces, const std::vector<ExtraFile>& diskOneExtras,
               std::uint64_t capacity, Plan& plan, std::string& error);

}  // namespace disks
