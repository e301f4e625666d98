// For tests and fuzz targets: a whole file tree in memory, put in place of
// the operating system with platform::fs::UseSystem(&memory).
//
// Folders and regular files (content, permission bits, modification time)
// behave as on Linux for what the file layer does with them, with the
// error numbers Linux gives: ENOENT, ENOTDIR, EEXIST, EISDIR, ENOTEMPTY,
// ENAMETOOLONG, EBADF, and EACCES from the owner's permission bits when
// not running as root (every file belongs to the running user). open
// knows O_CREAT, O_EXCL, O_TRUNC, O_APPEND, O_DIRECTORY, O_NOFOLLOW and
// O_NONBLOCK; rename replaces a file and moves folders. There are no
// symbolic links. Relative paths start from the tree's own current
// directory ("/" at first). Fdopen gives a real stdio stream over an
// open file, so everything built on FILE* works unchanged.
//
// Calls may come from several threads; each takes one lock.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/system.h"

namespace platform::fs::testing {

class MemorySystem : public System {
 public:
  MemorySystem();
  ~MemorySystem() override;
  MemorySystem(const MemorySystem&) = delete;
  MemorySystem& operator=(const MemorySystem&) = delete;

  // Where relative paths start; false (and nothing changes) unless `path`
  // is a folder of the tree.
  bool SetCurrentDirectory(std::string_view path);

  int Open(const char* path, int flags, mode_t mode) override;
  ssize_t Read(int fd, void* buffer, std::size_t size) override;
  ssize_t Write(int fd, const void* buffer, std::size_t size) override;
  int Close(int fd) override;
  int Fstat(int fd, struct stat* status) override;
  int Fsync(int fd) override;
  int Fchmod(int fd, mode_t mode) override;
  int Fchown(int fd, uid_t owner, gid_t group) override;
  std::FILE* Fdopen(int fd, const char* mode) override;

  int Stat(const char* path, struct stat* status) override;
  int Lstat(const char* path, struct stat* status) override;
  ssize_t Readlink(const char* path, char* buffer, std::size_t size) override;
  int Access(const char* path, int mode) override;
  int FaccessAt(int dirFd, const char* path, int mode, int flags) override;
  int Utime(const char* path, const struct utimbuf* times) override;
  int Statvfs(const char* path, struct statvfs* status) override;
  char* Realpath(const char* path) override;

  int ListNames(const char* dir, std::vector<std::string>& names) override;
  int Mkdir(const char* path, mode_t mode) override;
  int Rmdir(const char* path) override;
  char* Mkdtemp(char* pattern) override;
  int Unlink(const char* path) override;
  int Rename(const char* from, const char* to) override;
  char* Getcwd(char* buffer, std::size_t size) override;
  int Chdir(const char* path) override;

  struct Node;
  struct OpenFile;
  struct Found;

 private:
  int Find(const char* path, Found& found);
  // A new file or folder where `found` (which names nothing yet) points.
  std::shared_ptr<Node> MakeEntry(const Found& found, bool directory, mode_t mode);
  int LockedSeek(int fd, off64_t* offset, int whence);
  OpenFile* Descriptor(int fd);
  std::string PathOf(const Node* node) const;
  static ssize_t StreamRead(void* cookie, char* buffer, std::size_t size);
  static ssize_t StreamWrite(void* cookie, const char* buffer, std::size_t size);
  static int StreamSeek(void* cookie, off64_t* offset, int whence);
  static int StreamClose(void* cookie);

  std::mutex mutex_;
  std::shared_ptr<Node> root_;
  std::shared_ptr<Node> cwd_;
  std::vector<std::unique_ptr<OpenFile>> files_;  // descriptor kFirstFd + i
  unsigned long nextInode_ = 2;
  mode_t umask_ = 022;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace platform::fs::testing
