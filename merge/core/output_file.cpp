#include "merge/core/output_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "merge/core/current_file.h"
#include "platform/fs/fs.h"

namespace songweld {

namespace {

constexpr std::int32_t kPieceBytes = 0x4000;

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
  if (!output.data.IsAllocated() || output.position < kOutputHeaderBytes || output.multiplier <= 0)
    return kSystemError;

  fs::File file;
  if (!file.Open(output.path, fs::File::Mode::kWrite)) return kFileNotFound;

  std::uint8_t* block = output.data.bytes();
  std::memcpy(block, "MThd", 4);
  PutBigEndian(block + 4, 6, 4);
  PutBigEndian(block + 8, 0, 2);  // format 0
  PutBigEndian(block + 10, 1, 2); // one track
  PutBigEndian(block + 12, static_cast<std::uint32_t>(kBaseTicksPerQuarter / output.multiplier), 2);
  std::memcpy(block + 14, "MTrk", 4);
  PutBigEndian(block + 18, static_cast<std::uint32_t>(output.position - kOutputHeaderBytes), 4);

  for (std::int32_t done = 0; done < output.position;) {
    std::int32_t piece = std::min(output.position - done, kPieceBytes);
    if (!file.Write(std::string_view(reinterpret_cast<const char*>(block + done), static_cast<std::size_t>(piece)))) {
      file.Close();
      return kCannotWrite;
    }
    done += piece;
  }
  return file.Close() ? kOk : kCannotWrite;
}

}  // namespace songweld
