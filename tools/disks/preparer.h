// Turns the manifest into pieces ready for the diskettes: each file found,
// programs and libraries stripped of their debugging information, the
// libraries of our own that the programs link added beside them, and every
// installed file compressed where that saves room on the diskette.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/disks/manifest.h"
#include "tools/disks/planner.h"

namespace disks {

struct Preparation {
  std::vector<Piece> pieces;
  // "[File Extensions]": packed -> real.
  std::vector<std::pair<std::string, std::string>> mappings;
  std::vector<std::string> warnings;
};

// Prepares every piece under `workDir` (created). Files that are not built
// yet are left off with a warning; false with a message for what stops the
// layout (no setup program, a file that cannot be read or stripped).
bool PreparePieces(const Manifest& manifest, const std::string& workDir, Preparation& result,
                   std::string& error);

// Checks with ldd that every program and library on a laid-out disk 1
// finds the libraries of our own that it links on disk 1 itself (through
// its $ORIGIN run path). False with a message naming what is missing.
bool CheckDiskOneRuns(const Manifest& manifest, const std::string& diskOne,
                      const std::vector<std::string>& elfFiles, std::string& error);

}  // namespace disks
