// File system access for every Quavlet program.
//
// Paths may use '/' or '\' between directories; names are matched
// case-insensitively when the exact spelling does not exist (first match in
// sorted order, component by component), so documents and scripts written
// for a case-insensitive file system open here. That is for reading, and
// for rewriting a file found that way; every write says which file it
// means (Target). Failures carry the classic run-time error numbers (53
// file not found, 76 path not found, ...).
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fs {

// Run-time error numbers reported by the platform layer.
enum ErrorNumber : int {
  kErrNone = 0,
  kErrOutOfMemory = 7,
  kErrBadFileName = 52,
  kErrFileNotFound = 53,
  kErrIoError = 57,
  kErrFileExists = 58,
  kErrDiskFull = 61,
  kErrTooManyFiles = 67,
  kErrPermissionDenied = 70,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
};

// Maps an errno value to the run-time error number.
int ErrorNumberFromErrno(int err);

// A failed file, disk or memory operation.
class Error : public std::runtime_error {
 public:
  Error(int number, std::string detail);
  int number() const { return number_; }
  const std::string& detail() const { return detail_; }

 private:
  int number_;
  std::string detail_;
};

// Throws Error for errno `err` (or the current errno) about `path`.
[[noreturn]] void ThrowErrno(std::string_view path, int err);

// Both separators become '/'; nothing else changes.
std::string ToNative(std::string_view path);

// The path of an existing file or directory, matched ignoring case where
// the exact spelling does not exist. When no such entry exists, the
// longest existing prefix is resolved and the rest is kept as written
// (so the result names where a new file would be created).
std::string Resolve(std::string_view path);

// What a path names.
enum class PathKind { kNone, kFile, kDirectory, kOther };
// Resolve() into `resolved`, and what the resolved path names, in one
// look-up: for callers that test a path and then keep its spelling.
PathKind ResolveKind(std::string_view path, std::string& resolved);

bool Exists(std::string_view path);
// Whether something is there under exactly this name, with no name of
// another case taken for it: for names the user chose and names the
// programs make, where a name in another case is another file.
bool ExistsAsGiven(std::string_view path);
bool IsFile(std::string_view path);
bool IsDirectory(std::string_view path);
bool IsAbsolute(std::string_view path);
// A regular file that we may run.
bool IsExecutable(std::string_view path);

// Size in bytes, or nullopt when it is not a file.
std::optional<std::uint64_t> FileSize(std::string_view path);

// Every function here that opens a file by name opens regular files only:
// a folder, a pipe or a device is refused with kErrPathFileAccess, at
// once (a pipe is never waited for).
//
// Reads a whole file. Non-throwing form: returns false and sets *error.
bool ReadFile(std::string_view path, std::string& out, int* error = nullptr);
std::string ReadFileOrThrow(std::string_view path);

// Reads at most `limit` bytes from the start of a file.
bool ReadFilePrefix(std::string_view path, std::size_t limit, std::string& out,
                    int* error = nullptr);

// Which file a write makes or replaces.
enum class Target {
  // Exactly the name given: a name the user typed or picked, or one the
  // programs make themselves. A file whose name differs only in case is
  // another file and is left alone; the new one is made beside it.
  kAsGiven,
  // The file a read of the same path finds (Resolve): for rewriting a
  // file that may have been found under another case, such as a settings
  // file, WIN.INI or a group written on Windows.
  kAsFound,
};

// Writes a whole file in place (truncating), under exactly the name given.
// For work files; what is kept goes through WriteFileAtomic.
bool WriteFile(std::string_view path, std::string_view data, int* error = nullptr);

// Writes a file so that it is either the old or the complete new content,
// never anything in between: a temporary file beside it, flushed to disk,
// then renamed over it. The rules of ReplacingFile apply.
bool WriteFileAtomic(std::string_view path, std::string_view data, Target target, int* error = nullptr);
void WriteFileAtomicOrThrow(std::string_view path, std::string_view data, Target target);

// Replaces one file as a whole; every file the programs save goes through
// it (WriteFileAtomic is the short form for content held in memory).
//
// Begin finds the file a path names (as given, or as a read finds it): a
// symbolic link is followed to the file it points at, and a link to
// nothing names the file to make. A
// target that exists must be a regular file (else kErrPathFileAccess) that
// may be written (else kErrPermissionDenied); its folder must let a file
// be made (kErrPermissionDenied, or kErrPathNotFound when it is missing).
// The new content goes into a temporary file beside the target, named
// ".quavlet-<process id>-XXXXXX.tmp"; such files left by processes that
// are gone are removed from a folder whenever it is written again. The
// content may be written through Write, or by anything that opens
// temporary() by name, even replacing it. Commit gives the new file the
// old file's mode (and owner, where allowed), or the usual mode of a new
// file, flushes it to the disk and renames it over the target. A
// replacement that is not committed is removed by the destructor, and
// the target stays as it was.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool Begin(std::string_view path, Target target, int* error = nullptr);
  // The file that will be replaced, and where its new content is made.
  const std::string& target() const { return target_; }
  const std::string& temporary() const { return temporary_; }
  // The permission bits the new file will get; SetMode changes them.
  unsigned mode() const { return mode_; }
  void SetMode(unsigned mode) { mode_ = mode & 07777; }
  // Whether Commit flushes the new content to the disk first (it does
  // unless told otherwise). Without the flush the rename is still whole for
  // every program, but after a power cut the file may be empty; a caller
  // that flushes itself later, or writes scratch files, may skip it.
  void SetFlushToDisk(bool flush) { flush_ = flush; }
  bool Write(std::string_view data, int* error = nullptr);
  bool Commit(int* error = nullptr);
  // Removes the temporary file; the target stays as it was.
  void Abandon();

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  unsigned mode_ = 0;
  bool existed_ = false;
  bool flush_ = true;
  unsigned owner_ = 0, group_ = 0;
};

// Flushes a file's content to the disk.
bool FlushToDisk(std::string_view path, int* error = nullptr);

// Whether `name` is a temporary file of ReplacingFile; its process id goes
// to *pid.
bool IsReplacementTemporary(std::string_view name, long* pid = nullptr);

// An open file (stdio underneath). Closed by the destructor.
class File {
 public:
  enum class Mode { kRead, kWrite, kAppend, kReadWrite };
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens the file Resolve() finds, in every mode: for reading, and for
  // changing a file found that way (kWrite creates or truncates it).
  bool Open(std::string_view path, Mode mode, int* error = nullptr) {
    return Open(path, mode, Target::kAsFound, error);
  }
  // The same, with the file named as `target` says: kAsGiven makes or
  // truncates exactly the name given (a file the user named).
  bool Open(std::string_view path, Mode mode, Target target, int* error = nullptr);
  // Opens an existing regular file for reading and gives its size. Never
  // waits: a pipe, device or folder is refused (kErrPathFileAccess). The
  // path as written is opened, and resolved only when it names nothing;
  // reads are unbuffered, so reading a small file whole costs the fewest
  // system calls.
  bool OpenRegularForRead(std::string_view path, std::uint64_t* size, int* error = nullptr);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }
  std::FILE* handle() { return file_; }
  // The descriptor of a file opened by OpenRegularForRead, -1 otherwise:
  // CurrentSystem().Fstat on it says which file was opened (device and
  // inode), whatever name reached it.
  int descriptor() const { return unbufferedFd_; }

  // Reads up to `size` bytes; returns the count read.
  std::size_t Read(void* buffer, std::size_t size);
  bool Write(std::string_view data, int* error = nullptr);
  // Reads one line without its line end (LF or CR LF); false at end of file.
  bool ReadLine(std::string& line);
  bool Close(int* error = nullptr);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  // The descriptor of an unbuffered stream (OpenRegularForRead), which
  // Read reads directly, or -1.
  int unbufferedFd_ = -1;
};

// A directory entry as listed.
struct DirEntry {
  std::string name;
  bool isDirectory = false;
  std::uint64_t size = 0;
};

// Matches a DOS wildcard pattern ("*.mid", "TEMP???.MID") ignoring case.
// "*.*" matches every name, also names without a dot.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Lists the entries of a directory whose names match `pattern`, sorted by
// name; "." and ".." are left out. Empty when the directory is missing.
std::vector<DirEntry> ListDirectory(std::string_view dir, std::string_view pattern = "*");

// Creates one directory (the parent must exist). True when it exists after.
bool MakeDirectory(std::string_view path, Target target, int* error = nullptr);
// Creates a directory and every missing parent.
bool MakeDirectories(std::string_view path, Target target, int* error = nullptr);
// Removes the file of exactly this name.
bool RemoveFile(std::string_view path, int* error = nullptr);
// Removes an empty directory (the exact path: a folder that is gone is
// not looked for under another case).
bool RemoveDirectory(std::string_view path, int* error = nullptr);
// Makes a new directory only we may enter (mkdtemp): `pattern` ends in
// "XXXXXX", which is replaced by letters that make a name not yet taken.
bool MakeUniqueDirectory(std::string& pattern, int* error = nullptr);
// Whether we may make and remove files in the directory (the exact path).
bool CanWriteInto(std::string_view dir);
// Renames the file `from` names (as a read finds it) to exactly `to`.
bool RenameFile(std::string_view from, std::string_view to, int* error = nullptr);
// Copies the file `from` names (as a read finds it) to exactly `to`,
// replacing it whole.
bool CopyFile(std::string_view from, std::string_view to, int* error = nullptr);

// Modification time (seconds since the epoch).
std::optional<std::time_t> ModificationTime(std::string_view path);
bool SetModificationTime(std::string_view path, std::time_t when, int* error = nullptr);

// Free bytes on the file system that holds `path` (its nearest existing
// directory when the path itself does not exist yet).
std::optional<std::uint64_t> FreeSpace(std::string_view path);

// The mount point of the file system that holds `path` (its nearest
// existing directory when the path itself does not exist yet), such as
// "/home" or "/": where Windows would name a drive. Empty when the path
// leads nowhere that can be looked up.
std::string MountPoint(std::string_view path);

std::string CurrentDirectory();
// Makes the folder `path` resolves to the current directory.
bool SetCurrentDirectory(std::string_view path, int* error = nullptr);
// The directory of the running executable.
std::string ExecutableDirectory();
// $HOME, or the password database's home directory.
std::string HomeDirectory();

// Paths as the file system sees them. (The composer's JoinPath, ParentPath
// and BaseName follow rules of their own; these are the file layer's.)
//
// The path of `name` inside the folder `dir`: one '/' between them unless
// `dir` already ends with '/' or '\'; an empty `dir` is the current
// folder, so the result is `name` itself.
std::string PathIn(std::string_view dir, std::string_view name);
// The folder a path's last name is in: the text before the last '/' or
// '\', "/" for a name right under the root, empty when there is no
// separator.
std::string FolderOf(std::string_view path);
// The last name of a path, extension and all: the text after the last
// '/' or '\' (empty when the path ends with one).
std::string EntryName(std::string_view path);

}  // namespace platform::fs
