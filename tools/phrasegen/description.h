// Compact descriptions of phrases, as kept in the data folder.
//
//   phrase bsrock1           a block per phrase: lower-case name with its
//     program 33             category prefix; General MIDI program (0-based;
//     tempo 120              "kit" for drum sets), tempo, mix, step grid
//     voice reg 40 vel 96 : 1.1.1.1.5.5.8.5.
//   end
//
// A voice line holds one bar (or two, or four, separated by '|') of steps,
// repeated over the four bars of the phrase. Drum voices are named after
// the drum they strike ("kick", "snare", "hat", ...; see DrumNames()).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/phrasegen/category.h"

namespace phrasegen {

struct Voice {
  int drumNote = -1;  // the General MIDI percussion key, or -1 for a pitched voice
  int reg = 0;        // register: the MIDI note that roots are placed nearest to
  int velocity = 90;
  int gate = 90;      // sounding part of each note's length, in percent
  std::string steps;  // kBars * grid step characters
  int line = 0;
};

struct PhraseSpec {
  std::string name;
  Category category = Category::kOthers;
  int program = -1;
  int channel = -1;
  int tempo = 120;
  int volume = 100;
  int pan = 64;
  int reverb = 40;
  int chorus = 0;
  int grid = 16;   // steps per bar
  int swing = 0;   // delay of every second step, in percent of a step
  std::vector<Voice> voices;
  std::string source;
  int line = 0;
};

// Step characters of pitched voices.
//   .  rest              -  hold the notes before (never over a bar line)
//   1-9  scale steps above the chord's root (1 root, 3 third, 5 fifth,
//        7 seventh, 8 octave, 9 ninth; 2, 4, 6 passing steps)
//   0  the fifth below the root   L  the root an octave down
//   T  the third an octave up     F  the fifth an octave up
//   c  the triad voiced upward from the register   s  the same with the seventh
//   r  the triad in root position  p  power chord (root, fifth, octave)
//   o  root and octave
// Step characters of drum voices: x hit, X accent, o ghost note, . rest.
bool IsPitchedStep(char c);

struct DrumName {
  std::string_view name;
  int note;
};
const std::vector<DrumName>& DrumNames();

// Reads every phrase block of a description file. Throws ParseError.
std::vector<PhraseSpec> ParsePhrases(std::string_view text, std::string_view source);

}  // namespace phrasegen
