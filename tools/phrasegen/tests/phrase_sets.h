// The phrase sets as their sources describe them (data/phrases/<set>/):
// their names files and, read here on their own so that the checks share
// no code with the generator, their keys and chords.
#pragma once

#include <array>
#include <set>
#include <string>
#include <vector>

namespace phrasecheck {

struct PhraseSet {
  std::string id;          // the source folder's name
  std::string source;      // data/phrases/<id>
  std::string nameEn;      // [Set] Name
  std::string nameJa;      // [Set] NameJa
  int tempo = 0;           // [Set] Tempo
  std::string folder;      // [Set] Folder: where in the program directory it lands
  std::string data;        // that folder in the build's program directory
  std::string namesFile;   // the names file's text as written
  // Per bar: the tones of its chord with the key's seventh above the root,
  // and the scale its notes come from (the key's, with the chord's own
  // third and fifth in place of the notes they alter).
  std::array<std::set<int>, 4> chordTones;
  std::array<std::set<int>, 4> barScale;
};

// Every set of $QUAVLET_SOURCE_DIR/data/phrases, sorted by id, with its
// folder resolved in $QUAVLET_BIN_DIR's HomePath. A set whose names file
// or progression cannot be read is reported through `errors`.
std::vector<PhraseSet> ShippedPhraseSets(std::vector<std::string>& errors);

// Reads "key <tonic> major|minor" and "chords <c1> <c2> <c3> <c4>" (a root,
// optionally followed by maj, m or dim) into chordTones and barScale.
bool ReadProgression(const std::string& text, PhraseSet& set, std::string& error);

}  // namespace phrasecheck
