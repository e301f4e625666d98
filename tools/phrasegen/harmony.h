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
  // Reads "key <tonic> major|minor" and "chords <chord> <chord> <chord> <chord>",
  // one chord per bar: a root of the key alone names the key's own triad on
  // it; a root with "maj", "m" or "dim" names that triad, whose third and
  // fifth then stand in for the key's notes in that bar (the major V of a
  // minor key brings its leading tone). Throws ParseError.
  static Harmony Parse(std::string_view text, std::string_view source);

  // The pitch class (0 = C) of scale step `steps` above the root of
  // bar `bar`'s chord, staying in that bar's scale (0 root, 2 third, 4 fifth,
  // 6 seventh).
  int PitchClass(int bar, int steps) const;

  // The root of bar's chord placed nearest to `reg` (ties go down).
  int RootNear(int bar, int reg) const;

  // The note `steps` scale steps above the root `root` of bar's chord
  // (root as returned by RootNear); steps may exceed 6 for the next octave
  // and be negative for notes below the root.
  int Above(int bar, int root, int steps) const;

  // The lowest note at or above `floor` with pitch class `pc`.
  static int AtOrAbove(int floor, int pc);

  // Whether the pitch class belongs to bar's scale: the key's, with the
  // bar's chord tones in place of the key's notes they alter.
  bool InBarScale(int bar, int pitchClass) const;
  int rootDegree(int bar) const { return rootDegree_[bar]; }

 private:
  int tonic_ = 0;
  // Semitones of each degree above the tonic, per bar. A degree its chord
  // alters may lie just outside 0..11 (a raised seventh is 11, a lowered
  // tonic would be -1), which keeps the degrees in order.
  std::array<std::array<int, 7>, kBars> steps_{};
  std::array<int, kBars> rootDegree_{};  // degree 0..6 of the key
};

}  // namespace phrasegen
