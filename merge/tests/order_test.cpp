// The order of events among many phrases, against the plain walk of
// neighbour exchanges that the merge's order list stands for.
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "merge/core/merge_phrases.h"
#include "merge/core/phrase_file.h"
#include "merge/tests/test_support.h"

namespace songweld {
namespace {

using testing::Track;
using test::Phrase;
using test::TempDir;

// The merge loop written out step by step: exchange sort, then before every
// event a walk of neighbour exchanges from the first entry.
std::string ReferenceMerge(SongHeader& header, FileRecord& output) {
  std::vector<FileRecord>& table = header.phraseTable;
  const std::size_t n = table.size();
  for (FileRecord& p : table)
    if (AdvancePhrase(p) != 0) return "advance failed";
  std::vector<std::size_t> list(n);
  for (std::size_t k = 0; k < n; ++k) list[k] = k;
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (table[list[i]].time > table[list[j]].time) std::swap(list[i], list[j]);
  std::string out;
  for (;;) {
    for (std::size_t d = 0; d + 1 < n; ++d) {
      const std::size_t a = list[d], b = list[d + 1];
      if (table[a].time < table[b].time || (table[a].time == table[b].time && b > a)) break;
      std::swap(list[d], list[d + 1]);
    }
    FileRecord& first = table[list[0]];
    if (first.time == kEndTime) break;
    const std::int32_t before = output.position;
    if (EmitEvent(first, output) != 0) return "emit failed";
    out.append(reinterpret_cast<const char*>(output.data.bytes()) + before,
               static_cast<std::size_t>(output.position - before));
  }
  return out;
}

TEST(OrderList, ManyPhrasesWithEqualTimesComeOutAsTheWalkGivesThem) {
  std::mt19937 random(20261220);
  for (int round = 0; round < 20; ++round) {
    TempDir dir;
    const int phrases = 2 + static_cast<int>(random() % 40);
    std::vector<std::string> paths;
    std::vector<std::int32_t> starts;
    for (int k = 0; k < phrases; ++k) {
      Track t;
      const int events = static_cast<int>(random() % 30);  // some have none at all
      const std::uint32_t deltas[] = {0, 0, 60, 120, 480};
      for (int e = 0; e < events; ++e)
        t.Event(deltas[random() % 5], {0x90, k & 0x7F, e & 0x7F});
      t.EndOfTrack();
      paths.push_back(dir.Write("p" + std::to_string(k) + ".mid", Phrase(t)));
      starts.push_back(static_cast<std::int32_t>(random() % 6) * 120);  // many equal starts
    }
    auto load = [&](SongHeader& header, FileRecord& output) {
      header.phraseTable.resize(paths.size());
      header.phraseCount = static_cast<std::int32_t>(paths.size());
      for (std::size_t k = 0; k < paths.size(); ++k) {
        header.phraseTable[k].path = paths[k];
        header.phraseTable[k].channel = -1;
        header.phraseTable[k].startTime = starts[k];
      }
      ASSERT_EQ(LoadPhrases(header, output), 0);
    };
    SongHeader expectedHeader, actualHeader;
    FileRecord expectedOutput, actualOutput;
    load(expectedHeader, expectedOutput);
    load(actualHeader, actualOutput);
    const std::string expected = ReferenceMerge(expectedHeader, expectedOutput);

    ASSERT_EQ(MergePhrases(actualHeader, actualOutput), 0);
    std::string actual(reinterpret_cast<const char*>(actualOutput.data.bytes()) + 22,
                       static_cast<std::size_t>(actualOutput.position - 22));
    // The merge adds the tempo event before and the end of track after.
    ASSERT_GE(actual.size(), 11u);
    EXPECT_EQ(actual.substr(7, actual.size() - 11), expected) << "round " << round << ", " << phrases << " phrases";
  }
}

}  // namespace
}  // namespace songweld
