// Loading phrase files and walking their tracks.
#include "merge/core/phrase_file.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "merge/tests/test_support.h"

namespace songweld {
namespace {

using testing::Bytes;
using testing::Track;
using test::Phrase;
using test::TempDir;

// Stands in for a parsed song file: the tests pass this header to LoadPhrases, then walk the
// loaded entries with AdvancePhrase and CopyEvent. Phrase k starts at 1920 * k ticks, so a start
// time taken from the wrong entry shows.
SongHeader HeaderFor(const std::vector<std::string>& paths, std::int16_t tpqn = 480) {
  SongHeader header;
  header.tpqn = tpqn;
  header.phraseCount = static_cast<std::int32_t>(paths.size());
  header.phraseTable.resize(paths.size());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    header.phraseTable[k].path = paths[k];
    header.phraseTable[k].startTime = 1920 * static_cast<std::int32_t>(k);
  }
  return header;
}

TEST(LoadPhrases, FindsTheTrackAndSizesTheOutput) {
  TempDir dir;
  Track notes;
  notes.Event(0, {0x90, 1, 1}).EndOfTrack();
  const std::string plain = Phrase(notes, 96);
  const std::string junk = "0123456789" + Phrase(notes, 192);
  const std::string format1 = testing::Smf(1, 960, {Track().EndOfTrack(), notes});
  SongHeader header = HeaderFor({dir.Write("a.mid", plain), dir.Write("b.mid", junk), dir.Write("c.mid", format1)}, 96);
  FileRecord output;
  ASSERT_EQ(LoadPhrases(header, output), 0);

  const FileRecord& a = header.phraseTable[0];
  // The multiplier is 480 / 96 = 5. Position 22 is the 14 bytes of the header chunk plus the 8 of
  // "MTrk" and its length; the ten junk bytes before b's header make that 32.
  EXPECT_EQ(a.multiplier, 5);
  EXPECT_EQ(a.position, 22);
  EXPECT_EQ(a.time, 0);
  const FileRecord& b = header.phraseTable[1];
  // 480 / 192 is 2.5, cut to 2 by integer division.
  EXPECT_EQ(b.multiplier, 2);
  EXPECT_EQ(b.position, 32);
  EXPECT_EQ(b.time, 1920);
  const FileRecord& c = header.phraseTable[2];
  // 480 / 960 is 0 in integers, and the phrase still loads without an error.
  EXPECT_EQ(c.multiplier, 0);
  EXPECT_EQ(c.position, 22 + 4 + 8);  // past the first track (4 bytes) to the second's data

  const std::int64_t total = 1024 + plain.size() + junk.size() + format1.size();
  EXPECT_EQ(output.size, total + total / 2);
  EXPECT_EQ(output.position, 22);
  // This comes from the header's tpqn of 96, not from a phrase.
  EXPECT_EQ(output.multiplier, 5);
  EXPECT_EQ(output.time, 0);
}

// A file is read once however many entries name it and by whichever name:
// the same spelling, another case, a detour through folders, a symbolic or
// a hard link. Every entry's record then holds the one block, and the
// output is sized as if each had its own copy. Another file of the same
// bytes is read for itself.
TEST(LoadPhrases, OneFileUnderManyNamesIsReadOnce) {
  TempDir dir;
  Track notes;
  notes.Event(0, {0x90, 1, 1}).EndOfTrack();
  const std::string bytes = "junk" + Phrase(notes, 96);
  const std::string path = dir.Write("sub/p.mid", bytes);
  const std::string twin = dir.Write("twin.mid", bytes);
  ASSERT_EQ(::symlink(path.c_str(), dir.PathOf("soft.mid").c_str()), 0);
  ASSERT_EQ(::link(path.c_str(), dir.PathOf("hard.mid").c_str()), 0);
  const std::vector<std::string> names = {path, path, dir.PathOf("SUB/P.MID"), dir.PathOf("sub/../sub/./p.mid"),
                                          dir.PathOf("soft.mid"), dir.PathOf("hard.mid")};
  std::vector<std::string> all = names;
  all.push_back(twin);
  SongHeader header = HeaderFor(all);
  FileRecord output;
  ASSERT_EQ(LoadPhrases(header, output), 0);
  const FileRecord& first = header.phraseTable[0];
  for (std::size_t k = 0; k < all.size(); ++k) {
    SCOPED_TRACE(all[k]);
    const FileRecord& p = header.phraseTable[k];
    EXPECT_EQ(p.data.bytes() == first.data.bytes(), k < names.size());
    EXPECT_EQ(p.size, static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(std::memcmp(p.data.bytes(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(p.multiplier, 5);
    EXPECT_EQ(p.position, 26);
    EXPECT_EQ(p.time, 1920 * static_cast<std::int32_t>(k));
  }
  const std::int64_t total = 1024 + static_cast<std::int64_t>(all.size() * bytes.size());
  EXPECT_EQ(output.size, total + total / 2);
}

TEST(LoadPhrases, FormatOneWhoseFirstTrackRunsPastTheFile) {
  std::string longer = testing::Smf(1, 480, {Track().EndOfTrack()});
  longer[21] = '\x7F';  // the first track claims 127 bytes more than there are
  std::string cut = longer.substr(0, 20);  // "MTrk" and half its length
  for (const std::string& file : {longer, cut}) {
    TempDir dir;
    SongHeader header = HeaderFor({dir.Write("a.mid", file)});
    FileRecord output;
    ASSERT_EQ(LoadPhrases(header, output), 0);
    FileRecord& a = header.phraseTable[0];
    // The start is held at the end of the data instead of following the claimed length.
    EXPECT_EQ(a.position, a.size);
    EXPECT_EQ(AdvancePhrase(a), 0);
    EXPECT_EQ(a.time, kEndTime);  // nothing to play, and nothing read out of bounds
  }
}

TEST(AdvanceAndCopy, WalkATrackEventByEvent) {
  TempDir dir;
  Track t;
  t.Meta(0, 0x03, "name").Event(10, {0x93, 60, 100}).Event(5, {61, 90}).Meta(5, 0x06, "m").Event(5, {0xC3, 7})
      .EndOfTrack(99);
  SongHeader header = HeaderFor({dir.Write("a.mid", Phrase(t, 240))});
  header.phraseTable[0].channel = 12;
  FileRecord output;
  ASSERT_EQ(LoadPhrases(header, output), 0);
  FileRecord& p = header.phraseTable[0];

  // Division 240 gives a multiplier of 2: 10 * 2 = 20, then 5 * 2 more is 30. The meta event is
  // passed over but its delta still counts, so (5 + 5) * 2 leads to 50.
  const std::int32_t expectedTimes[] = {20, 30, 50};
  // The status takes channel 12 and is written out even where the track used running status. No
  // delta is copied.
  const std::string expectedBytes[] = {Bytes({0x9C, 60, 100}), Bytes({0x9C, 61, 90}), Bytes({0xCC, 7})};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(AdvancePhrase(p), 0);
    EXPECT_EQ(p.time, expectedTimes[i]);
    const std::int32_t before = output.position;
    ASSERT_EQ(CopyEvent(p, output), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(output.data.bytes()) + before,
                          static_cast<std::size_t>(output.position - before)),
              expectedBytes[i]);
  }
  // The phrase keeps the status as its track had it; the channel is replaced just in the output.
  EXPECT_EQ(p.runningStatus, 0xC3);
  ASSERT_EQ(AdvancePhrase(p), 0);
  EXPECT_EQ(p.time, kEndTime);
  // Past its end a phrase has nothing to copy.
  p.position = p.size;
  EXPECT_EQ(CopyEvent(p, output), kInvalidSmf);
}

TEST(AdvanceAndCopy, NoRoomLeftInTheOutput) {
  TempDir dir;
  Track t;
  t.Sysex(0, std::string(40, '\x01')).EndOfTrack();
  SongHeader header = HeaderFor({dir.Write("a.mid", Phrase(t))});
  FileRecord output;
  ASSERT_EQ(LoadPhrases(header, output), 0);
  FileRecord& p = header.phraseTable[0];
  ASSERT_EQ(AdvancePhrase(p), 0);
  output.position = output.size - 41;  // one byte short of status, length and data
  EXPECT_EQ(CopyEvent(p, output), kSystemError);
  // A refused event leaves the position where it was, with no part of the event counted as
  // written.
  EXPECT_EQ(output.position, output.size - 41);
}

}  // namespace
}  // namespace songweld
