// The operating system as the file layer sees it: one function for each
// call platform::fs makes, with the contract of the POSIX call it stands
// for (the same return value, errno set the same way on failure).
//
// Every file the programs read or write, and every folder they look in,
// goes through CurrentSystem(), which is the real operating system unless
// a test put another in its place (platform/fs/testing/memory_system.h
// keeps a whole file tree in memory). So everything the layer itself
// decides (resolving names ignoring case, the checks and temporaries of
// ReplacingFile, the error numbers) runs the same over either.
//
// What goes around it, and why: the sockets of platform/dde and the
// private runtime folder that holds them (a conversation with another
// process, not a file); the installer's instance lock (a lock another
// process must see is the kernel's); the help channel's canonical name of
// a help file (std::filesystem, a name to compare, never opened there);
// and the build's own tools under tools/.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <utime.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace platform::fs {

class System {
 public:
  // constexpr: the operating system's own instance is there before any
  // static initializer could open a file.
  constexpr System() = default;
  virtual ~System() = default;

  virtual int Open(const char* path, int flags, mode_t mode = 0);
  virtual ssize_t Read(int fd, void* buffer, std::size_t size);
  virtual ssize_t Write(int fd, const void* buffer, std::size_t size);
  virtual int Close(int fd);
  virtual int Fstat(int fd, struct stat* status);
  virtual int Fsync(int fd);
  virtual int Fchmod(int fd, mode_t mode);
  virtual int Fchown(int fd, uid_t owner, gid_t group);
  // A stream over an open descriptor; closing the stream closes it.
  virtual std::FILE* Fdopen(int fd, const char* mode);

  virtual int Stat(const char* path, struct stat* status);
  virtual int Lstat(const char* path, struct stat* status);
  virtual ssize_t Readlink(const char* path, char* buffer, std::size_t size);
  virtual int Access(const char* path, int mode);
  virtual int FaccessAt(int dirFd, const char* path, int mode, int flags);
  virtual int Utime(const char* path, const struct utimbuf* times);
  virtual int Statvfs(const char* path, struct statvfs* status);
  // realpath(3): a new malloc'ed string the caller frees, or nullptr.
  virtual char* Realpath(const char* path);

  // What opendir, readdir and closedir give: every name in the directory
  // but "." and "..", in no particular order. 0, or -1 with errno.
  virtual int ListNames(const char* dir, std::vector<std::string>& names);
  virtual int Mkdir(const char* path, mode_t mode);
  virtual int Rmdir(const char* path);
  // mkdtemp(3): the trailing "XXXXXX" of `pattern` replaced in place.
  virtual char* Mkdtemp(char* pattern);
  virtual int Unlink(const char* path);
  virtual int Rename(const char* from, const char* to);
  virtual char* Getcwd(char* buffer, std::size_t size);
  virtual int Chdir(const char* path);
};

namespace internal {
extern System* currentSystem;
}  // namespace internal

// The system every file operation goes through.
inline System& CurrentSystem() { return *internal::currentSystem; }
// Puts `system` in place of the operating system; nullptr puts the
// operating system back. Meant for tests, set while no file operation runs.
void UseSystem(System* system);

}  // namespace platform::fs
