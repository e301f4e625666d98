#include "tools/phrasegen/tests/phrase_sets.h"

#include <algorithm>
#include <sstream>

#include "platform/fs/fs.h"
#include "tools/phrasegen/tests/shipped_layout.h"
#include "tools/phrasegen/tests/smf_reader.h"

namespace phrasecheck {
namespace fs = platform::fs;

namespace {

// Pitch class of a note name ("C", "F#", "Bb"); -1 when it is none.
int NotePc(const std::string& name) {
  static const std::string letters = "CDEFGAB";
  static const int pcs[] = {0, 2, 4, 5, 7, 9, 11};
  if (name.empty() || name.size() > 2 || letters.find(name[0]) == std::string::npos) return -1;
  int pc = pcs[letters.find(name[0])];
  if (name.size() == 2) {
    if (name[1] == '#') {
      ++pc;
    } else if (name[1] == 'b') {
      pc += 11;
    } else {
      return -1;
    }
  }
  return pc % 12;
}

}  // namespace

bool ReadProgression(const std::string& text, PhraseSet& set, std::string& error) {
  std::istringstream in(text);
  std::string line;
  std::vector<int> scale;
  bool chords = false;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w[0] == "key" && w.size() == 3) {
      const int tonic = NotePc(w[1]);
      if (tonic < 0 || (w[2] != "major" && w[2] != "minor")) break;
      const int major[] = {0, 2, 4, 5, 7, 9, 11};
      const int minor[] = {0, 2, 3, 5, 7, 8, 10};
      scale.clear();
      for (int i = 0; i < 7; ++i) scale.push_back((tonic + (w[2] == "major" ? major : minor)[i]) % 12);
    } else if (w[0] == "chords" && w.size() == 5 && !scale.empty()) {
      for (int bar = 0; bar < 4; ++bar) {
        const std::string& c = w[1 + bar];
        const std::size_t rootLength = c.size() >= 2 && (c[1] == '#' || c[1] == 'b') ? 2 : 1;
        const int root = NotePc(c.substr(0, rootLength));
        const auto degree = std::find(scale.begin(), scale.end(), root) - scale.begin();
        if (root < 0 || degree == 7) {
          error = "chord " + c + " has no root in the key";
          return false;
        }
        const auto diatonic = [&](int above) { return scale[(degree + above) % 7]; };
        const std::string quality = c.substr(rootLength);
        int third = diatonic(2);
        int fifth = diatonic(4);
        if (quality == "maj" || quality == "m" || quality == "dim") {
          third = (root + (quality == "maj" ? 4 : 3)) % 12;
          fifth = (root + (quality == "dim" ? 6 : 7)) % 12;
        } else if (!quality.empty()) {
          error = "chord " + c + " has an unknown quality";
          return false;
        }
        set.chordTones[bar] = {root, third, fifth, diatonic(6)};
        set.barScale[bar] = std::set<int>(scale.begin(), scale.end());
        set.barScale[bar].erase(diatonic(2));
        set.barScale[bar].erase(diatonic(4));
        set.barScale[bar].insert(third);
        set.barScale[bar].insert(fifth);
      }
      chords = true;
    } else {
      error = "cannot read '" + Trim(line) + "'";
      return false;
    }
  }
  if (!chords) error = "no key and chords";
  return chords;
}

std::vector<PhraseSet> ShippedPhraseSets(std::vector<std::string>& errors) {
  const char* source = std::getenv("QUAVLET_SOURCE_DIR");
  const std::string root = std::string(source ? source : "") + "/data/phrases";
  const ShippedLayout layout = ResolveShippedLayout();
  std::vector<PhraseSet> sets;
  for (const fs::DirEntry& entry : fs::ListDirectory(root)) {
    if (!entry.isDirectory) continue;
    PhraseSet set;
    set.id = entry.name;
    set.source = fs::PathIn(root, entry.name);
    if (!fs::ReadFile(fs::PathIn(set.source, "set.ini"), set.namesFile)) continue;
    std::istringstream in(set.namesFile);
    for (std::string line; std::getline(in, line);) {
      line = Trim(line);
      const auto eq = line.find('=');
      if (eq == std::string::npos || line[0] == ';') continue;
      const std::string key = Trim(line.substr(0, eq));
      const std::string value = Trim(line.substr(eq + 1));
      if (key == "Name") set.nameEn = value;
      if (key == "NameJa") set.nameJa = value;
      if (key == "Tempo") set.tempo = std::atoi(value.c_str());
      if (key == "Folder") set.folder = value;
    }
    set.data = fs::PathIn(layout.home, set.folder);
    std::string error;
    if (!ReadProgression(ReadBinary(fs::PathIn(set.source, "progression.txt")), set, error)) {
      errors.push_back(set.id + ": " + error);
    }
    sets.push_back(std::move(set));
  }
  std::sort(sets.begin(), sets.end(), [](const PhraseSet& a, const PhraseSet& b) { return a.id < b.id; });
  return sets;
}

}  // namespace phrasecheck
