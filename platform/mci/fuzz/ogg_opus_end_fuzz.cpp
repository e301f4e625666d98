// Fuzzes the cut of an Ogg Opus stream's end and the page walking under
// it. An input is the granule position to end at (8 bytes, little-endian)
// followed by the stream's bytes.
#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/mci/ogg_opus_end.h"

namespace {

// Whether `bytes` are whole, intact pages whose last is marked the end of
// the stream with granule position `end`; `lastAt` is where that page
// starts.
bool EndsAt(const std::string& bytes, std::uint64_t end, std::size_t& lastAt) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  std::size_t at = 0;
  bool ends = false;
  ogg_page page;
  while (at < bytes.size()) {
    const long n = ogg_sync_pageseek(&sync, &page);
    if (n <= 0) break;
    lastAt = at;
    ends = ogg_page_eos(&page) && static_cast<std::uint64_t>(ogg_page_granulepos(&page)) == end;
    at += static_cast<std::size_t>(n);
  }
  ogg_sync_clear(&sync);
  return ends && at == bytes.size();
}

}  // namespace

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
  // Whole pages that end there; those before the last are as they were.
  std::size_t lastAt = 0;
  if (!EndsAt(cut, end, lastAt) || cut.compare(0, lastAt, bytes, 0, lastAt) != 0) __builtin_trap();
  return 0;
}
