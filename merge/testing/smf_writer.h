// A tiny Standard MIDI File writer for tests, fixtures and benchmarks:
// each track is written byte by byte as asked, so a fixture can hold
// exactly the fault it shows (running status, odd divisions, cut chunks).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace songweld::testing {

// `value` as a variable-length quantity (at most four bytes).
std::string VarLen(std::uint32_t value);

// Bytes from a list of values 0 to 255.
std::string Bytes(std::initializer_list<int> bytes);

// The events of one track chunk.
class Track {
 public:
  // A delta time followed by raw event bytes (status or running data).
  Track& Event(std::uint32_t delta, std::initializer_list<int> bytes);
  Track& Event(std::uint32_t delta, std::string_view bytes);
  Track& Meta(std::uint32_t delta, int type, std::string_view data);
  Track& Sysex(std::uint32_t delta, std::string_view data, int status = 0xF0);
  Track& EndOfTrack(std::uint32_t delta = 0);
  // Anything at all, for broken tracks.
  Track& Raw(std::string_view bytes);
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A chunk: four-byte type, big-endian length, body.
std::string Chunk(std::string_view type, std::string_view body);

// "MThd" (format, track count, division) followed by one "MTrk" per track.
std::string Smf(int format, int division, const std::vector<Track>& tracks);

// A song file's phrase entry line: "#channel step name".
std::string Entry(int channel, int step, std::string_view name);

}  // namespace songweld::testing

namespace songweld::testing {

// An event at an absolute tick, for building tracks in any order.
struct TimedEvent {
  std::uint32_t tick;
  std::string bytes;  // status byte first (or a whole meta event)
};

// Sorts the events by tick (keeping the given order among equal ticks),
// writes them with deltas, optionally leaving out repeated channel status
// bytes (running status), and ends the track at `endTick` (or at the last
// event when that is later).
Track TrackFromEvents(std::vector<TimedEvent> events, std::uint32_t endTick, bool runningStatus);

}  // namespace songweld::testing
