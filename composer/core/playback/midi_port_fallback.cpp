#include "composer/core/playback/midi_port_fallback.h"

#include "composer/core/common/mci_error_texts.h"

namespace composer::core {

namespace {

using GetMidiPortFallbackFn = std::uint32_t (*)(char*, unsigned);
constexpr unsigned kPortBufferSize = 256;

}  // namespace

MidiPortFallback QueryMidiPortFallback() {
  static const auto getFallback =
      reinterpret_cast<GetMidiPortFallbackFn>(MciServiceFunction("mciGetMidiPortFallback"));
  MidiPortFallback fallback;
  if (!getFallback) return fallback;
  char port[kPortBufferSize] = {};
  fallback.why = getFallback(port, kPortBufferSize);
  port[kPortBufferSize - 1] = '\0';
  fallback.port = port;
  return fallback;
}

}  // namespace composer::core
