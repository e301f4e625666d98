#include "platform/fs/fs.h"

#include <fcntl.h>
#include <mntent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utime.h>

#include "platform/fs/system.h"
#include "platform/fs/internal/lookup.h"
#include "platform/fs/internal/write_all.h"
#include "platform/text/ascii.h"

namespace platform::fs {

namespace {

using platform::text::AsciiLower;

bool StatPath(const std::string& path, struct stat& st) { return CurrentSystem().Stat(path.c_str(), &st) == 0; }

void SetError(int* error, int value) {
  if (error) *error = value;
}

int ErrorFor(const std::string& path, int err) {
  if (err == ENOENT) {
    std::string dir = FolderOf(path);
    if (!dir.empty() && !IsDirectory(dir)) return kErrPathNotFound;
    return kErrFileNotFound;
  }
  return ErrorNumberFromErrno(err);
}

}  // namespace

int ErrorNumberFromErrno(int err) {
  switch (err) {
    case 0: return kErrNone;
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kErrPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case ENOMEM: return kErrOutOfMemory;
    case EMFILE:
    case ENFILE: return kErrTooManyFiles;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return kErrBadFileName;
    case EEXIST: return kErrFileExists;
    case EISDIR: return kErrPathFileAccess;
    default: return kErrIoError;
  }
}

Error::Error(int number, std::string detail)
    : std::runtime_error(detail), number_(number), detail_(std::move(detail)) {}

void ThrowErrno(std::string_view path, int err) {
  std::string p(path);
  throw Error(ErrorFor(p, err), p + ": " + std::strerror(err));
}

std::string ToNative(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

bool IsAbsolute(std::string_view path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

std::string Resolve(std::string_view path) { return internal::LookUp(path).path; }

namespace {

PathKind KindOf(const internal::Found& found) {
  if (!found.exists) return PathKind::kNone;
  if (S_ISREG(found.status.st_mode)) return PathKind::kFile;
  if (S_ISDIR(found.status.st_mode)) return PathKind::kDirectory;
  return PathKind::kOther;
}

// Every file is opened without waiting (O_NONBLOCK), which a regular file
// does not notice: a pipe with nobody at its other end, or a device, would
// otherwise hold the program in open(2) before it could look at what it
// opened.
constexpr int kOpenFlags = O_NONBLOCK | O_CLOEXEC;

// Looks at what `fd` opened: `fd` for a regular file, else -1 with *error
// set (kErrPathFileAccess for a folder, a pipe or a device) and the
// descriptor closed.
int KeepRegular(int fd, struct stat& status, int* error) {
  int number = kErrNone;
  if (CurrentSystem().Fstat(fd, &status) != 0) number = ErrorNumberFromErrno(errno);
  else if (!S_ISREG(status.st_mode)) number = kErrPathFileAccess;
  if (number == kErrNone) return fd;
  CurrentSystem().Close(fd);
  SetError(error, number);
  return -1;
}

// The error number of a failed open(2) of `path`; a pipe nobody reads, or
// a device that is not there, is no file to write (ENXIO).
int OpenError(const std::string& path, int err) { return err == ENXIO ? kErrPathFileAccess : ErrorFor(path, err); }

// Opens the regular file `real` with `flags` (0666 where it is made): the
// descriptor, with `status` what it is, or -1 with *error set.
int OpenRegular(const std::string& real, int flags, struct stat& status, int* error) {
  const int fd = CurrentSystem().Open(real.c_str(), flags | kOpenFlags, 0666);
  if (fd >= 0) return KeepRegular(fd, status, error);
  SetError(error, OpenError(real, errno));
  return -1;
}

// Opens a regular file to read it: the path as written, which spares
// resolving it for the usual file that is there, else the resolved path
// (`opened` says which).
int OpenToRead(std::string_view path, std::string& opened, struct stat& status, int* error) {
  opened = ToNative(path);
  const int fd = CurrentSystem().Open(opened.c_str(), O_RDONLY | kOpenFlags);
  if (fd >= 0) return KeepRegular(fd, status, error);
  if (errno != ENOENT && errno != ENOTDIR) {
    SetError(error, OpenError(opened, errno));
    return -1;
  }
  opened = Resolve(opened);
  return OpenRegular(opened, O_RDONLY, status, error);
}

}  // namespace

PathKind ResolveKind(std::string_view path, std::string& resolved) {
  internal::Found found = internal::LookUp(path);
  resolved = std::move(found.path);
  return KindOf(found);
}

bool Exists(std::string_view path) { return internal::LookUp(path).exists; }
bool ExistsAsGiven(std::string_view path) { return internal::LookUpAs(path, Target::kAsGiven).exists; }
bool IsFile(std::string_view path) { return KindOf(internal::LookUp(path)) == PathKind::kFile; }
bool IsDirectory(std::string_view path) { return KindOf(internal::LookUp(path)) == PathKind::kDirectory; }

bool IsExecutable(std::string_view path) {
  const internal::Found found = internal::LookUp(path);
  return KindOf(found) == PathKind::kFile && CurrentSystem().Access(found.path.c_str(), X_OK) == 0;
}

std::optional<std::uint64_t> FileSize(std::string_view path) {
  const internal::Found found = internal::LookUp(path);
  if (KindOf(found) != PathKind::kFile) return std::nullopt;
  return static_cast<std::uint64_t>(found.status.st_size);
}

bool ReadFilePrefix(std::string_view path, std::size_t limit, std::string& out, int* error) {
  out.clear();
  std::string opened;
  struct stat status;
  const int fd = OpenToRead(path, opened, status, error);
  if (fd < 0) return false;
  // What the file holds when it is opened is read into place; whatever it
  // grew by meanwhile, in pieces.
  const auto expected = static_cast<std::size_t>(status.st_size);
  try {
    out.resize(std::min(limit, expected));
  } catch (const std::bad_alloc&) {
    CurrentSystem().Close(fd);
    SetError(error, kErrOutOfMemory);
    return false;
  }
  std::size_t got = 0;
  while (got < limit) {
    char piece[4096];
    const bool inPlace = got < out.size();
    char* to = inPlace ? out.data() + got : piece;
    const std::size_t room = inPlace ? out.size() - got : std::min(sizeof piece, limit - got);
    const ssize_t n = CurrentSystem().Read(fd, to, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      CurrentSystem().Close(fd);
      SetError(error, ErrorNumberFromErrno(err));
      return false;
    }
    if (n == 0) break;
    if (!inPlace) out.append(piece, static_cast<std::size_t>(n));
    got += static_cast<std::size_t>(n);
  }
  CurrentSystem().Close(fd);
  out.resize(got);
  SetError(error, kErrNone);
  return true;
}

bool ReadFile(std::string_view path, std::string& out, int* error) {
  return ReadFilePrefix(path, static_cast<std::size_t>(-1) / 2, out, error);
}

std::string ReadFileOrThrow(std::string_view path) {
  std::string out;
  int error = 0;
  if (!ReadFile(path, out, &error)) throw Error(error, std::string(path));
  return out;
}

bool internal::WriteAll(int fd, std::string_view data, int* error) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = CurrentSystem().Write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, ErrorNumberFromErrno(errno));
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteFile(std::string_view path, std::string_view data, int* error) {
  struct stat status;
  const int fd = OpenRegular(ToNative(path), O_WRONLY | O_CREAT | O_TRUNC, status, error);
  if (fd < 0) return false;
  bool ok = internal::WriteAll(fd, data, error);
  if (CurrentSystem().Close(fd) != 0 && ok) {
    SetError(error, ErrorNumberFromErrno(errno));
    ok = false;
  }
  if (ok) SetError(error, kErrNone);
  return ok;
}

File::~File() { Close(); }

File::File(File&& other) noexcept
    : file_(other.file_), path_(std::move(other.path_)), unbufferedFd_(other.unbufferedFd_) {
  other.file_ = nullptr;
  other.unbufferedFd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = other.file_;
    path_ = std::move(other.path_);
    unbufferedFd_ = other.unbufferedFd_;
    other.file_ = nullptr;
    other.unbufferedFd_ = -1;
  }
  return *this;
}

bool File::Open(std::string_view path, Mode mode, Target target, int* error) {
  Close();
  path_ = target == Target::kAsGiven ? std::string(path) : Resolve(path);
  // What fopen does for "rb", "wb", "ab" and "r+b" (with "e"), in two steps
  // so that the descriptor can be looked at before it gets its stream.
  int flags = O_RDONLY;
  const char* m = "rb";
  switch (mode) {
    case Mode::kRead: break;
    case Mode::kWrite: flags = O_WRONLY | O_CREAT | O_TRUNC; m = "wb"; break;
    case Mode::kAppend: flags = O_WRONLY | O_CREAT | O_APPEND; m = "ab"; break;
    case Mode::kReadWrite: flags = O_RDWR; m = "r+b"; break;
  }
  System& system = CurrentSystem();
  struct stat st;
  const int fd = OpenRegular(path_, flags, st, error);
  if (fd < 0) return false;
  file_ = system.Fdopen(fd, m);
  if (!file_) {
    int err = errno;
    system.Close(fd);
    SetError(error, ErrorNumberFromErrno(err));
    return false;
  }
  SetError(error, kErrNone);
  return true;
}

bool File::OpenRegularForRead(std::string_view path, std::uint64_t* size, int* error) {
  Close();
  struct stat st;
  const int fd = OpenToRead(path, path_, st, error);
  if (fd < 0) return false;
  file_ = CurrentSystem().Fdopen(fd, "rb");
  if (!file_) {
    int err = errno;
    CurrentSystem().Close(fd);
    SetError(error, ErrorNumberFromErrno(err));
    return false;
  }
  std::setvbuf(file_, nullptr, _IONBF, 0);
  unbufferedFd_ = fd;
  if (size) *size = static_cast<std::uint64_t>(st.st_size);
  SetError(error, kErrNone);
  return true;
}

std::size_t File::Read(void* buffer, std::size_t size) {
  if (!file_) return 0;
  if (unbufferedFd_ < 0) return std::fread(buffer, 1, size, file_);
  // What stdio does for an unbuffered stream, one read per request until
  // it is met, the end or an error, but through the current system: a
  // stream that is not the operating system's would be read byte by byte.
  auto* to = static_cast<char*>(buffer);
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = CurrentSystem().Read(unbufferedFd_, to + got, size - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

bool File::Write(std::string_view data, int* error) {
  if (!file_) {
    SetError(error, kErrIoError);
    return false;
  }
  if (std::fwrite(data.data(), 1, data.size(), file_) != data.size()) {
    SetError(error, ErrorNumberFromErrno(errno));
    return false;
  }
  return true;
}

bool File::ReadLine(std::string& line) {
  line.clear();
  if (!file_) return false;
  int c;
  bool any = false;
  while ((c = std::fgetc(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool File::Close(int* error) {
  if (!file_) return true;
  bool ok = std::fclose(file_) == 0;
  if (!ok) SetError(error, ErrorNumberFromErrno(errno));
  file_ = nullptr;
  unbufferedFd_ = -1;
  return ok;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative wildcard match with backtracking on the last '*'.
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // "name.*" also matches "name" without an extension, as DOS does.
  if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
  return p == pattern.size();
}

std::vector<DirEntry> ListDirectory(std::string_view dir, std::string_view pattern) {
  std::vector<DirEntry> out;
  const std::string real = Resolve(dir);
  std::vector<std::string> names;
  // A listing that fails half way keeps the names read so far.
  (void)CurrentSystem().ListNames(real.empty() ? "." : real.c_str(), names);
  std::sort(names.begin(), names.end());
  for (std::string& name : names) {
    if (!MatchesPattern(name, pattern)) continue;
    DirEntry e;
    struct stat st;
    if (StatPath(PathIn(real, name), st)) {
      e.isDirectory = S_ISDIR(st.st_mode);
      e.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    }
    e.name = std::move(name);
    out.push_back(std::move(e));
  }
  return out;
}

namespace {

// Makes the folder `real` names (a resolved path); a folder already there
// is fine.
bool MakeFolder(const std::string& real, int* error) {
  if (CurrentSystem().Mkdir(real.c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(real))) {
    SetError(error, kErrNone);
    return true;
  }
  SetError(error, errno == ENOENT ? kErrPathNotFound : ErrorNumberFromErrno(errno));
  return false;
}

}  // namespace

bool MakeDirectory(std::string_view path, Target target, int* error) {
  return MakeFolder(internal::LookUpAs(path, target).path, error);
}

bool MakeDirectories(std::string_view path, Target target, int* error) {
  const internal::Found found = internal::LookUpAs(path, target);
  if (KindOf(found) == PathKind::kDirectory) {
    SetError(error, kErrNone);
    return true;
  }
  std::string real = found.path;
  while (real.size() > 1 && real.back() == '/') real.pop_back();
  if (real.empty()) {
    SetError(error, kErrNone);
    return true;
  }
  const std::string parent = FolderOf(real);
  if (!parent.empty() && parent != real && !MakeDirectories(parent, target, error)) return false;
  return MakeFolder(real, error);
}

bool RemoveFile(std::string_view path, int* error) {
  const std::string real = ToNative(path);
  if (CurrentSystem().Unlink(real.c_str()) == 0) {
    SetError(error, kErrNone);
    return true;
  }
  SetError(error, ErrorFor(real, errno));
  return false;
}

bool RemoveDirectory(std::string_view path, int* error) {
  std::string real(path);
  if (CurrentSystem().Rmdir(real.c_str()) == 0) {
    SetError(error, kErrNone);
    return true;
  }
  SetError(error, ErrorFor(real, errno));
  return false;
}

bool MakeUniqueDirectory(std::string& pattern, int* error) {
  if (CurrentSystem().Mkdtemp(pattern.data()) == nullptr) {
    SetError(error, ErrorFor(pattern, errno));
    return false;
  }
  SetError(error, kErrNone);
  return true;
}

bool CanWriteInto(std::string_view dir) {
  return CurrentSystem().Access(std::string(dir).c_str(), W_OK | X_OK) == 0;
}

bool RenameFile(std::string_view from, std::string_view to, int* error) {
  const std::string a = Resolve(from), b = ToNative(to);
  if (CurrentSystem().Rename(a.c_str(), b.c_str()) == 0) {
    SetError(error, kErrNone);
    return true;
  }
  SetError(error, ErrorFor(a, errno));
  return false;
}

bool CopyFile(std::string_view from, std::string_view to, int* error) {
  std::string data;
  if (!ReadFile(from, data, error)) return false;
  return WriteFileAtomic(to, data, Target::kAsGiven, error);
}

std::optional<std::time_t> ModificationTime(std::string_view path) {
  const internal::Found found = internal::LookUp(path);
  if (!found.exists) return std::nullopt;
  return found.status.st_mtime;
}

bool SetModificationTime(std::string_view path, std::time_t when, int* error) {
  std::string real = Resolve(path);
  struct utimbuf times;
  times.actime = when;
  times.modtime = when;
  if (CurrentSystem().Utime(real.c_str(), &times) == 0) {
    SetError(error, kErrNone);
    return true;
  }
  SetError(error, ErrorFor(real, errno));
  return false;
}

namespace {

// The path itself when it is a directory, else its nearest existing
// parent (the current directory for a relative path that has none).
std::string NearestExistingDirectory(std::string_view path) {
  internal::Found found = internal::LookUp(path.empty() ? std::string_view(".") : path);
  while (KindOf(found) != PathKind::kDirectory) {
    std::string parent = FolderOf(found.path);
    if (parent.empty()) return IsAbsolute(found.path) ? "/" : ".";
    if (parent == found.path) break;
    found = internal::LookUp(parent);
  }
  return found.path;
}

bool IsAtOrBelow(std::string_view path, std::string_view dir) {
  if (dir == "/") return true;
  return path.starts_with(dir) && (path.size() == dir.size() || path[dir.size()] == '/');
}

}  // namespace

std::optional<std::uint64_t> FreeSpace(std::string_view path) {
  std::string p = NearestExistingDirectory(path);
  struct statvfs sv;
  if (CurrentSystem().Statvfs(p.c_str(), &sv) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(sv.f_bavail) * sv.f_frsize;
}

std::string MountPoint(std::string_view path) {
  char* resolved = CurrentSystem().Realpath(NearestExistingDirectory(path).c_str());
  if (resolved == nullptr) return {};
  const std::string real = resolved;
  std::free(resolved);
  // The longest mount point above it; of two at the same place the later
  // one, which covers the earlier.
  std::string best;
  if (std::FILE* table = ::setmntent("/proc/self/mounts", "r")) {
    struct mntent entry;
    char buffer[4096];
    while (::getmntent_r(table, &entry, buffer, sizeof buffer) != nullptr) {
      std::string_view dir = entry.mnt_dir;
      if (IsAtOrBelow(real, dir) && dir.size() >= best.size()) best = dir;
    }
    ::endmntent(table);
  }
  if (!best.empty()) return best;
  // No mount table: climb while the parent lies on the same device.
  std::string p = real;
  struct stat here;
  if (!StatPath(p, here)) return {};
  while (p != "/") {
    std::string parent = FolderOf(p);
    struct stat up;
    if (!StatPath(parent, up) || up.st_dev != here.st_dev) break;
    p = parent;
  }
  return p;
}

std::string CurrentDirectory() {
  std::vector<char> buf(4096);
  while (CurrentSystem().Getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

bool SetCurrentDirectory(std::string_view path, int* error) {
  const std::string real = Resolve(path);
  if (real.empty() || CurrentSystem().Chdir(real.c_str()) != 0) {
    SetError(error, real.empty() || errno == ENOENT ? kErrPathNotFound : ErrorNumberFromErrno(errno));
    return false;
  }
  SetError(error, kErrNone);
  return true;
}

std::string ExecutableDirectory() {
  std::vector<char> buf(4096);
  ssize_t n = CurrentSystem().Readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return CurrentDirectory();
  return FolderOf(std::string_view(buf.data(), static_cast<std::size_t>(n)));
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string PathIn(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string out(dir);
  if (out.back() != '/' && out.back() != '\\') out += '/';
  out += name;
  return out;
}

std::string FolderOf(std::string_view path) {
  const std::size_t pos = path.find_last_of("/\\");
  if (pos == std::string_view::npos) return "";
  if (pos == 0) return "/";
  return std::string(path.substr(0, pos));
}

std::string EntryName(std::string_view path) {
  const std::size_t pos = path.find_last_of("/\\");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

}  // namespace platform::fs
