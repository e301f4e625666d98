// Phrase files of our own, in the layout of the phrase database: one bar
// of lead-in (track name, tempo, time signature, controller set-up), the
// bank select and program change at one bar, four bars of notes.
#pragma once

#include <cstdint>
#include <string>

namespace songweld::testing {

inline constexpr int kDivision = 480;
inline constexpr std::uint32_t kBar = 4 * kDivision;

// A reset file: General MIDI system on, then controller resets on every
// channel, shorter than one bar.
std::string ResetPhrase();

// A rock beat on channel 9 (kick, snare, eighth-note hi-hat); `fill` ends
// the fourth bar with a tom fill.
std::string DrumPhrase(bool fill);

// A finger bass line on channel 1 over A, F, C, G.
std::string BassPhrase();

// A phrase of roughly `targetBytes` bytes (sixteenth notes on `channel`,
// pitches and velocities from `seed`), written with running status.
std::string SizedPhrase(std::uint32_t seed, int channel, int program, std::size_t targetBytes);

}  // namespace songweld::testing
