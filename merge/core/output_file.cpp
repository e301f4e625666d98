#include "merge/core/output_file.h"

#include <cstdio>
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

  fs::File file;
  if (!file.Open(output.path, fs::File::Mode::kWrite)) return kFileNotFound;
  // Unbuffered: the single write below goes to the file as it is.
  std::setvbuf(file.handle(), nullptr, _IONBF, 0);

  std::uint8_t* block = output.data.bytes();
  std::memcpy(block, "MThd", 4);
  PutBigEndian(block + 4, 6, 4);
  PutBigEndian(block + 8, 0, 2);  // format 0
  PutBigEndian(block + 10, 1, 2); // one track
  PutBigEndian(block + 12, static_cast<std::uint32_t>(kBaseTicksPerQuarter / output.multiplier), 2);
  std::memcpy(block + 14, "MTrk", 4);
  PutBigEndian(block + 18, static_cast<std::uint32_t>(output.position - kOutputHeaderBytes), 4);

  // One write for the whole file: the block already holds it, and
  // pieces would only cost more system calls.
  if (!file.Write(std::string_view(reinterpret_cast<const char*>(block), static_cast<std::size_t>(output.position)))) {
    file.Close();
    return kCannotWrite;
  }
  return file.Close() ? kOk : kCannotWrite;
}

}  // namespace songweld
