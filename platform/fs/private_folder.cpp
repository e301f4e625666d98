#include "platform/fs/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/process_names.h"
#include "platform/fs/system.h"

namespace platform::fs {

namespace {

constexpr std::string_view kPrefix = "quavlet-";

void SetError(int* error, int number) {
  if (error) *error = number;
}

// Removes what is in `folder` but folders, then `folder` itself when that
// left it empty.
void RemoveFolderAndFiles(const std::string& folder) {
  System& system = CurrentSystem();
  std::vector<std::string> names;
  system.ListNames(folder.c_str(), names);
  for (const std::string& name : names) {
    const std::string path = PathIn(folder, name);
    struct stat st;
    if (system.Lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) system.Unlink(path.c_str());
  }
  system.Rmdir(folder.c_str());
}

}  // namespace

bool IsPrivateFolderName(std::string_view name, long* pid) { return IsProcessName(name, kPrefix, "", pid); }

void RemoveAbandonedPrivateFolders(std::string_view base) {
  System& system = CurrentSystem();
  const std::string dir(base.empty() ? "." : base);
  std::vector<std::string> names;
  system.ListNames(dir.c_str(), names);
  const long self = static_cast<long>(::getpid());
  for (const std::string& name : names) {
    long pid = 0;
    if (!IsPrivateFolderName(name, &pid) || pid == self || IsProcessRunning(pid)) continue;
    const std::string path = PathIn(dir, name);
    struct stat st;
    if (system.Lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    // Held: a process of another process id space (a container sharing the
    // folder) still owns it, or another process clears it away right now.
    OwnerLock lock;
    if (lock.TakeFolder(path) != OwnerLock::Result::kTaken) continue;
    RemoveFolderAndFiles(path);
  }
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : path_(std::exchange(other.path_, {})), lock_(std::move(other.lock_)) {}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
  if (this != &other) {
    Remove();
    path_ = std::exchange(other.path_, {});
    lock_ = std::move(other.lock_);
  }
  return *this;
}

bool PrivateFolder::Make(std::string_view base, int* error) {
  Remove();
  struct stat st;
  const std::string dir(base);
  if (dir.empty() || CurrentSystem().Stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetError(error, kErrPathNotFound);
    return false;
  }
  RemoveAbandonedPrivateFolders(dir);
  std::string pattern = PathIn(dir, std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX");
  int number = kErrNone;
  if (!MakeUniqueDirectory(pattern, &number)) {
    SetError(error, number == kErrFileNotFound ? kErrPathNotFound : number);
    return false;
  }
  // Without the lock (a file system that has none) the process id in the
  // name still keeps the folder while we run.
  lock_.TakeFolder(pattern);
  path_ = std::move(pattern);
  SetError(error, kErrNone);
  return true;
}

void PrivateFolder::Remove() {
  if (!path_.empty()) RemoveFolderAndFiles(path_);
  path_.clear();
  lock_.Release();
}

}  // namespace platform::fs
