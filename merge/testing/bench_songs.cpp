#include "merge/testing/bench_songs.h"

#include "merge/testing/phrases.h"

namespace songweld::testing {

namespace {
// Channels of the six tracks.
constexpr int kTrackChannel[6] = {2, 3, 4, 5, 1, 9};
}  // namespace

std::string FormPhraseName(int k) { return "f" + std::to_string(k) + ".mid"; }

std::string FormPhrase(int k) {
  const int track = k % 6;
  return SizedPhrase(static_cast<std::uint32_t>(k), kTrackChannel[track], track * 8, 1024);
}

std::string FormScript(int entries, bool quoted, const std::string& folder) {
  std::string script = "@title \"Forms\"\n@tempo 120\n@tpqn 480\n";
  for (int k = 0; k < entries; ++k) {
    const std::string name = (folder.empty() ? "" : folder + "/") + FormPhraseName(k % kFormPhrases);
    script += "#" + std::to_string(kTrackChannel[k % 6]) + " " + std::to_string(k / 6 * 64) + " " +
              (quoted ? "\"" + name + "\"" : name) + "\n";
  }
  return script;
}

std::string LongPhrase() { return SizedPhrase(7, 1, 32, 2800000); }  // about 2.4 MB

std::string ManyEntriesScript(std::string_view name) {
  std::string script;
  for (int k = 0; k < 32767; ++k)
    script += "#" + std::to_string(kTrackChannel[k % 6]) + " " + std::to_string(k / 6 * 64) + " " +
              std::string(name) + "\n";
  return script;
}

}  // namespace songweld::testing
