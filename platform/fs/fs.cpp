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
#include "platform/fs/write_all.h"
#include "platform/text/ascii.h"

namespace platform::fs {

namespace {

using platform::text::AsciiLower;
using platform::text::EqualsIgnoringAsciiCase;

bool StatPath(const std::string& path, struct stat& st) { return CurrentSystem().Stat(path.c_str(), &st) == 0; }

bool ExistsExact(const std::string& path) {
  struct stat st;
  return StatPath(path, st);
}

// Names in `dir` (or the current directory when empty), sorted.
std::vector<std::string> SortedNames(const std::string& dir) {
  std::vector<std::string> names;
  // A listing that fails half way keeps the names read so far.
  (void)CurrentSystem().ListNames(dir.empty() ? "." : dir.c_str(), names);
  std::sort(names.begin(), names.end());
  return names;
}

void SetError(int* error, int value) {
  if (error) *error = value;
}

int ErrorFor(const std::string& path, int err) {
  if (err == ENOENT) {
    std::string dir = DirName(path);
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
  // Backslashes are few: each is found with memchr.
  char* p = out.data();
  char* const end = p + out.size();
  while ((p = static_cast<char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)))) != nullptr) *p++ = '/';
  return out;
}

bool IsAbsolute(std::string_view path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

namespace {

// Resolve, and in *status what the path names when it exists exactly as
// written (*found true): the callers that look at it next need no second
// look. *missing says that the result is known to name nothing.
std::string ResolveAndStat(std::string_view path, struct stat* status, bool* found, bool* missing);

}  // namespace

std::string Resolve(std::string_view path) {
  struct stat st;
  bool found = false;
  bool missing = false;
  return ResolveAndStat(path, &st, &found, &missing);
}

namespace {

// The first name in `dir` (sorted order) that equals `part` ignoring
// ASCII case, or "" when there is none.
std::string FirstMatchIgnoringCase(const std::string& dir, std::string_view part) {
  // Resolving a path lists a folder for each name not found as written:
  // the list of names is kept between calls (emptied after each), so that
  // its room is not allocated each time.
  thread_local std::vector<std::string> names;
  names.clear();
  // A listing that fails half way keeps the names read so far.
  (void)CurrentSystem().ListNames(dir.empty() ? "." : dir.c_str(), names);
  const std::string* match = nullptr;
  for (const std::string& name : names)
    if (EqualsIgnoringAsciiCase(name, part) && (match == nullptr || name < *match)) match = &name;
  std::string found = match ? *match : std::string();
  names.clear();
  return found;
}

// Appends `name` to `base` with one slash between them.
void AppendPart(std::string& base, std::string_view name) {
  if (!base.empty() && base.back() != '/') base += '/';
  base.append(name);
}

// A path in the native spelling, NUL-terminated, for one call into the
// system: on the stack unless it is long, so that looking up a path that
// exists as written costs no allocation.
class NativePath {
 public:
  explicit NativePath(std::string_view path) {
    char* out = small_;
    if (path.size() >= sizeof small_) {
      large_.resize(path.size());
      out = large_.data();
    }
    if (!path.empty()) std::memcpy(out, path.data(), path.size());
    out[path.size()] = '\0';
    char* const end = out + path.size();
    for (char* p = out; (p = static_cast<char*>(std::memchr(p, '\\', static_cast<std::size_t>(end - p)))) != nullptr;)
      *p++ = '/';
    text_ = out;
    size_ = path.size();
  }
  NativePath(const NativePath&) = delete;
  NativePath& operator=(const NativePath&) = delete;
  const char* c_str() const { return text_; }
  bool empty() const { return size_ == 0; }

 private:
  char small_[256];
  std::string large_;
  const char* text_ = nullptr;
  std::size_t size_ = 0;
};

// The resolution of a native path that does not exist as written.
// *missing is set when a name on the way exists in no spelling, so that
// the result names nothing either.
std::string ResolveNotAsWritten(std::string native, bool* missing);

std::string ResolveAndStat(std::string_view path, struct stat* status, bool* found, bool* missing) {
  std::string native = ToNative(path);
  *found = !native.empty() && StatPath(native, *status);
  *missing = native.empty();
  if (native.empty() || *found) return native;
  return ResolveNotAsWritten(std::move(native), missing);
}

std::string ResolveNotAsWritten(std::string native, bool* missing) {
  *missing = false;
  const bool absolute = IsAbsolute(native);
  std::string base = absolute ? "/" : "";
  base.reserve(native.size() + 1);
  std::size_t pos = absolute ? 1 : 0;
  // Most paths that do not exist as written miss only their last name. When
  // the folder before it exists as written, the system has looked up every
  // name on the way to it, so each of them exists as written too: they are
  // taken as they stand, and only the last name is looked for.
  std::size_t lastEnd = native.size();
  while (lastEnd > pos && native[lastEnd - 1] == '/') --lastEnd;
  const std::size_t lastSlash = lastEnd > pos ? native.rfind('/', lastEnd - 1) : std::string::npos;
  // Whether the folder was found as written: then a last name that adds up
  // to the path as written is known not to exist as written.
  bool folderAsWritten = false;
  if (lastSlash != std::string::npos && lastSlash >= pos) {
    struct stat folder;
    if (CurrentSystem().Stat(NativePath(std::string_view(native).substr(0, lastSlash + 1)).c_str(), &folder) == 0) {
      for (std::size_t at = pos; at <= lastSlash;) {
        std::size_t next = native.find('/', at);
        if (next > at) AppendPart(base, std::string_view(native).substr(at, next - at));
        at = next + 1;
      }
      pos = lastSlash + 1;
      folderAsWritten = true;
    }
  }
  while (pos <= native.size()) {
    std::size_t next = native.find('/', pos);
    if (next == std::string::npos) next = native.size();
    const std::string_view part = std::string_view(native).substr(pos, next - pos);
    bool last = next >= native.size();
    if (!part.empty()) {
      const std::size_t kept = base.size();
      AppendPart(base, part);
      const bool knownMissing = folderAsWritten && last && base == native;
      if (part != "." && part != ".." && (knownMissing || !ExistsExact(base))) {
        base.resize(kept);
        std::string match = FirstMatchIgnoringCase(base, part);
        if (match.empty()) {
          // Nothing by that name: keep the rest as written.
          AppendPart(base, std::string_view(native).substr(pos));
          *missing = true;
          return base;
        }
        AppendPart(base, match);
      }
    }
    if (last) break;
    pos = next + 1;
  }
  if (!native.empty() && native.back() == '/' && (base.empty() || base.back() != '/')) base += '/';
  return base;
}

// The status of what `path` names once resolved.
bool StatResolved(std::string_view path, struct stat& st) {
  {
    const NativePath native(path);
    if (native.empty()) return false;
    if (CurrentSystem().Stat(native.c_str(), &st) == 0) return true;
  }
  bool missing = false;
  const std::string real = ResolveNotAsWritten(ToNative(path), &missing);
  return !missing && StatPath(real, st);
}

PathKind KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return PathKind::kFile;
  if (S_ISDIR(st.st_mode)) return PathKind::kDirectory;
  return PathKind::kOther;
}

// Opens the path as written with `flags`, which spares resolving it for
// the usual file that is there; when it names nothing, opens the resolved
// path with `flagsResolved` (mode 0666 where they create). -1 and *error
// set on failure.
int OpenAsWrittenOrResolved(std::string_view path, int flags, int flagsResolved, int* error) {
  int fd = CurrentSystem().Open(NativePath(path).c_str(), flags);
  if (fd >= 0) return fd;
  int err = errno;
  std::string real = ToNative(path);
  if (err == ENOENT || err == ENOTDIR) {
    real = Resolve(real);
    fd = CurrentSystem().Open(real.c_str(), flagsResolved, 0666);
    if (fd >= 0) return fd;
    err = errno;
  }
  SetError(error, ErrorFor(real, err));
  return -1;
}

}  // namespace

PathKind ResolveKind(std::string_view path, std::string& resolved) {
  struct stat st;
  bool found = false;
  bool missing = false;
  resolved = ResolveAndStat(path, &st, &found, &missing);
  if (!found && (missing || !StatPath(resolved, st))) return PathKind::kNone;
  return KindOf(st);
}

bool Exists(std::string_view path) {
  struct stat st;
  return StatResolved(path, st);
}

bool IsFile(std::string_view path) {
  struct stat st;
  return StatResolved(path, st) && S_ISREG(st.st_mode);
}

bool IsDirectory(std::string_view path) {
  struct stat st;
  return StatResolved(path, st) && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> FileSize(std::string_view path) {
  struct stat st;
  if (!StatResolved(path, st) || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool ReadFilePrefix(std::string_view path, std::size_t limit, std::string& out, int* error) {
  out.clear();
  const int fd = OpenAsWrittenOrResolved(path, O_RDONLY | O_CLOEXEC, O_RDONLY | O_CLOEXEC, error);
  if (fd < 0) return false;
  struct stat st;
  if (CurrentSystem().Fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    CurrentSystem().Close(fd);
    SetError(error, ErrorNumberFromErrno(err));
    return false;
  }
  std::size_t want = limit;
  if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) < want)
    want = static_cast<std::size_t>(st.st_size);
  try {
    out.resize(want);
  } catch (const std::bad_alloc&) {
    CurrentSystem().Close(fd);
    SetError(error, kErrOutOfMemory);
    return false;
  }
  std::size_t got = 0;
  // Whether the end of the file has been looked for past the size it had.
  bool probed = !S_ISREG(st.st_mode);
  while (got < limit) {
    if (got == out.size() && !probed) {
      // All the file had is read: one small read says whether that is
      // its end, without growing `out` (which would fill the new room).
      probed = true;
      char probe[512];
      ssize_t n = CurrentSystem().Read(fd, probe, std::min(sizeof probe, limit - got));
      if (n < 0 && errno == EINTR) {
        probed = false;
        continue;
      }
      if (n < 0) {
        int err = errno;
        CurrentSystem().Close(fd);
        SetError(error, ErrorNumberFromErrno(err));
        return false;
      }
      if (n == 0) break;
      out.append(probe, static_cast<std::size_t>(n));
      got += static_cast<std::size_t>(n);
      continue;
    }
    if (got == out.size()) {
      // The file grew, or its size is unknown (a pipe): read on in chunks.
      out.resize(std::min(limit, std::max<std::size_t>(out.size() * 2, 4096)));
    }
    ssize_t n = CurrentSystem().Read(fd, out.data() + got, out.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      CurrentSystem().Close(fd);
      SetError(error, ErrorNumberFromErrno(err));
      return false;
    }
    if (n == 0) break;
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

bool WriteAll(int fd, std::string_view data, int* error) {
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
  // A file there as written is opened as it stands; only otherwise is the
  // path resolved (it may exist in another spelling) and the file made.
  const int fd = OpenAsWrittenOrResolved(path, O_WRONLY | O_TRUNC | O_CLOEXEC,
                                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, error);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, error);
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

bool File::Open(std::string_view path, Mode mode, int* error) {
  Close();
  path_ = Resolve(path);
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
  int fd = system.Open(path_.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetError(error, ErrorFor(path_, errno));
    return false;
  }
  struct stat st;
  if (system.Fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    system.Close(fd);
    SetError(error, kErrPathFileAccess);
    return false;
  }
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
  path_ = ToNative(path);
  int fd = CurrentSystem().Open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
    path_ = Resolve(path_);
    fd = CurrentSystem().Open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) {
    SetError(error, ErrorFor(path_, errno));
    return false;
  }
  struct stat st;
  if (CurrentSystem().Fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    CurrentSystem().Close(fd);
    SetError(error, kErrPathFileAccess);
    return false;
  }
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
  std::string real = Resolve(dir);
  for (const std::string& name : SortedNames(real)) {
    if (!MatchesPattern(name, pattern)) continue;
    DirEntry e;
    e.name = name;
    struct stat st;
    std::string full = real.empty() ? name : Join(real, name);
    if (StatPath(full, st)) {
      e.isDirectory = S_ISDIR(st.st_mode);
      e.size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    }
    out.push_back(std::move(e));
  }
  return out;
}

bool MakeDirectory(std::string_view path, int* error) {
  std::string real = Resolve(path);
  if (CurrentSystem().Mkdir(real.c_str(), 0777) == 0 || (errno == EEXIST && IsDirectory(real))) {
    SetError(error, kErrNone);
    return true;
  }
  SetError(error, errno == ENOENT ? kErrPathNotFound : ErrorNumberFromErrno(errno));
  return false;
}

bool MakeDirectories(std::string_view path, int* error) {
  std::string real = Resolve(path);
  while (real.size() > 1 && real.back() == '/') real.pop_back();
  if (real.empty() || IsDirectory(real)) {
    SetError(error, kErrNone);
    return true;
  }
  std::string parent = DirName(real);
  if (!parent.empty() && parent != real && !MakeDirectories(parent, error)) return false;
  return MakeDirectory(real, error);
}

bool RemoveFile(std::string_view path, int* error) {
  std::string real = Resolve(path);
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
  std::string a = Resolve(from), b = Resolve(to);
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
  return WriteFileAtomic(to, data, error);
}

std::optional<std::time_t> ModificationTime(std::string_view path) {
  struct stat st;
  if (!StatResolved(path, st)) return std::nullopt;
  return st.st_mtime;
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
  std::string p = Resolve(path);
  if (p.empty()) p = ".";
  while (!IsDirectory(p)) {
    std::string parent = DirName(p);
    if (parent.empty()) return IsAbsolute(p) ? "/" : ".";
    if (parent == p) break;
    p = parent;
  }
  return p;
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
    std::string parent = DirName(p);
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

std::string ExecutableDirectory() {
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return CurrentDirectory();
  return DirName(std::string(buf.data(), static_cast<std::size_t>(n)));
}

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string Join(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  // Room for the whole path at once, so that it is allocated once.
  std::string out;
  out.reserve(dir.size() + 1 + name.size());
  out.assign(dir);
  if (out.back() != '/' && out.back() != '\\') out.push_back('/');
  out.append(name);
  return out;
}

std::string DirName(std::string_view path) {
  std::size_t pos = path.find_last_of("/\\");
  if (pos == std::string_view::npos) return "";
  if (pos == 0) return "/";
  return std::string(path.substr(0, pos));
}

std::string BaseName(std::string_view path) {
  std::size_t pos = path.find_last_of("/\\");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

}  // namespace platform::fs
