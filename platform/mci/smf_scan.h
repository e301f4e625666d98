// A quick look at a Standard MIDI File before it is played: is it one the
// sequencer can play, what is its time division, where are its tempo
// changes and how long is it. Reads untrusted bytes; never reads past them.
#ifndef QUAVLET_PLATFORM_MCI_SMF_SCAN_H
#define QUAVLET_PLATFORM_MCI_SMF_SCAN_H

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::mci {

struct TempoChange {
  std::uint32_t tick = 0;
  std::uint32_t microsPerQuarter = 500000;
};

struct SmfInfo {
  int format = 0;
  int tracks = 0;
  int division = 0;              // ticks per quarter note
  std::uint32_t lengthTicks = 0;  // the latest end of any track
  std::vector<TempoChange> tempos;  // sorted by tick; starts with tick 0
  // Note-ons with a velocity, by channel and key.
  std::array<std::array<std::uint32_t, 128>, 16> notes{};
  // Bit n: channel n plays its notes as one line (portamento, mono or
  // legato mode) or may hold a drum kit (a bank other than 0), so that its
  // notes act on each other.
  std::uint16_t linkedChannels = 0;

  // Milliseconds at the file's own tempo from the start to `tick`.
  double MillisecondsAt(std::uint32_t tick) const;
  // The tick reached after `ms` milliseconds at the file's own tempo.
  std::uint32_t TickAtMilliseconds(double ms) const;
};

// Empty when the bytes are not a format 0 or 1 file with a ticks-per-quarter
// division and complete track chunks.
std::optional<SmfInfo> ScanSmf(std::string_view bytes);

}  // namespace platform::mci

#endif
