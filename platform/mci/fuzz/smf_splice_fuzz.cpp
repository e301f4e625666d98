// Fuzzes the join of two MIDI files that a cue makes. The input: the
// three ticks of the join (four bytes each, big-endian), the length of the
// first file (four bytes), the first file, the second. Whatever the
// bytes, a join that is made must be a file in the player's plain form
// that the scan takes.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/mci/smf_normalise.h"
#include "platform/mci/smf_scan.h"
#include "platform/mci/smf_splice.h"

namespace {

std::uint32_t Be32(const uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 16) return 0;
  platform::mci::Splice splice{Be32(data), Be32(data + 4), Be32(data + 8)};
  const std::size_t firstLength = std::min<std::size_t>(Be32(data + 12), size - 16);
  std::string_view rest(reinterpret_cast<const char*>(data + 16), size - 16);
  // As the sequencer joins them: each file in its plain form first, and
  // also the bytes as they come.
  const platform::mci::NormalisedSmf first = platform::mci::NormaliseSmf(rest.substr(0, firstLength));
  const platform::mci::NormalisedSmf second = platform::mci::NormaliseSmf(rest.substr(firstLength));
  if (first.error == 0 && second.error == 0) {
    std::optional<std::string> joined = platform::mci::SpliceSmf(first.bytes, second.bytes, splice);
    if (joined) {
      if (!platform::mci::ScanSmf(*joined)) __builtin_trap();
      platform::mci::NormalisedSmf again = platform::mci::NormaliseSmf(*joined);
      if (again.error != 0 || again.bytes != *joined) __builtin_trap();
    }
  }
  (void)platform::mci::SpliceSmf(rest.substr(0, firstLength), rest.substr(firstLength), splice);
  return 0;
}
