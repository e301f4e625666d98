#include "setup/copy/copy_paths.h"


#include "platform/fs/fs.h"

namespace setup {

std::string JoinPath(std::string_view dir, std::string_view name) {
  return platform::fs::PathIn(dir, platform::fs::ToNative(name));
}

std::string SourceDirOf(const InstallState& state, const FileEntry& entry,
                        std::string_view dirText) {
  // The result ends in "/.", which HandleCopyOutcome removes before it shows a path.
  if (entry.dirNumber < 0) return JoinPath(state.programDir, ".");
  return JoinPath(state.sourceDir, dirText);
}

std::string DestinationDirOf(const InstallState& state, const FileEntry& entry,
                             std::string_view dirText) {
  if (entry.dirNumber < 0) return std::string(dirText);
  return JoinPath(state.installDir, dirText);
}

bool ChangeDirectory(std::string_view path) {
  return platform::fs::SetCurrentDirectory(path);
}

}  // namespace setup
