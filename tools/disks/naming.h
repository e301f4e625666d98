// Names of compressed files on the diskettes and the "[File Extensions]"
// table that maps them back.
//
// A compressed file keeps its name with the last letter of its extension
// turned into '_' ("quavlet1.hlp" -> "quavlet1.hl_", "libcueport.so" ->
// "libcueport.s_"), the way distribution disks have always been written;
// the installer finds the real extension in the table. A name without an
// extension, or whose extension cannot be mapped back, keeps its own name:
// the installer expands a compressed file whatever it is called.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace disks {

class ExtensionTable {
 public:
  // The disk name for a compressed file named `name`, registering the
  // mapping it needs. Returns `name` itself when no packed name can be used
  // (no extension, an extension longer than three letters or ending in '_',
  // or a packed extension already taken by another real one).
  std::string PackedName(std::string_view name);

  // packed -> real, in the order first used.
  const std::vector<std::pair<std::string, std::string>>& mappings() const { return mappings_; }

 private:
  std::vector<std::pair<std::string, std::string>> mappings_;
};

}  // namespace disks
