// The phrase sets shipped with the program: each a folder of the program
// directory holding its phrases and a names file ("set.ini": its name in
// English and Japanese and its tempo). The settings dialog offers them by
// name; choosing one makes its folder the database directory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "composer/core/common/texts.h"

namespace composer::core {

inline constexpr std::string_view kPhraseSetFileName = "set.ini";

struct PhraseSet {
  std::string path;     // the set's folder, as the disk spells it
  std::string nameEn;   // [Set] Name; the folder's name when missing
  std::string nameJa;   // [Set] NameJa; the English name when missing
  int tempo = 120;      // [Set] Tempo, kept to the slider's range
  const std::string& Name(Language language) const { return language == Language::Japanese ? nameJa : nameEn; }
};

// Reads one set's names file in `folder`; false when it has none.
bool ReadPhraseSet(const std::string& folder, PhraseSet& set);

// Every folder of `programDirectory` with a names file, sorted by folder
// name. A folder that cannot be read is left out.
std::vector<PhraseSet> ShippedPhraseSets(const std::string& programDirectory);

// The set whose folder `dataPath` names (both resolved on disk, compared
// ignoring ASCII case), or -1.
int PhraseSetOfPath(const std::vector<PhraseSet>& sets, const std::string& dataPath);

}  // namespace composer::core
