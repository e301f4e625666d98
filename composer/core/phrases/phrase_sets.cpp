#include "composer/core/phrases/phrase_sets.h"

#include <algorithm>

#include "composer/core/settings/settings.h"
#include "platform/fs/fs.h"
#include "platform/profile/profile.h"

namespace composer::core {
namespace fs = platform::fs;

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

// The folder without the separators it may end with.
std::string Trimmed(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

}  // namespace

bool ReadPhraseSet(const std::string& folder, PhraseSet& set) {
  const std::string file = fs::PathIn(folder, kPhraseSetFileName);
  if (!fs::IsFile(file)) return false;
  const platform::profile::PrivateProfileReader names(file);
  set.path = Trimmed(folder);
  set.nameEn = names.GetString("Set", "Name", "", 256);
  if (set.nameEn.empty()) set.nameEn = fs::EntryName(set.path);
  set.nameJa = names.GetString("Set", "NameJa", "", 256);
  if (set.nameJa.empty()) set.nameJa = set.nameEn;
  const int tempo = platform::profile::ProfileNumber(names.GetString("Set", "Tempo", "120", 16));
  set.tempo = std::clamp(tempo, kMinTempo, kMaxTempo);
  return true;
}

std::vector<PhraseSet> ShippedPhraseSets(const std::string& programDirectory) {
  std::vector<PhraseSet> sets;
  if (programDirectory.empty()) return sets;
  std::vector<fs::DirEntry> entries;
  try {
    entries = fs::ListDirectory(programDirectory);
  } catch (const fs::Error&) {
    return sets;
  }
  std::sort(entries.begin(), entries.end(),
            [](const fs::DirEntry& a, const fs::DirEntry& b) { return a.name < b.name; });
  for (const fs::DirEntry& entry : entries) {
    if (!entry.isDirectory) continue;
    PhraseSet set;
    try {
      if (ReadPhraseSet(fs::PathIn(programDirectory, entry.name), set)) sets.push_back(std::move(set));
    } catch (const fs::Error&) {
      // An unreadable names file: the folder is not offered.
    }
  }
  return sets;
}

int PhraseSetOfPath(const std::vector<PhraseSet>& sets, const std::string& dataPath) {
  if (dataPath.empty()) return -1;
  const std::string wanted = Lower(Trimmed(fs::Resolve(dataPath)));
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (Lower(Trimmed(fs::Resolve(sets[i].path))) == wanted) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace composer::core
