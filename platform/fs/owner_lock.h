// Whether a running process owns a file or a folder: it holds the lock
// (flock) of a file beside what it owns, or of the folder itself, for as
// long as it owns them. The kernel lets go of the locks of a process
// however it ends, killed too, so a lock that can be taken means that its
// owner is gone and what it left may be cleared away.
//
// The locks go straight to the operating system, around CurrentSystem(): a
// file tree in memory has no processes that could own anything. Taking a
// lock there fails as for a file that is missing, and callers go on as they
// do without one.
#pragma once

#include <string>
#include <string_view>

namespace platform::fs {

class OwnerLock {
 public:
  enum class Result {
    kTaken,   // the lock is ours now
    kHeld,    // a running process (or another OwnerLock of ours) holds it
    kFailed,  // no lock: the file could not be opened or made (*error says why)
  };

  OwnerLock() = default;
  ~OwnerLock() { Release(); }
  OwnerLock(OwnerLock&& other) noexcept;
  OwnerLock& operator=(OwnerLock&& other) noexcept;
  OwnerLock(const OwnerLock&) = delete;
  OwnerLock& operator=(const OwnerLock&) = delete;

  // Takes the lock of the file `path` (the exact path; a symbolic link is
  // refused) without waiting. A missing file is made, empty and for its
  // owner only; *made says whether this call made it. Should the owner
  // before us remove the file while we take it, the file that stands there
  // afterwards is the one locked.
  Result TakeFile(std::string_view path, bool* made = nullptr, int* error = nullptr);
  // The same for an existing folder (never made here).
  Result TakeFolder(std::string_view path, int* error = nullptr);

  bool held() const { return fd_ >= 0; }
  // What is locked; empty when nothing is.
  const std::string& path() const { return path_; }
  // Lets go of the lock; the file stays. (Remove the file first, then let
  // go: a process that opened it meanwhile then finds it gone and makes
  // a new one.)
  void Release();

 private:
  Result Take(std::string_view path, bool folder, bool* made, int* error);
  int fd_ = -1;
  std::string path_;
};

// True while the process `pid` exists (or exists and is not ours to ask
// about); false once it has ended.
bool IsProcessRunning(long pid);

}  // namespace platform::fs
