#include "merge/core/output_file.h"

#include <cstring>
#include <string_view>

#include "merge/core/current_file.h"
#include "platform/fs/fs.h"

namespace songweld {

namespace {

void PutBigEndian(std::uint8_t* p, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    p[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

}  // namespace

int WriteOutputFile(FileRecord& output) {
  namespace fs = platform::fs;
  SetCurrentFileName(output.path);
  if (!output.data.IsAllocated() || output.position < kOutputHeaderBytes) return kSystemError;

  std::uint8_t* block = output.data.bytes();
  std::memcpy(block, "MThd", 4);
  PutBigEndian(block + 4, 6, 4);
  PutBigEndian(block + 8, 0, 2);  // format 0
  PutBigEndian(block + 10, 1, 2); // one track
  PutBigEndian(block + 12, static_cast<std::uint32_t>(kBaseTicksPerQuarter / output.multiplier), 2);
  std::memcpy(block + 14, "MTrk", 4);
  PutBigEndian(block + 18, static_cast<std::uint32_t>(output.position - kOutputHeaderBytes), 4);

  // The result is made beside the song file and renamed over it, so the
  // song file is either the script or the whole result, never a part. It
  // is not flushed to the disk here: most results are play files, and the
  // export and the command flush what they keep.
  int error = 0;
  fs::ReplacingFile file;
  file.SetFlushToDisk(false);
  if (file.Begin(output.path, fs::Target::kAsFound, &error) &&
      file.Write(std::string_view(reinterpret_cast<const char*>(block), static_cast<std::size_t>(output.position)),
                 &error) &&
      file.Commit(&error))
    return kOk;
  // Running out of room is a write that failed; anything else (no right to
  // write there, not a regular file, no folder) means it could not be made.
  return error == fs::kErrDiskFull || error == fs::kErrIoError ? kCannotWrite : kFileNotFound;
}

}  // namespace songweld
