// A folder of one process's own for files nobody else needs: named
// "quavlet-<process id>-XXXXXX" in a base folder (the runtime directory,
// $TMPDIR), for its owner only, and locked (OwnerLock) by the process that
// made it for as long as it exists.
//
// A process that is killed cannot remove its folder. So whoever makes a
// private folder first clears away those of its base that were left: a
// folder of our name, our own, whose process no longer runs and whose lock
// nobody holds. A folder of a process that runs is never touched, nor
// anything that is not a folder of that name.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/owner_lock.h"

namespace platform::fs {

class PrivateFolder {
 public:
  PrivateFolder() = default;
  // Removes the folder (Remove).
  ~PrivateFolder() { Remove(); }
  PrivateFolder(PrivateFolder&& other) noexcept;
  PrivateFolder& operator=(PrivateFolder&& other) noexcept;
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // Clears away the folders left in `base`, then makes a new one there.
  // False, with the run-time error number in *error, when none can be made:
  // kErrPathNotFound when `base` is not there, kErrPermissionDenied when it
  // may not be written, kErrDiskFull when its disk is full.
  bool Make(std::string_view base, int* error = nullptr);
  // The folder's path; empty before Make and after Remove.
  const std::string& path() const { return path_; }
  // Removes the files in the folder and then the folder (a folder in it,
  // which we never make, keeps it there), and lets go of its lock.
  void Remove();

 private:
  std::string path_;
  OwnerLock lock_;
};

// Whether `name` is the name of a private folder; its process id goes to
// *pid.
bool IsPrivateFolderName(std::string_view name, long* pid = nullptr);

// Removes the private folders in `base` whose process is gone (see above).
void RemoveAbandonedPrivateFolders(std::string_view base);

}  // namespace platform::fs
