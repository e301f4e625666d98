// Where a file of the setup script comes from and goes to.
//
// Files for the Windows and system directories (dir numbers -1 and -2)
// come from the directory that holds the running installer (the first
// disk's root) and go to those directories; every other file comes from
// the source directory (which the disk prompt may change) joined with its
// dir entry's subdir, and goes to the destination joined with the same.
#pragma once

#include <string>
#include <string_view>

#include "setup/script/setup_script.h"
#include "setup/state/install_state.h"

namespace setup {

// Joins a directory and a name with '/', unless the directory already ends
// with a separator; '\' in the name is read as a separator.
std::string JoinPath(std::string_view dir, std::string_view name);

// The directory a file entry's files are read from and written to.
// `dirText` is the entry's directory text (query 19: the Windows or system
// directory for -1 and -2, else the subdir of its dir entry).
std::string SourceDirOf(const InstallState& state, const FileEntry& entry,
                        std::string_view dirText);
std::string DestinationDirOf(const InstallState& state, const FileEntry& entry,
                             std::string_view dirText);

// Makes `path` the current directory (resolved ignoring case).
bool ChangeDirectory(std::string_view path);

}  // namespace setup
