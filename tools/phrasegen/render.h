// Turns a phrase description into the bytes of its phrase file.
//
// Layout of every phrase file (division 480): at tick 0 the track name,
// tempo, time signature, key signature and the channel's volume, pan,
// reverb and chorus; at exactly one bar (tick 1920) the bank select
// (controllers 0 and 32) and the program change, with nothing between;
// then four bars of music, every note ended by the end of the fifth bar,
// where the track ends.
#pragma once

#include <string>

#include "tools/phrasegen/description.h"
#include "tools/phrasegen/harmony.h"

namespace phrasegen {

inline constexpr int kDivision = 480;
inline constexpr int kBarTicks = 4 * kDivision;
inline constexpr int kLeadIn = kBarTicks;
inline constexpr int kPhraseEnd = kLeadIn + kBars * kBarTicks;  // 9600

// Throws ParseError when a note falls outside the MIDI range.
std::string RenderPhrase(const PhraseSpec& spec, const Harmony& harmony);

// The reset file: the General MIDI system-on message and a reset of all
// controllers on every channel, half a bar long.
std::string RenderReset();

// The MIDI notes a pitched step character stands for in `bar`.
std::vector<int> StepPitches(char step, int bar, int reg, const Harmony& harmony);

}  // namespace phrasegen
