// Fuzzes the check of a MIDI file before it is played, and the tempo map
// arithmetic on whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/mci/smf_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<platform::mci::SmfInfo> info = platform::mci::ScanSmf(bytes);
  if (info) {
    if (info->division <= 0 || info->tempos.empty() || info->tempos.front().tick != 0) __builtin_trap();
    double ms = info->MillisecondsAt(info->lengthTicks);
    std::uint32_t back = info->TickAtMilliseconds(ms);
    (void)back;
  }
  return 0;
}
