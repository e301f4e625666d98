// The order of events among many phrases, against the plain walk of
// neighbour exchanges that the merge's order list stands for.
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "merge/core/current_file.h"
#include "merge/core/merge_phrases.h"
#include "merge/core/phrase_events.h"
#include "merge/core/phrase_file.h"
#include "merge/tests/test_support.h"
#include "platform/fs/fs.h"

namespace songweld {
namespace {

using testing::Bytes;
using testing::Track;
using test::Phrase;
using test::TempDir;

// What the plain walk gives: the bytes written, and the result with the
// phrase that failed (-1 for none).
struct Walked {
  std::string bytes;
  int rc = 0;
  int failed = -1;
};

// The merge loop written out step by step: exchange sort, then before every
// event a walk of neighbour exchanges from the first entry.
Walked ReferenceMerge(SongHeader& header, FileRecord& output) {
  std::vector<FileRecord>& table = header.phraseTable;
  const std::size_t n = table.size();
  Walked walked;
  for (std::size_t k = 0; k < n; ++k)
    if (int rc = AdvancePhrase(table[k])) return {"", rc, static_cast<int>(k)};
  std::vector<std::size_t> list(n);
  for (std::size_t k = 0; k < n; ++k) list[k] = k;
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (table[list[i]].time > table[list[j]].time) std::swap(list[i], list[j]);
  std::string& out = walked.bytes;
  for (;;) {
    for (std::size_t d = 0; d + 1 < n; ++d) {
      const std::size_t a = list[d], b = list[d + 1];
      if (table[a].time < table[b].time || (table[a].time == table[b].time && b > a)) break;
      std::swap(list[d], list[d + 1]);
    }
    FileRecord& first = table[list[0]];
    if (first.time == kEndTime) break;
    const std::int32_t before = output.position;
    if (int rc = EmitEvent(first, output)) {
      walked.rc = rc;
      walked.failed = static_cast<int>(list[0]);
      return walked;
    }
    out.append(reinterpret_cast<const char*>(output.data.bytes()) + before,
               static_cast<std::size_t>(output.position - before));
  }
  return walked;
}

// Random phrases with many equal times, long rests (past the merge's
// windows of the time line), system exclusive events and, when `faults`,
// some phrases that break off with a bad status byte, a cut event or an
// over-long delta somewhere along the way, or start before 0.
void RandomSong(std::mt19937& random, TempDir& dir, bool faults, std::vector<std::string>& paths,
                std::vector<std::int32_t>& starts, std::vector<std::int16_t>& channels) {
  const int phrases = 2 + static_cast<int>(random() % 40);
  for (int k = 0; k < phrases; ++k) {
    Track t;
    const int events = static_cast<int>(random() % 30);  // some have none at all
    const std::uint32_t deltas[] = {0, 0, 60, 120, 480, 1024, 4096, 9000};
    const int fault = faults && random() % 3 == 0 ? static_cast<int>(random() % 3) : -1;
    const int faultAt = events > 0 ? static_cast<int>(random() % static_cast<unsigned>(events)) : 0;
    bool cut = false;
    for (int e = 0; e < events && !cut; ++e) {
      const std::uint32_t delta = deltas[random() % 8];
      if (e == faultAt && fault == 0) {
        t.Event(delta, {0xF4});  // not a status a phrase may hold
      } else if (e == faultAt && fault == 1) {
        t.Event(delta, {0x90, 60});  // the track ends inside the event
        cut = true;
      } else if (e == faultAt && fault == 2) {
        t.Raw(Bytes({0x81, 0x80, 0x80, 0x80, 0x00}));  // a delta of five bytes
        cut = true;
      } else if (random() % 10 == 0) {
        t.Sysex(delta, Bytes({0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}));
      } else {
        t.Event(delta, {0x90, k & 0x7F, e & 0x7F});
      }
    }
    if (!cut) t.EndOfTrack();
    const std::string number = std::to_string(k);
    paths.push_back(dir.Write("p" + number + ".mid", Phrase(t)));
    // Many equal starts; with faults, a phrase may also start before 0,
    // as a song file may ask (its first event then cannot be written).
    const std::int32_t lowest = faults && random() % 8 == 0 ? -1 : 0;
    starts.push_back((static_cast<std::int32_t>(random() % 6) + lowest) * 120);
    // Each entry on a channel of its own, or on the phrase's (negative).
    channels.push_back(static_cast<std::int16_t>(static_cast<int>(random() % 18) - 2));
  }
}

void Load(const std::vector<std::string>& paths, const std::vector<std::int32_t>& starts,
          const std::vector<std::int16_t>& channels, SongHeader& header, FileRecord& output) {
  header.phraseTable.resize(paths.size());
  header.phraseCount = static_cast<std::int32_t>(paths.size());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    header.phraseTable[k].path = paths[k];
    header.phraseTable[k].channel = channels[k];
    header.phraseTable[k].startTime = starts[k];
  }
  ASSERT_EQ(LoadPhrases(header, output), 0);
}

// One random song merged both ways: walked step by step, and by the merge.
struct BothWays {
  std::vector<std::string> paths;
  Walked expected;
  int rc = 0;
  std::string track;  // the merge's track, after the track header
};

BothWays MergeBothWays(std::mt19937& random, bool faults) {
  TempDir dir;
  BothWays both;
  std::vector<std::int32_t> starts;
  std::vector<std::int16_t> channels;
  RandomSong(random, dir, faults, both.paths, starts, channels);
  SongHeader expectedHeader, actualHeader;
  FileRecord expectedOutput, actualOutput;
  Load(both.paths, starts, channels, expectedHeader, expectedOutput);
  Load(both.paths, starts, channels, actualHeader, actualOutput);
  both.expected = ReferenceMerge(expectedHeader, expectedOutput);
  both.rc = MergePhrases(actualHeader, actualOutput);
  if (both.rc == 0)
    both.track.assign(reinterpret_cast<const char*>(actualOutput.data.bytes()) + 22,
                      static_cast<std::size_t>(actualOutput.position - 22));
  return both;
}

TEST(OrderList, ManyPhrasesWithEqualTimesComeOutAsTheWalkGivesThem) {
  std::mt19937 random(20261220);
  for (int round = 0; round < 200; ++round) {
    const BothWays both = MergeBothWays(random, false);
    ASSERT_EQ(both.expected.rc, 0);
    ASSERT_EQ(both.rc, 0);
    // The merge adds the tempo event before and the end of track after.
    ASSERT_GE(both.track.size(), 11u);
    EXPECT_EQ(both.track.substr(7, both.track.size() - 11), both.expected.bytes)
        << "round " << round << ", " << both.paths.size() << " phrases";
  }
}

// A phrase that breaks off stops the merge where the walk meets the break,
// with the walk's result and that phrase's path as the current file.
TEST(OrderList, ABrokenPhraseStopsTheMergeWhereTheWalkMeetsIt) {
  std::mt19937 random(1221);
  int failures = 0;
  for (int round = 0; round < 300; ++round) {
    const BothWays both = MergeBothWays(random, true);
    ASSERT_EQ(both.rc, both.expected.rc) << "round " << round;
    if (both.rc == 0) continue;
    ++failures;
    const std::string& path = both.paths[static_cast<std::size_t>(both.expected.failed)];
    EXPECT_EQ(CurrentFileName(), path.substr(0, kCurrentFileNameWidth)) << "round " << round;
  }
  EXPECT_GT(failures, 100);  // most rounds hold a broken phrase that is reached
}

// Phrases whose decoded runs would take more than three times their bytes
// (one-byte events under running status decode to four times theirs) are
// merged by stepping them: the same bytes as the walk, failures included,
// with each file still read once for the entries that name it.
TEST(OrderList, PhrasesTooLargeToDecodeMergeAsTheWalkGivesThem) {
  std::mt19937 random(3003);
  int failures = 0;
  for (int round = 0; round < 60; ++round) {
    TempDir dir;
    std::vector<std::string> files;
    const int fileCount = 1 + static_cast<int>(random() % 3);
    for (int f = 0; f < fileCount; ++f) {
      Track t;
      t.Event(0, {0xC0 | static_cast<int>(random() % 16), 1});
      const int events = 50 + static_cast<int>(random() % 100);
      for (int e = 0; e < events; ++e) t.Event(random() % 4 == 0 ? 60 : 0, {static_cast<int>(random() % 128)});
      if (round % 3 == 1)
        t.Event(0, {0xF4});  // not a status a phrase may hold
      else
        t.EndOfTrack();
      files.push_back(dir.Write(std::to_string(f).insert(0, 1, 'p') + ".mid", Phrase(t)));
    }
    std::vector<std::string> paths;
    std::vector<std::int32_t> starts;
    std::vector<std::int16_t> channels;
    const int entries = 2 + static_cast<int>(random() % 10);
    for (int k = 0; k < entries; ++k) {
      paths.push_back(files[random() % files.size()]);
      starts.push_back(static_cast<std::int32_t>(random() % 6) * 120);
      channels.push_back(static_cast<std::int16_t>(static_cast<int>(random() % 18) - 2));
    }
    SongHeader expectedHeader, actualHeader;
    FileRecord expectedOutput, actualOutput;
    Load(paths, starts, channels, expectedHeader, expectedOutput);
    Load(paths, starts, channels, actualHeader, actualOutput);
    // Each file's run would pass three times its bytes.
    for (const FileRecord& phrase : actualHeader.phraseTable) {
      std::vector<PhraseEvent> events;
      std::vector<std::uint8_t> longBytes;
      ASSERT_FALSE(DecodePhrase(phrase, events, longBytes, 3 * static_cast<std::size_t>(phrase.size)));
    }
    const Walked expected = ReferenceMerge(expectedHeader, expectedOutput);
    const int rc = MergePhrases(actualHeader, actualOutput);
    ASSERT_EQ(rc, expected.rc) << "round " << round;
    if (rc != 0) {
      ++failures;
      EXPECT_EQ(CurrentFileName(), paths[static_cast<std::size_t>(expected.failed)]) << "round " << round;
      continue;
    }
    const std::string track(reinterpret_cast<const char*>(actualOutput.data.bytes()) + 22,
                            static_cast<std::size_t>(actualOutput.position - 22));
    ASSERT_GE(track.size(), 11u);
    EXPECT_EQ(track.substr(7, track.size() - 11), expected.bytes) << "round " << round;
  }
  EXPECT_GT(failures, 10);
}

// Phrases dense with events, many at once: a stretch of the time line
// holds more events than the merge gathers at a time (65,536), so it is
// taken in shorter pieces, in the same order as the walk.
TEST(OrderList, DenseStretchesMergeAsTheWalkGivesThem) {
  std::mt19937 random(4004);
  for (int round = 0; round < 3; ++round) {
    TempDir dir;
    std::vector<std::string> paths;
    std::vector<std::int32_t> starts;
    std::vector<std::int16_t> channels;
    // 24 phrases of 4,000 events each, all within 3,000 ticks of the start.
    for (int k = 0; k < 24; ++k) {
      Track t;
      t.Event(0, {0x90, k, 1});
      const std::uint32_t deltas[] = {0, 0, 0, 1, 2};
      for (int e = 1; e < 4000; ++e) t.Event(deltas[random() % 5], {e & 0x7F, k});
      t.EndOfTrack();
      paths.push_back(dir.Write(std::to_string(k).insert(0, 1, 'p') + ".mid", Phrase(t)));
      starts.push_back(static_cast<std::int32_t>(random() % 3));
      channels.push_back(static_cast<std::int16_t>(static_cast<int>(random() % 18) - 2));
    }
    SongHeader expectedHeader, actualHeader;
    FileRecord expectedOutput, actualOutput;
    Load(paths, starts, channels, expectedHeader, expectedOutput);
    Load(paths, starts, channels, actualHeader, actualOutput);
    const Walked expected = ReferenceMerge(expectedHeader, expectedOutput);
    ASSERT_EQ(expected.rc, 0);
    ASSERT_EQ(MergePhrases(actualHeader, actualOutput), 0);
    const std::string track(reinterpret_cast<const char*>(actualOutput.data.bytes()) + 22,
                            static_cast<std::size_t>(actualOutput.position - 22));
    ASSERT_GE(track.size(), 11u);
    EXPECT_TRUE(track.substr(7, track.size() - 11) == expected.bytes) << "round " << round;
  }
}

// A phrase file named by several entries is read once and serves them
// all: the song merges exactly as one whose every entry has its own copy.
TEST(OrderList, AFileNamedAgainMergesAsItsOwnCopyWould) {
  std::mt19937 random(2112);
  for (int round = 0; round < 40; ++round) {
    TempDir dir;
    std::vector<std::string> paths, again, copies;
    std::vector<std::int32_t> starts;
    std::vector<std::int16_t> channels;
    RandomSong(random, dir, round % 2 == 1, paths, starts, channels);
    for (std::size_t k = 0; k < paths.size(); ++k) {
      const std::string& named = paths[random() % (k + 1)];
      again.push_back(named);
      copies.push_back(dir.Write("copy" + std::to_string(k) + ".mid", platform::fs::ReadFileOrThrow(named)));
    }
    SongHeader sharedHeader, copiedHeader;
    FileRecord sharedOutput, copiedOutput;
    Load(again, starts, channels, sharedHeader, sharedOutput);
    Load(copies, starts, channels, copiedHeader, copiedOutput);
    const int shared = MergePhrases(sharedHeader, sharedOutput);
    ASSERT_EQ(shared, MergePhrases(copiedHeader, copiedOutput)) << "round " << round;
    ASSERT_EQ(sharedOutput.position, copiedOutput.position) << "round " << round;
    // The track after its header (which the output file step writes).
    EXPECT_EQ(std::memcmp(sharedOutput.data.bytes() + kOutputHeaderBytes, copiedOutput.data.bytes() + kOutputHeaderBytes,
                          static_cast<std::size_t>(sharedOutput.position - kOutputHeaderBytes)),
              0)
        << "round " << round;
  }
}

}  // namespace
}  // namespace songweld
