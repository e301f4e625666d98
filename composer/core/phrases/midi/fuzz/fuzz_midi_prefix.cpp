// Any bytes as the start of a MIDI file: the walks must stay inside them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "composer/core/phrases/midi/midi_prefix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  composer::core::midi::FindFirstProgramChange(bytes);
  std::string prefix = bytes.substr(0, composer::core::midi::kPrefixSize);
  std::size_t before = prefix.size();
  int tempo = size > 0 ? data[0] : 120;
  composer::core::midi::PatchTempo(prefix, tempo);
  if (prefix.size() != before) __builtin_trap();
  return 0;
}
