// The one key and four-bar chord progression that every pitched phrase is
// written against, so that any phrases played together sound together.
// Patterns name chord tones and scale steps relative to each bar's chord;
// this turns them into MIDI note numbers.
#pragma once

#include <array>
#include <string_view>

namespace phrasegen {

inline constexpr int kBars = 4;

class Harmony {
 public:
  // Reads "key <tonic> major|minor" and "chords <root> <root> <root> <root>"
  // (one diatonic triad per bar, named by its root). Throws ParseError.
  static Harmony Parse(std::string_view text, std::string_view source);

  // The pitch class (0 = C) of scale step `steps` above the root of
  // bar `bar`'s chord, staying in the key (0 root, 2 third, 4 fifth, 6 seventh).
  int PitchClass(int bar, int steps) const;

  // The root of bar's chord placed nearest to `reg` (ties go down).
  int RootNear(int bar, int reg) const;

  // The note `steps` scale steps above the root `root` of bar's chord
  // (root as returned by RootNear); steps may exceed 6 for the next octave
  // and be negative for notes below the root.
  int Above(int bar, int root, int steps) const;

  // The lowest note at or above `floor` with pitch class `pc`.
  static int AtOrAbove(int floor, int pc);

  bool InKey(int pitchClass) const;
  int rootDegree(int bar) const { return rootDegree_[bar]; }

 private:
  std::array<int, 7> scale_{};       // pitch classes, ascending from the tonic
  std::array<int, 7> steps_{};       // semitones of each degree above the tonic
  std::array<int, kBars> rootDegree_{};  // index into scale_
};

}  // namespace phrasegen
