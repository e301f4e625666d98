#include "merge/core/whole_file.h"

#include <sys/stat.h>

#include <algorithm>

#include "merge/core/current_file.h"
#include "platform/fs/system.h"

namespace songweld {

namespace {
// Files are read in pieces of this many bytes.
constexpr std::int64_t kPieceBytes = 0x4000;
}  // namespace

int OpenWholeFile(const FileRecord& file, OpenedFile& opened) {
  namespace fs = platform::fs;
  opened.identified = false;
  if (!opened.file.OpenRegularForRead(file.path, &opened.length)) return kFileNotFound;
  struct stat status;
  if (fs::CurrentSystem().Fstat(opened.file.descriptor(), &status) == 0) {
    opened.identified = true;
    opened.device = status.st_dev;
    opened.inode = status.st_ino;
  }
  return kOk;
}

int ReadOpenedFile(FileRecord& file, OpenedFile& opened) {
  file.data.Free();
  file.size = 0;
  if (opened.length > static_cast<std::uint64_t>(INT32_MAX) ||
      !file.data.Allocate(static_cast<std::int64_t>(opened.length))) {
    opened.file.Close();
    return kMemoryShort;
  }
  file.size = static_cast<std::int32_t>(opened.length);

  std::uint8_t* dest = file.data.bytes();
  std::int64_t left = file.size;
  while (left > 0) {
    std::int64_t piece = std::min(left, kPieceBytes);
    if (opened.file.Read(dest, static_cast<std::size_t>(piece)) != static_cast<std::size_t>(piece)) {
      opened.file.Close();
      return kCannotRead;
    }
    dest += piece;
    left -= piece;
  }
  opened.file.Close();
  return kOk;
}

int ReadWholeFile(FileRecord& file) {
  SetCurrentFileName(file.path);
  file.data.Free();
  file.size = 0;
  OpenedFile opened;
  if (int rc = OpenWholeFile(file, opened)) return rc;
  return ReadOpenedFile(file, opened);
}

}  // namespace songweld
