#include "platform/fs/owner_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "platform/fs/fs.h"

namespace platform::fs {

namespace {

// How often a lock file that its owner removed while we took it is tried
// again (each time another process must have removed it in between).
constexpr int kAttempts = 16;

void SetError(int* error, int number) {
  if (error) *error = number;
}

int FolderErrorNumber(int err) {
  return err == ENOENT || err == ENOTDIR ? kErrPathNotFound : ErrorNumberFromErrno(err);
}

}  // namespace

OwnerLock::OwnerLock(OwnerLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {
  other.path_.clear();
}

OwnerLock& OwnerLock::operator=(OwnerLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

void OwnerLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor lets go of the lock
  fd_ = -1;
  path_.clear();
}

OwnerLock::Result OwnerLock::TakeFile(std::string_view path, bool* made, int* error) {
  return Take(path, false, made, error);
}

OwnerLock::Result OwnerLock::TakeFolder(std::string_view path, int* error) {
  return Take(path, true, nullptr, error);
}

OwnerLock::Result OwnerLock::Take(std::string_view path, bool folder, bool* made, int* error) {
  Release();
  if (made) *made = false;
  const std::string p(path);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    bool madeHere = false;
    int fd = -1;
    if (folder) {
      fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } else {
      // Made here, or opened as it stands: the two are told apart so that
      // the caller knows whether someone left it.
      fd = ::open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      madeHere = fd >= 0;
      if (fd < 0 && errno == EEXIST) {
        fd = ::open(p.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) continue;  // removed between the two opens
      }
    }
    if (fd < 0) {
      // A missing folder on the way is a path not found, for a file too.
      SetError(error, FolderErrorNumber(errno));
      return Result::kFailed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err == EWOULDBLOCK) {
        SetError(error, kErrNone);
        return Result::kHeld;
      }
      SetError(error, ErrorNumberFromErrno(err));
      return Result::kFailed;
    }
    // The lock holds for the file we opened; it counts only while that
    // file is still the one the path names.
    struct stat opened, named;
    if (::fstat(fd, &opened) == 0 && ::lstat(p.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino) {
      fd_ = fd;
      path_ = p;
      if (made) *made = madeHere;
      SetError(error, kErrNone);
      return Result::kTaken;
    }
    ::close(fd);
    if (folder) {
      SetError(error, kErrPathNotFound);
      return Result::kFailed;
    }
  }
  SetError(error, kErrPathFileAccess);
  return Result::kFailed;
}

bool IsProcessRunning(long pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace platform::fs
