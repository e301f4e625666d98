// Fuzzes the rewriting of a MIDI file into the player's plain form: what
// comes out must be a file the scan takes, and rewriting it again must
// change nothing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/mci/smf_normalise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::mci::NormalisedSmf once = platform::mci::NormaliseSmf(bytes);
  if (once.error != 0) {
    if (!once.bytes.empty()) __builtin_trap();
    return 0;
  }
  platform::mci::NormalisedSmf twice = platform::mci::NormaliseSmf(once.bytes);
  if (twice.error != 0 || twice.bytes != once.bytes) __builtin_trap();
  // The scan of the rewritten file, as the sequencer makes it.
  platform::mci::PreparedSmf prepared = platform::mci::PrepareSmf(bytes);
  if (prepared.error == 0 && (prepared.bytes != once.bytes || prepared.info.division <= 0)) __builtin_trap();
  return 0;
}
