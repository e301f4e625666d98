// Writing format 0 Standard MIDI Files from a list of timed events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace phrasegen {

struct TimedEvent {
  std::uint32_t tick = 0;
  int order = 0;  // ties at one tick: lower first (note-offs before note-ons)
  std::vector<std::uint8_t> bytes;  // status byte and data, or a whole meta event
};

void AppendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value);

// A format 0 file of one track holding `events` in time order (a stable
// sort by tick and order, so equal events keep the order they were added
// in) and an end-of-track event at `endTick`.
std::string WriteSmf0(int division, std::vector<TimedEvent> events, std::uint32_t endTick);

TimedEvent Meta(std::uint32_t tick, std::uint8_t type, const std::vector<std::uint8_t>& data);
TimedEvent Channel(std::uint32_t tick, int order, std::uint8_t status, int channel,
                   std::uint8_t a, int b = -1);

}  // namespace phrasegen
