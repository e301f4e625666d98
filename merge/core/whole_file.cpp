/*
 * Loads a regular file into its record: the old block is dropped, one of the file's length is
 * allocated, and the bytes are read in pieces.
 */
#include "merge/core/whole_file.h"

#include <algorithm>

#include "merge/core/current_file.h"
#include "platform/fs/fs.h"

namespace songweld {

namespace {
// Files are read in pieces of this many bytes.
constexpr std::int64_t kPieceBytes = 0x4000;
}  // namespace

int ReadWholeFile(FileRecord& file) {
  namespace fs = platform::fs;
  SetCurrentFileName(file.path);
  file.data.Free();
  file.size = 0;

  std::uint64_t length = 0;
  fs::File in;
  if (!in.OpenRegularForRead(file.path, &length)) return kFileNotFound;

  // Sizes and offsets in the record are 32-bit signed, so a longer file is refused as a lack of
  // memory.
  if (length > static_cast<std::uint64_t>(INT32_MAX) || !file.data.Allocate(static_cast<std::int64_t>(length)))
    return kMemoryShort;
  file.size = static_cast<std::int32_t>(length);

  std::uint8_t* dest = file.data.bytes();
  // 40,000 bytes are read as 16,384, 16,384 and 7,232; an empty file skips the loop.
  std::int64_t left = file.size;
  while (left > 0) {
    std::int64_t piece = std::min(left, kPieceBytes);
    if (in.Read(dest, static_cast<std::size_t>(piece)) != static_cast<std::size_t>(piece)) {
      in.Close();
      return kCannotRead;
    }
    dest += piece;
    left -= piece;
  }
  in.Close();
  return kOk;
}

}  // namespace songweld
