// Fuzzes the cut of an Ogg Opus stream's end and the page walking under
// it. An input is the granule position to end at (8 bytes, little-endian)
// followed by the stream's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/mci/ogg_opus_end.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  std::uint64_t end = 0;
  for (int i = 0; i < 8; ++i) end |= std::uint64_t{data[i]} << (8 * i);
  const std::string bytes(reinterpret_cast<const char*>(data + 8), size - 8);
  (void)platform::mci::OggOpusPreSkip(bytes);
  const std::size_t before = platform::mci::OggBytesBeforeLastPage(bytes);
  if (before > bytes.size() || (before > 0 && bytes.compare(before, 4, "OggS") != 0)) __builtin_trap();
  std::string cut = bytes;
  if (!platform::mci::EndOggOpusAt(cut, end)) {
    if (cut != bytes) __builtin_trap();  // left as it was
    return 0;
  }
  // A stream cut there is whole and ends there: cut again, it stays.
  std::string again = cut;
  if (!platform::mci::EndOggOpusAt(again, end) || again != cut) __builtin_trap();
  return 0;
}
