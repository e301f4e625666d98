/*
 * Turns a list of timed events into the bytes of a MIDI file. Meta and Channel build events whose
 * bytes are already in file form, so WriteSmf0 only has to sort them, put the distance from the
 * previous event before each and add the two chunk headers.
 */
#include "tools/phrasegen/smf.h"

#include <algorithm>

namespace phrasegen {
namespace {

void Append32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Append16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xFF);
}

}  // namespace

// Seven bits to a byte, highest group first, with the top bit set on all but the last: 480 becomes
// 83 60. The do loop lets 0 still produce its one byte, and five groups are enough for 32 bits.
void AppendVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0 && count < 5);
  for (int i = count - 1; i >= 0; --i) {
    out.push_back(static_cast<std::uint8_t>(groups[i] | (i > 0 ? 0x80 : 0)));
  }
}

TimedEvent Meta(std::uint32_t tick, std::uint8_t type, const std::vector<std::uint8_t>& data) {
  TimedEvent event;
  event.tick = tick;
  event.bytes = {0xFF, type};
  AppendVarLen(event.bytes, static_cast<std::uint32_t>(data.size()));
  event.bytes.insert(event.bytes.end(), data.begin(), data.end());
  return event;
}

TimedEvent Channel(std::uint32_t tick, int order, std::uint8_t status, int channel,
                   std::uint8_t a, int b) {
  TimedEvent event;
  event.tick = tick;
  event.order = order;
  event.bytes = {static_cast<std::uint8_t>((status & 0xF0) | (channel & 0x0F)),
                 static_cast<std::uint8_t>(a & 0x7F)};
  // A program change has one data byte only, which the default of -1 for `b` expresses.
  if (b >= 0) event.bytes.push_back(static_cast<std::uint8_t>(b & 0x7F));
  return event;
}

std::string WriteSmf0(int division, std::vector<TimedEvent> events, std::uint32_t endTick) {
  std::stable_sort(events.begin(), events.end(), [](const TimedEvent& a, const TimedEvent& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<std::uint8_t> track;
  std::uint32_t now = 0;
  for (const TimedEvent& event : events) {
    // Cannot wrap below zero, because the events are sorted by tick.
    AppendVarLen(track, event.tick - now);
    now = event.tick;
    track.insert(track.end(), event.bytes.begin(), event.bytes.end());
  }
  // If the last event lies past endTick, the track ends right at that event.
  AppendVarLen(track, endTick > now ? endTick - now : 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  std::string out = "MThd";
  Append32(out, 6);
  Append16(out, 0);  // format 0
  Append16(out, 1);  // one track
  Append16(out, static_cast<std::uint16_t>(division));
  out += "MTrk";
  Append32(out, static_cast<std::uint32_t>(track.size()));
  out.append(track.begin(), track.end());
  return out;
}

}  // namespace phrasegen
