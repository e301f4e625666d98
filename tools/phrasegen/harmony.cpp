#include "tools/phrasegen/harmony.h"

#include <string>

#include "tools/phrasegen/text.h"

namespace phrasegen {
namespace {

constexpr std::array<int, 7> kMajorSteps = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinorSteps = {0, 2, 3, 5, 7, 8, 10};

int NoteNamePitchClass(std::string_view name, std::string_view source, int line) {
  static constexpr std::string_view kLetters = "CDEFGAB";
  static constexpr int kLetterPc[] = {0, 2, 4, 5, 7, 9, 11};
  if (name.empty() || name.size() > 2) {
    throw ParseError(source, line, "'" + std::string(name) + "' is not a note name");
  }
  const std::size_t letter = kLetters.find(name[0]);
  if (letter == std::string_view::npos) {
    throw ParseError(source, line, "'" + std::string(name) + "' is not a note name");
  }
  int pc = kLetterPc[letter];
  if (name.size() == 2) {
    if (name[1] == '#') {
      pc += 1;
    } else if (name[1] == 'b') {
      // Eleven up equals one down modulo 12 without going negative: Bb is 11 + 11 = 22, which
      // gives 10.
      pc += 11;
    } else {
      throw ParseError(source, line, "'" + std::string(name) + "' is not a note name");
    }
  }
  return pc % 12;
}

// A chord as written: its root's name and, when a quality follows, the
// semitones of its third and fifth above the root (0 for the key's own).
struct Chord {
  std::string root;
  int third = 0;
  int fifth = 0;
};

Chord SplitChord(const std::string& word, std::string_view source, int line) {
  if (word.empty()) throw ParseError(source, line, "a chord without a name");
  Chord chord;
  const std::size_t rootLength = word.size() >= 2 && (word[1] == '#' || word[1] == 'b') ? 2 : 1;
  chord.root = word.substr(0, rootLength);
  const std::string quality = word.substr(rootLength);
  if (quality == "maj") {
    chord.third = 4, chord.fifth = 7;
  } else if (quality == "m") {
    chord.third = 3, chord.fifth = 7;
  } else if (quality == "dim") {
    chord.third = 3, chord.fifth = 6;
  } else if (!quality.empty()) {
    throw ParseError(source, line, "'" + word + "': a chord's quality is maj, m or dim");
  }
  return chord;
}

// Rounds down where C++ division rounds toward zero: FloorDiv(-1, 7) is -1, not 0. b must be
// positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Harmony Harmony::Parse(std::string_view text, std::string_view source) {
  Harmony harmony;
  bool haveKey = false;
  bool haveChords = false;
  std::array<int, 7> keySteps{};
  for (const SourceLine& line : SplitLines(text, source)) {
    const auto& w = line.words;
    if (line.hasColon || w.empty()) throw ParseError(source, line.number, "unexpected ':'");
    if (w[0] == "key") {
      if (w.size() != 3 || (w[2] != "major" && w[2] != "minor")) {
        throw ParseError(source, line.number, "write: key <tonic> major|minor");
      }
      harmony.tonic_ = NoteNamePitchClass(w[1], source, line.number);
      keySteps = w[2] == "major" ? kMajorSteps : kMinorSteps;
      haveKey = true;
    } else if (w[0] == "chords") {
      if (!haveKey) throw ParseError(source, line.number, "the key must come before the chords");
      if (w.size() != 1 + kBars) {
        throw ParseError(source, line.number, "write one chord per bar, four in all");
      }
      for (int bar = 0; bar < kBars; ++bar) {
        const Chord chord = SplitChord(w[1 + bar], source, line.number);
        const int pc = NoteNamePitchClass(chord.root, source, line.number);
        int degree = -1;
        for (int i = 0; i < 7; ++i) {
          if ((harmony.tonic_ + keySteps[i]) % 12 == pc) degree = i;
        }
        if (degree < 0) {
          throw ParseError(source, line.number, "chord root " + chord.root + " is not in the key");
        }
        harmony.rootDegree_[bar] = degree;
        std::array<int, 7>& steps = harmony.steps_[bar];
        steps = keySteps;
        if (chord.third > 0) {
          // The chord's third and fifth, counted from its root, replace the
          // key's degrees two and four above it.
          const auto place = [&](int above, int semitones) {
            const int d = (degree + above) % 7;
            const int wrap = degree + above >= 7 ? 12 : 0;
            // A third or fifth differs from the key's by a semitone at most.
            steps[d] = keySteps[degree] + semitones - wrap;
          };
          place(2, chord.third);
          place(4, chord.fifth);
        }
      }
      haveChords = true;
    } else {
      throw ParseError(source, line.number, "unknown keyword '" + w[0] + "'");
    }
  }
  if (!haveKey || !haveChords) {
    throw ParseError(source, 1, "a progression needs a key line and a chords line");
  }
  return harmony;
}

int Harmony::PitchClass(int bar, int steps) const {
  const int degree = rootDegree_[bar] + steps;
  return (tonic_ + steps_[bar][((degree % 7) + 7) % 7] + 12) % 12;
}

// Gives the lowest note of the pitch class that is not below floor: for floor 55 and pitch class 0
// the offset is 5, so the result is 60.
int Harmony::AtOrAbove(int floor, int pc) {
  const int offset = ((pc - floor) % 12 + 12) % 12;
  return floor + offset;
}

// Starting five below reg puts the root between reg - 5 and reg + 6. For reg 60 a G becomes 55
// rather than 67.
int Harmony::RootNear(int bar, int reg) const {
  return AtOrAbove(reg - 5, PitchClass(bar, 0));
}

int Harmony::Above(int bar, int root, int steps) const {
  // Degrees counted on from the tonic across octaves: degree x lies
  // steps[x mod 7] + 12 * floor(x / 7) semitones above the tonic.
  const auto height = [this, bar](int x) {
    return steps_[bar][((x % 7) + 7) % 7] + 12 * FloorDiv(x, 7);
  };
  const int degree = rootDegree_[bar];
  return root + height(degree + steps) - height(degree);
}

bool Harmony::InBarScale(int bar, int pitchClass) const {
  for (int i = 0; i < 7; ++i) {
    if (PitchClass(bar, i) == ((pitchClass % 12) + 12) % 12) return true;
  }
  return false;
}

}  // namespace phrasegen
