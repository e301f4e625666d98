// Standard MIDI Files in forms the standard allows but a plain reader may
// not expect, and files the sequencer refuses: fixtures for the tests of
// the sequencer and of the programs that play through it.
#ifndef QUAVLET_PLATFORM_MCI_TESTS_STANDARD_VARIANTS_H
#define QUAVLET_PLATFORM_MCI_TESTS_STANDARD_VARIANTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "smf_writer.h"

namespace smfw {

// Tempo 120, piano, a loud note on every beat for two bars: four seconds,
// the last note from 3.5 s on.
inline Track EightBeats() {
  Track t;
  t.Tempo(0, 120).Program(0, 0, 0);
  for (int beat = 0; beat < 8; ++beat) t.Note(static_cast<std::uint32_t>(beat * 480), 240, 0, 60 + beat, 120);
  return t;
}
inline constexpr double kEightBeatsSeconds = 4.0;
inline constexpr double kEightBeatsLastNote = 3.5;

inline std::string Header(int format, int tracks, int division, std::uint32_t length = 6) {
  std::string h = "MThd" + Track::Be32(length);
  h += std::string{char(format >> 8), char(format), char(tracks >> 8), char(tracks), char(division >> 8),
                   char(division)};
  return h + std::string(length > 6 ? length - 6 : 0, '\0');
}

struct Variant {
  const char* name;  // a file name
  std::string bytes;
};

// The eight beats as a header chunk longer than six bytes, with an unknown
// chunk before the track, and with escape events (a system exclusive
// message, master volume; a clock byte) among the notes.
inline std::vector<Variant> AllowedVariants() {
  const std::string track = EightBeats().Chunk(3840);
  Track escaped = EightBeats();
  escaped.Raw(0, std::string("\xF7\x08\xF0\x7F\x7F\x04\x01\x00\x7F\xF7", 10)).Raw(1000, std::string("\xF7\x01\xF8", 3));
  return {
      {"long header.mid", Header(0, 1, 480, 10) + track},
      {"unknown chunk.mid", Header(0, 1, 480) + "XFIH" + Track::Be32(5) + "hello" + track},
      {"escape.mid", File({escaped.Chunk(3840)}, 480)},
  };
}

inline std::string Format2File() { return Header(2, 1, 480) + EightBeats().Chunk(3840); }
// 25 frames a second, 40 ticks a frame.
inline std::string SmpteFile() { return Header(0, 1, 0xE728) + EightBeats().Chunk(3840); }

// A file of 256 tracks: FluidSynth's player (2.3) does not load it.
inline std::string TooManyTracks() {
  std::vector<std::string> chunks(256, Track().Chunk(480));
  chunks[0] = EightBeats().Chunk(3840);
  return File(chunks, 480, 1);
}

}  // namespace smfw

#endif
