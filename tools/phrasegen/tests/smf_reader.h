// An independent reader for the checks on the shipped phrase files: it
// shares no code with the generator, so a fault in one shows up against
// the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace phrasecheck {

struct Event {
  std::uint32_t tick = 0;
  std::uint8_t status = 0;          // 0xFF meta, 0xF0/0xF7 sysex, else channel status
  std::uint8_t metaType = 0;        // meta events only
  std::vector<std::uint8_t> data;   // data bytes (meta: its payload)
  std::size_t end = 0;              // file offset just past the event
};

struct Smf {
  int format = -1;
  int trackCount = 0;
  int division = 0;
  std::vector<Event> events;  // of the first track, end of track included
};

// Reads a whole file strictly: one header chunk of length 6, track chunk
// lengths that match the data, no running status surprises, an end of
// track as the last event. False with a reason on any fault.
bool ReadSmf(const std::string& bytes, Smf& out, std::string& error);

// The composer's reading of a phrase's first program change: only the
// first 256 bytes count; program + 1000 * channel, or -1 when none.
int FirstProgramChange(const std::string& bytes);

// Categories: 0 Drums, 1 Bass, 2 Guitar, 3 Synth, 4 Keys, 5 Strings,
// 6 Wind, 7 Others.
int CategoryOfValue(int programChangeValue);
// The instrument icon a palette shows for the value.
int IconOfValue(int programChangeValue);

// Track rows 1-6 of the song map.
bool TrackAccepts(int track, int category);
int ChannelOfTrack(int track);

std::string ReadBinary(const std::string& path);

}  // namespace phrasecheck
