// One installer at a time: a lock file in the user's runtime directory,
// held for as long as the installer runs (the system drops it when the
// process ends, however it ends).
#pragma once

#include <string>

namespace setup {

class InstanceLock {
 public:
  // The lock file: $XDG_RUNTIME_DIR/quavlet-setup.lock, or, without a
  // runtime directory, one of this user's own in the temporary directory.
  static std::string DefaultPath();

  explicit InstanceLock(std::string path = DefaultPath());
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // False when another installer holds the lock. When the lock file cannot
  // be made at all, nobody can hold it either: true.
  bool Acquire();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace setup
