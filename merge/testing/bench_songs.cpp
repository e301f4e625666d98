#include "merge/testing/bench_songs.h"

#include "merge/testing/phrases.h"

namespace songweld::testing {

namespace {
// Channels of the six tracks.
constexpr int kTrackChannel[6] = {2, 3, 4, 5, 1, 9};
}  // namespace

// Texts here are appended piece by piece: GCC 12 at -O3 takes a literal put
// before a temporary string for an overlapping copy.
std::string FormPhraseName(int k) {
  std::string name = "f";
  name += std::to_string(k);
  name += ".mid";
  return name;
}

namespace {
// One entry line: channel, start step, name.
void AddEntry(std::string& script, int k, const std::string& name) {
  script += '#';
  script += std::to_string(kTrackChannel[k % 6]);
  script += ' ';
  script += std::to_string(k / 6 * 64);
  script += ' ';
  script += name;
  script += '\n';
}
}  // namespace

std::string FormPhrase(int k) {
  const int track = k % 6;
  return SizedPhrase(static_cast<std::uint32_t>(k), kTrackChannel[track], track * 8, 1024);
}

std::string FormScript(int entries, bool quoted, const std::string& folder) {
  std::string script = "@title \"Forms\"\n@tempo 120\n@tpqn 480\n";
  for (int k = 0; k < entries; ++k) {
    std::string name = folder.empty() ? std::string() : folder + '/';
    name += FormPhraseName(k % kFormPhrases);
    AddEntry(script, k, quoted ? '"' + name + '"' : name);
  }
  return script;
}

std::string LongPhrase() { return SizedPhrase(7, 1, 32, 2800000); }  // about 2.4 MB

std::string ManyEntriesScript(std::string_view name) {
  std::string script;
  for (int k = 0; k < 32767; ++k) AddEntry(script, k, std::string(name));
  return script;
}

}  // namespace songweld::testing
