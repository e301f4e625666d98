// Replacing a whole file: the one way the programs save what they write.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/process_names.h"
#include "platform/fs/system.h"
#include "platform/fs/internal/lookup.h"
#include "platform/fs/internal/write_all.h"

namespace platform::fs {

namespace {

constexpr std::string_view kTemporaryPrefix = ".quavlet-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kRandomLetters = kProcessNameLetters;
// As many links as the kernel follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

bool Fail(int* error, int number) {
  if (error) *error = number;
  return false;
}

// The file `path` names once symbolic links are followed, and its status
// when it exists. Returns 0 or the run-time error number.
int FollowLinks(std::string path, std::string& out, struct stat& st, bool& exists) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    if (CurrentSystem().Lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno == ENOTDIR ? kErrPathNotFound : ErrorNumberFromErrno(errno);
      // Nothing there: this is the file to make, in a folder that must exist.
      const std::string dir = FolderOf(path);
      struct stat dirStatus;
      if (!dir.empty() && (CurrentSystem().Stat(dir.c_str(), &dirStatus) != 0 || !S_ISDIR(dirStatus.st_mode)))
        return kErrPathNotFound;
      exists = false;
      out = path;
      return kErrNone;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      out = path;
      return kErrNone;
    }
    std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
    ssize_t n = CurrentSystem().Readlink(path.c_str(), link.data(), link.size() - 1);
    if (n < 0) return ErrorNumberFromErrno(errno);
    if (static_cast<std::size_t>(n) >= link.size() - 1) return kErrPathFileAccess;  // changed meanwhile
    std::string to(link.data(), static_cast<std::size_t>(n));
    path = (!to.empty() && to[0] == '/') ? to : PathIn(FolderOf(path), to);
  }
  return kErrPathFileAccess;  // a loop of links
}

// Six letters or digits, different in every call and process.
std::string RandomLetters() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // One generator for the process; callers on different threads take turns.
  static std::mutex lock;
  static std::mt19937_64 generator(std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32));
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string out(kRandomLetters, 'A');
  const std::lock_guard<std::mutex> hold(lock);
  for (char& c : out) c = kAlphabet[pick(generator)];
  return out;
}

// Removes our temporary files in `dir` whose process is gone. Only the
// user's own regular files are touched; a process that exists (or that we
// may not ask about) still owns its file.
void RemoveStaleTemporaries(const std::string& dir) {
  System& system = CurrentSystem();
  std::vector<std::string> names;
  if (system.ListNames(dir.empty() ? "." : dir.c_str(), names) != 0 && names.empty()) return;
  const long self = static_cast<long>(::getpid());
  std::vector<std::string> stale;
  for (std::string& name : names) {
    long pid = 0;
    if (!IsReplacementTemporary(name, &pid) || pid == self) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    stale.push_back(std::move(name));
  }
  for (const std::string& name : stale) {
    const std::string path = PathIn(dir, name);
    struct stat st;
    if (CurrentSystem().Lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      CurrentSystem().Unlink(path.c_str());
  }
}

}  // namespace

bool IsReplacementTemporary(std::string_view name, long* pid) {
  return IsProcessName(name, kTemporaryPrefix, kTemporarySuffix, pid);
}

ReplacingFile::~ReplacingFile() { Abandon(); }

void ReplacingFile::Abandon() {
  if (fd_ >= 0) CurrentSystem().Close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) CurrentSystem().Unlink(temporary_.c_str());
  temporary_.clear();
}

bool ReplacingFile::Begin(std::string_view path, Target target, int* error) {
  Abandon();
  target_.clear();
  const std::string real = internal::LookUpAs(path, target).path;
  if (EntryName(real).empty()) return Fail(error, kErrBadFileName);

  struct stat st;
  int number = FollowLinks(real, target_, st, existed_);
  if (number != kErrNone) return Fail(error, number);
  if (existed_) {
    if (!S_ISREG(st.st_mode)) return Fail(error, kErrPathFileAccess);
    if (CurrentSystem().FaccessAt(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
      return Fail(error, ErrorNumberFromErrno(errno));
    mode_ = st.st_mode & 07777;
    owner_ = st.st_uid;
    group_ = st.st_gid;
  }

  const std::string dir = FolderOf(target_);
  RemoveStaleTemporaries(dir);
  const std::string stem = PathIn(dir, std::string(kTemporaryPrefix) + std::to_string(::getpid()) + "-");
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    std::string candidate = stem + RandomLetters() + std::string(kTemporarySuffix);
    // While it is written, the new content of an existing file is for its
    // owner only; a new file is made with the usual mode at once.
    fd_ = CurrentSystem().Open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, existed_ ? 0600 : 0666);
    if (fd_ >= 0) {
      temporary_ = std::move(candidate);
    } else if (errno != EEXIST) {
      return Fail(error, errno == ENOENT ? kErrPathNotFound : ErrorNumberFromErrno(errno));
    }
  }
  if (fd_ < 0) return Fail(error, kErrFileExists);
  if (!existed_) {
    struct stat made;
    if (CurrentSystem().Fstat(fd_, &made) != 0) {
      int err = errno;
      Abandon();
      return Fail(error, ErrorNumberFromErrno(err));
    }
    mode_ = made.st_mode & 07777;
  }
  if (error) *error = kErrNone;
  return true;
}

bool ReplacingFile::Write(std::string_view data, int* error) {
  if (fd_ < 0) return Fail(error, kErrIoError);
  return internal::WriteAll(fd_, data, error);
}

bool ReplacingFile::Commit(int* error) {
  if (temporary_.empty()) return Fail(error, kErrIoError);
  auto failed = [this, error](int number) {
    Abandon();
    return Fail(error, number);
  };
  // Whoever wrote the content may have replaced the temporary file itself:
  // what is flushed and renamed is the file now under its name.
  struct stat atPath, mine;
  if (CurrentSystem().Lstat(temporary_.c_str(), &atPath) != 0) return failed(ErrorNumberFromErrno(errno));
  if (!S_ISREG(atPath.st_mode)) return failed(kErrPathFileAccess);
  if (fd_ < 0 || CurrentSystem().Fstat(fd_, &mine) != 0 || mine.st_ino != atPath.st_ino || mine.st_dev != atPath.st_dev) {
    int fd = CurrentSystem().Open(temporary_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return failed(ErrorNumberFromErrno(errno));
    if (fd_ >= 0) CurrentSystem().Close(fd_);
    fd_ = fd;
  }
  if (existed_ && (owner_ != ::geteuid() || group_ != ::getegid()))
    (void)CurrentSystem().Fchown(fd_, owner_, group_);  // only where the system allows it
  if (CurrentSystem().Fchmod(fd_, mode_) != 0 || (flush_ && CurrentSystem().Fsync(fd_) != 0)) return failed(ErrorNumberFromErrno(errno));
  int closed = CurrentSystem().Close(fd_);
  fd_ = -1;
  if (closed != 0) return failed(ErrorNumberFromErrno(errno));
  if (CurrentSystem().Rename(temporary_.c_str(), target_.c_str()) != 0) return failed(ErrorNumberFromErrno(errno));
  temporary_.clear();
  if (error) *error = kErrNone;
  return true;
}

bool FlushToDisk(std::string_view path, int* error) {
  // Without waiting: a pipe under that name is not held open for a writer.
  int fd = CurrentSystem().Open(Resolve(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(error, ErrorNumberFromErrno(errno));
  bool ok = CurrentSystem().Fsync(fd) == 0;
  int err = errno;
  CurrentSystem().Close(fd);
  if (!ok) return Fail(error, ErrorNumberFromErrno(err));
  if (error) *error = kErrNone;
  return true;
}

bool WriteFileAtomic(std::string_view path, std::string_view data, Target target, int* error) {
  ReplacingFile file;
  return file.Begin(path, target, error) && file.Write(data, error) && file.Commit(error);
}

void WriteFileAtomicOrThrow(std::string_view path, std::string_view data, Target target) {
  int error = 0;
  if (!WriteFileAtomic(path, data, target, &error)) throw Error(error, std::string(path));
}

}  // namespace platform::fs
