#include "platform/fs/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::fs {

namespace {
constinit System gOperatingSystem;
}  // namespace

namespace internal {
// Set from a constant address, so it is already valid while other static objects are being
// constructed.
System* currentSystem = &gOperatingSystem;
}  // namespace internal

// Stores the bare pointer and takes no ownership: `system` must outlive its use, or be replaced
// first with UseSystem(nullptr).
void UseSystem(System* system) { internal::currentSystem = system ? system : &gOperatingSystem; }

int System::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t System::Read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t System::Write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }
int System::Close(int fd) { return ::close(fd); }
int System::Fstat(int fd, struct stat* status) { return ::fstat(fd, status); }
int System::Fsync(int fd) { return ::fsync(fd); }
int System::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int System::Fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
std::FILE* System::Fdopen(int fd, const char* mode) { return ::fdopen(fd, mode); }

int System::Stat(const char* path, struct stat* status) { return ::stat(path, status); }
int System::Lstat(const char* path, struct stat* status) { return ::lstat(path, status); }
ssize_t System::Readlink(const char* path, char* buffer, std::size_t size) {
  return ::readlink(path, buffer, size);
}
int System::Access(const char* path, int mode) { return ::access(path, mode); }
int System::FaccessAt(int dirFd, const char* path, int mode, int flags) {
  return ::faccessat(dirFd, path, mode, flags);
}
int System::Utime(const char* path, const struct utimbuf* times) { return ::utime(path, times); }
int System::Statvfs(const char* path, struct statvfs* status) { return ::statvfs(path, status); }
// The null second argument makes realpath allocate the result itself.
char* System::Realpath(const char* path) { return ::realpath(path, nullptr); }

// Appends to `names` without clearing it; after a failed read the names found so far stay in it.
int System::ListNames(const char* dir, std::vector<std::string>& names) {
  DIR* d = ::opendir(dir);
  if (!d) return -1;
  errno = 0;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // must be zero before each call.
    errno = 0;
  }
  // Saved first because closedir may change errno.
  const int err = errno;
  ::closedir(d);
  if (err != 0) {
    errno = err;
    return -1;
  }
  return 0;
}

int System::Mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }
int System::Rmdir(const char* path) { return ::rmdir(path); }
char* System::Mkdtemp(char* pattern) { return ::mkdtemp(pattern); }
int System::Unlink(const char* path) { return ::unlink(path); }
int System::Rename(const char* from, const char* to) { return ::rename(from, to); }
char* System::Getcwd(char* buffer, std::size_t size) { return ::getcwd(buffer, size); }
int System::Chdir(const char* path) { return ::chdir(path); }

}  // namespace platform::fs
