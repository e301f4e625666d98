// Whole merges: what goes into the output, in which order, at which time.
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "merge/tests/test_support.h"

namespace songweld {
namespace {

using testing::Bytes;
using testing::Entry;
using testing::Track;
using test::ExpectedSmf;
using test::Phrase;
using test::TempDir;
using test::TempoEvent;
using test::WeldOk;

// The start of every merged track without a title: the tempo event at the default tempo. Tests add
// the expected events and the end of track to it.
Track Head() {
  Track t;
  TempoEvent(t);
  return t;
}

TEST(Merge, EmptySongFileGivesThe33ByteFile) {
  TempDir dir;
  // 14 bytes of file header, 8 of track header, 7 of tempo event and 4 of end of track make 33.
  // The track length 11 is 7 + 4. The division 0x01E0 is 480, and the tempo 0x07A120 is 500000
  // microseconds, or 120 beats a minute.
  const std::string expected = Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                      'M', 'T', 'r', 'k', 0, 0, 0, 11,
                                      0, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                                      0, 0xFF, 0x2F, 0x00});
  EXPECT_EQ(WeldOk(dir, ""), expected);
  EXPECT_EQ(WeldOk(dir, "just words, no settings\n"), expected);
}

TEST(Merge, TitleAndTempo) {
  struct Case {
    const char* song;
    const char* title;
    // Microseconds per quarter note, 60,000,000 / tempo cut to a whole number: 240 gives 250000.
    // Zero and negative tempos give the default 500000. Tempo 1 would need 60,000,000, more than
    // the event's three bytes hold, so it stops at 0xFFFFFF.
    std::uint32_t micros;
  } cases[] = {
      {"@title \"My Song\"\n@tempo 90", "My Song", 666666},
      {"@tempo 120", "", 500000},
      {"@tempo 0", "", 500000},
      {"@tempo -5", "", 500000},   // "-5" reads as -25
      {"@tempo 240", "", 250000},
      {"@tempo 1", "", 0xFFFFFF},  // the slowest tempo three bytes hold
  };
  for (const Case& c : cases) {
    TempDir dir;
    Track t;
    // Without a title the output has no title event at all, not an empty one.
    if (*c.title) t.Meta(0, 0x03, c.title);
    TempoEvent(t, c.micros).EndOfTrack();
    EXPECT_EQ(WeldOk(dir, c.song), ExpectedSmf(480, t)) << c.song;
  }
}

TEST(Merge, RunningStatusIsExpandedAndChannelsOverridden) {
  TempDir dir;
  Track in;
  // The events {62, 100} and {64, 0} carry no status byte and take over the one before them. In
  // the output each must have its own, since events of other phrases may come between them.
  in.Event(0, {0x90, 60, 100}).Event(10, {62, 100}).Event(10, {0x80, 60, 0}).Event(5, {64, 0})
      .Event(0, {0xC0, 5}).Event(1, {0xE0, 0, 64}).Event(1, {0xB3, 7, 99}).EndOfTrack();
  dir.Write("p.mid", Phrase(in));

  Track on9 = Head();
  // Only the low half of each status byte changes, for every kind of channel event: 0x90 becomes
  // 0x99 and 0xB3 becomes 0xB9.
  on9.Event(0, {0x99, 60, 100}).Event(10, {0x99, 62, 100}).Event(10, {0x89, 60, 0}).Event(5, {0x89, 64, 0})
      .Event(0, {0xC9, 5}).Event(1, {0xE9, 0, 64}).Event(1, {0xB9, 7, 99}).EndOfTrack();
  EXPECT_EQ(WeldOk(dir, Entry(9, 0, dir.PathOf("p.mid"))), ExpectedSmf(480, on9));

  // Channel -1 leaves each event on the channel the phrase gave it, so 0xB3 stays on channel 3.
  // Channel 25 further down is 0x19, whose low four bits are 9.
  Track own = Head();
  own.Event(0, {0x90, 60, 100}).Event(10, {0x90, 62, 100}).Event(10, {0x80, 60, 0}).Event(5, {0x80, 64, 0})
      .Event(0, {0xC0, 5}).Event(1, {0xE0, 0, 64}).Event(1, {0xB3, 7, 99}).EndOfTrack();
  EXPECT_EQ(WeldOk(dir, Entry(-1, 0, dir.PathOf("p.mid"))), ExpectedSmf(480, own));
  // Only the low four bits of the channel count.
  EXPECT_EQ(WeldOk(dir, Entry(25, 0, dir.PathOf("p.mid"))), ExpectedSmf(480, on9));
}

TEST(Merge, MetaEventsAreDroppedButTheirDeltasCount) {
  TempDir dir;
  Track in;
  // The deltas 0, 100, 0 and 20 add up to 120 for the first note, and 30 + 50 gives 80 for its
  // release. Dropping a meta event together with its delta would pull all later notes forward.
  in.Meta(0, 0x03, "Bass").Meta(100, 0x51, Bytes({7, 0xA1, 0x20})).Meta(0, 0x58, Bytes({4, 2, 24, 8}))
      .Event(20, {0x91, 40, 90}).Meta(30, 0x01, "").Event(50, {0x81, 40, 0}).EndOfTrack(1000);
  dir.Write("p.mid", Phrase(in));
  Track out = Head();
  out.Event(120, {0x91, 40, 90}).Event(80, {0x81, 40, 0}).EndOfTrack();  // the 1000 after it is lost
  EXPECT_EQ(WeldOk(dir, Entry(1, 0, dir.PathOf("p.mid"))), ExpectedSmf(480, out));
}

TEST(Merge, SystemExclusiveIsCopiedByteForByteOnItsOwnChannel) {
  TempDir dir;
  Track in;
  // Both system exclusive forms, 0xF0 and 0xF7, stand between channel events. The channel events
  // move from channel 2 to 5, while the exclusive status and data bytes stay unchanged, even where
  // a data byte would look like a status.
  in.Event(0, {0x92, 1, 2}).Sysex(0, Bytes({0x7E, 0x7F, 0x09, 0x01, 0xF7}))
      .Sysex(4, Bytes({0x43, 0x12}), 0xF7).Event(0, {0x82, 1, 0}).EndOfTrack();
  dir.Write("p.mid", Phrase(in));
  Track out = Head();
  out.Event(0, {0x95, 1, 2}).Sysex(0, Bytes({0x7E, 0x7F, 0x09, 0x01, 0xF7}))
      .Sysex(4, Bytes({0x43, 0x12}), 0xF7).Event(0, {0x85, 1, 0}).EndOfTrack();
  EXPECT_EQ(WeldOk(dir, Entry(5, 0, dir.PathOf("p.mid"))), ExpectedSmf(480, out));
}

TEST(Merge, FormatOneTakesTheSecondTrack) {
  TempDir dir;
  Track tempoMap, phrase, third;
  // The note in the first track and the one in the third use keys found nowhere in the expected
  // output, so reading the wrong track shows at once.
  tempoMap.Meta(0, 0x51, Bytes({7, 0xA1, 0x20})).Event(0, {0x90, 99, 99}).EndOfTrack();
  phrase.Event(10, {0x93, 50, 60}).Event(10, {0x83, 50, 0}).EndOfTrack();
  third.Event(0, {0x94, 70, 70}).EndOfTrack();
  dir.Write("p.mid", testing::Smf(1, 480, {tempoMap, phrase, third}));
  Track out = Head();
  out.Event(10, {0x93, 50, 60}).Event(10, {0x83, 50, 0}).EndOfTrack();
  EXPECT_EQ(WeldOk(dir, Entry(-1, 0, dir.PathOf("p.mid"))), ExpectedSmf(480, out));
}

TEST(Merge, PhraseDivisionsScaleToBaseTicks) {
  struct Case {
    // A phrase tick counts as 480 / division base ticks, in whole numbers. Division 96 gives 5, so
    // 96 ticks become 480; 192 gives 2 rather than 2.5, so 192 ticks become 384; anything above
    // 480 gives 0.
    int division;
    std::uint32_t delta;
    std::uint32_t expected;  // output ticks at 480
  } cases[] = {
      {96, 96, 480},    // multiplier 5
      {192, 192, 384},  // 480 / 192 truncates to 2
      {480, 7, 7},
      {1, 2, 960},
      {600, 1000, 0},   // multiplier 0: everything on the start
  };
  for (const Case& c : cases) {
    TempDir dir;
    Track in;
    in.Event(c.delta, {0x90, 60, 1}).EndOfTrack();
    dir.Write("p.mid", Phrase(in, c.division));
    Track out = Head();
    out.Event(c.expected, {0x90, 60, 1}).EndOfTrack();
    EXPECT_EQ(WeldOk(dir, Entry(-1, 0, dir.PathOf("p.mid"))), ExpectedSmf(480, out)) << c.division;
  }
}

TEST(Merge, OutputTicksAreTruncatedWithoutDrift) {
  TempDir dir;
  Track a, b;
  // At 96 ticks per quarter note an output tick is 5 base ticks, so 482 falls on tick 96, 479 on
  // 95 and 960 on 192.
  a.Event(482, {0x90, 1, 1}).EndOfTrack();
  b.Event(479, {0x90, 2, 1}).Event(481, {0x90, 3, 1}).EndOfTrack();  // 479 and 960
  dir.Write("a.mid", Phrase(a));
  dir.Write("b.mid", Phrase(b));
  const std::string song = "@tpqn 96\n" + Entry(-1, 0, dir.PathOf("a.mid")) + Entry(-1, 0, dir.PathOf("b.mid"));
  Track out = Head();
  // The deltas are differences between truncated absolute times: 95, 96 - 95 and 192 - 96.
  // Truncating each delta instead would put the last note of b at 95 + 96 = 191.
  out.Event(95, {0x90, 2, 1}).Event(1, {0x90, 1, 1}).Event(96, {0x90, 3, 1}).EndOfTrack();
  EXPECT_EQ(WeldOk(dir, song), ExpectedSmf(96, out));

  // 100 is not a divisor of 480: the header says what the ticks really are.
  Track empty = Head();
  // 480 / 100 is cut to 4 base ticks per output tick, and 480 / 4 gives the 120 expected in the
  // header.
  empty.EndOfTrack();
  EXPECT_EQ(WeldOk(dir, "@tpqn 100"), ExpectedSmf(120, empty));
}

TEST(Merge, StartStepsAreSixteenthNotes) {
  TempDir dir;
  Track in;
  in.Event(0, {0x90, 60, 1}).EndOfTrack();
  dir.Write("p.mid", Phrase(in));
  Track out = Head();
  // A step is 120 ticks, so step 16 starts at 1920 and step 17 at 2040. The later entry is listed
  // first in the song, which shows that time decides and not the order of the lines.
  out.Event(1920, {0x92, 60, 1}).Event(120, {0x93, 60, 1}).EndOfTrack();
  EXPECT_EQ(WeldOk(dir, Entry(3, 17, dir.PathOf("p.mid")) + Entry(2, 16, dir.PathOf("p.mid"))),
            ExpectedSmf(480, out));
}

// Three phrases whose events are told apart by their key.
std::string OrderSong(const TempDir& dir, std::uint32_t t0, std::uint32_t t1, std::uint32_t t2) {
  const std::uint32_t times[] = {t0, t1, t2};
  std::string song;
  for (int k = 0; k < 3; ++k) {
    Track t;
    t.Event(times[k], {0x90, k, 1});
    if (k == 2) t.Event(960 - times[k], {0x90, 10 + k, 1});
    t.EndOfTrack();
    const std::string number = std::to_string(k);
    const std::string name = "o" + number + ".mid";
    dir.Write(name, Phrase(t));
    song += Entry(-1, 0, dir.PathOf(name));
  }
  return song;
}

TEST(Merge, EqualTimesFollowTheOrderList) {
  TempDir dir;
  // First events at 480, 480, 0: the exchange sort gives 2, 1, 0, so phrase
  // 1 is written before phrase 0 at 480.
  Track out = Head();
  // The expected bytes rest on this particular sort. A stable sort would give 2, 0, 1 and write
  // phrase 0 first at 480.
  out.Event(0, {0x90, 2, 1}).Event(480, {0x90, 1, 1}).Event(0, {0x90, 0, 1}).Event(480, {0x90, 12, 1})
      .EndOfTrack();
  EXPECT_EQ(WeldOk(dir, OrderSong(dir, 480, 480, 0)), ExpectedSmf(480, out));

  // First events at 0, 480, 480: the list stays 0, 1, 2.
  Track out2 = Head();
  // Once phrase 0 is used up it moves behind the others, and phrase 1 keeps its place before
  // phrase 2 at the equal time 480.
  out2.Event(0, {0x90, 0, 1}).Event(480, {0x90, 1, 1}).Event(0, {0x90, 2, 1}).Event(480, {0x90, 12, 1})
      .EndOfTrack();
  EXPECT_EQ(WeldOk(dir, OrderSong(dir, 0, 480, 480)), ExpectedSmf(480, out2));
}

TEST(Merge, EventsOfTwoPhrasesInterleaveByTime) {
  TempDir dir;
  Track a, b;
  // Phrase a plays at 0, 100 and 200, phrase b at 50 and 150. In the output each delta counts from
  // the event written before it, from either phrase, so all after the first are 50.
  a.Event(0, {0x90, 1, 1}).Event(100, {2, 1}).Event(100, {3, 1}).EndOfTrack();
  b.Event(50, {0x90, 4, 1}).Event(100, {5, 1}).EndOfTrack();
  dir.Write("a.mid", Phrase(a));
  dir.Write("b.mid", Phrase(b));
  Track out = Head();
  out.Event(0, {0x90, 1, 1}).Event(50, {0x91, 4, 1}).Event(50, {0x90, 2, 1}).Event(50, {0x91, 5, 1})
      .Event(50, {0x90, 3, 1}).EndOfTrack();
  EXPECT_EQ(WeldOk(dir, Entry(0, 0, dir.PathOf("a.mid")) + Entry(1, 0, dir.PathOf("b.mid"))),
            ExpectedSmf(480, out));
}

TEST(Merge, OddlyShapedPhraseFilesThatAreStillValid) {
  Track notes;
  notes.Event(5, {0x90, 60, 1}).EndOfTrack();
  Track out = Head();
  out.Event(5, {0x90, 60, 1}).EndOfTrack();
  // The output must still close with an end of track, which the merge writes itself and does not
  // take from the phrase.
  std::string noEnd = Phrase(Track().Event(5, {0x90, 60, 1}));
  // The set high bit of 0x81 promises another byte that never comes. It is added after the chunk,
  // so the chunk's length does not count it.
  std::string cutInDelta = noEnd + "\x81";  // a delta that never ends: end of phrase
  // The note with key 9 in the extra chunk must not reach the output, as the phrase is over at its
  // first end of track.
  std::string twoChunks = Phrase(notes) + testing::Chunk("MTrk", Track().Event(0, {0x90, 9, 9}).bytes());
  // All these files must give the same single note at tick 5. The first one puts "MTh" right
  // before the real "MThd", so the search for the header has to recover from a match that breaks
  // off.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"leading bytes before MThd", "RIFF....junkMTh" + Phrase(notes)},
      {"no end of track", noEnd},
      {"cut inside a delta", cutInDelta},
      {"a second chunk after end of track", twoChunks},
      {"meta event cut at its type", Phrase(Track().Event(5, {0x90, 60, 1}).Raw(Bytes({0, 0xFF})))},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("p.mid", c.file);
    EXPECT_EQ(WeldOk(dir, Entry(-1, 0, dir.PathOf("p.mid"))), ExpectedSmf(480, out)) << c.what;
  }
}

TEST(Merge, PhraseNamesMatchIgnoringCaseAndEitherSeparator) {
  TempDir dir;
  Track in;
  in.Event(0, {0x90, 60, 1}).EndOfTrack();
  // Folders and file are lower case on disk, while both songs below spell them with other
  // capitals.
  dir.Write("phrase/drums/dr01.mid", Phrase(in));
  Track out = Head();
  out.Event(0, {0x99, 60, 1}).EndOfTrack();
  EXPECT_EQ(WeldOk(dir, Entry(9, 0, dir.path() + "\\PHRASE\\Drums\\DR01.MID")), ExpectedSmf(480, out));
  // Here the folder comes from the path setting and the entry names only the rest, so the match
  // has to work on the two parts joined.
  EXPECT_EQ(WeldOk(dir, "@path \"" + dir.path() + "/Phrase/\"\n" + Entry(9, 0, "DRUMS\\dr01.mid")),
            ExpectedSmf(480, out));
}

// A file named by several entries, by one name or by several (case, a
// detour through folders, links), merges as if each entry had a copy of
// its own: each on its own channel from its own start.
TEST(Merge, OneFileUnderManyNamesMergesAsCopiesOfItDo) {
  TempDir dir;
  Track in;
  in.Event(0, {0x90, 60, 100}).Event(240, {62, 90}).Event(240, {0x80, 60, 0}).EndOfTrack();
  const std::string path = dir.Write("ph/p.mid", Phrase(in));
  ASSERT_EQ(::symlink(path.c_str(), dir.PathOf("soft.mid").c_str()), 0);
  ASSERT_EQ(::link(path.c_str(), dir.PathOf("hard.mid").c_str()), 0);

  Track two = Head();
  two.Event(0, {0x99, 60, 100}).Event(120, {0x92, 60, 100}).Event(120, {0x99, 62, 90})
      .Event(120, {0x92, 62, 90}).Event(120, {0x89, 60, 0}).Event(120, {0x82, 60, 0}).EndOfTrack();
  for (const std::string& again : {path, dir.PathOf("PH/P.mid"), dir.PathOf("soft.mid")})
    EXPECT_EQ(WeldOk(dir, Entry(9, 0, path) + Entry(2, 1, again)), ExpectedSmf(480, two)) << again;

  const std::string names[] = {path, dir.PathOf("PH/P.MID"), dir.PathOf("ph/../ph/./p.mid"), dir.PathOf("soft.mid"),
                               dir.PathOf("hard.mid"), path};
  std::string named, copied;
  for (std::size_t k = 0; k < std::size(names); ++k) {
    const int channel = static_cast<int>(k) * 3 - 1, step = static_cast<int>(k % 4) * 2;
    named += Entry(channel, step, names[k]);
    copied += Entry(channel, step, dir.Write("copy" + std::to_string(k) + ".mid", Phrase(in)));
  }
  EXPECT_EQ(WeldOk(dir, named), WeldOk(dir, copied));
}

TEST(Merge, QuotedNamesAndTitlesHoldAnyCharacter) {
  // The same two phrases from a plain folder and from folders whose names
  // hold blanks, number and at signs merge into the same notes.
  TempDir dir;
  Track drums, bass;
  drums.Event(0, {0x90, 36, 100}).Event(240, {0x80, 36, 0}).EndOfTrack();
  bass.Event(0, {0x90, 40, 90}).Event(480, {0x80, 40, 0}).EndOfTrack();
  // "#" and "@" begin entries and settings outside quotes, so inside them they must count as plain
  // text. The last name also holds bytes above 0x7F, and its slash makes a nested folder.
  const char* folders[] = {"plain", "My Music/#1 @ home", "a@b#c/Live @ Joe's", "\xE6\xAD\x8C #/@"};
  Track out;
  out.Meta(0, 0x03, "Live @ Joe's #2");
  // The bass starts at step 64, which is 7680. The last drum event is at 240, so its delta is 7680
  // - 240 = 7440.
  TempoEvent(out, 666666)
      .Event(0, {0x99, 36, 100})
      .Event(240, {0x89, 36, 0})
      .Event(7440, {0x91, 40, 90})
      .Event(480, {0x81, 40, 0})
      .EndOfTrack();
  for (const char* folder : folders) {
    const std::string dr = dir.Write(std::string(folder) + "/dr @1.mid", Phrase(drums));
    const std::string bs = dir.Write(std::string(folder) + "/#bs.mid", Phrase(bass));
    // Blanks after "#" and "@", doubled blanks between fields, CRLF line ends and an empty last
    // line must all read like the plain form.
    const std::string song = "@ title \"Live @ Joe's #2\"\r\n@ tempo  90\r\n@ tpqn  480\r\n# 9  0 \"" + dr +
                             "\"\r\n# 1  64 \"" + bs + "\"\r\n\r\n";
    EXPECT_EQ(WeldOk(dir, song), ExpectedSmf(480, out)) << folder;
  }
}

TEST(Merge, ASongFileWithALongHistoryOfEdits) {
  // One phrase used at several places and on several channels, with the
  // reset file first, as the composer writes it.
  TempDir dir;
  Track reset, beat;
  reset.Sysex(0, Bytes({0x7E, 0x7F, 0x09, 0x01, 0xF7})).Event(10, {0xB0, 121, 0}).EndOfTrack();
  // The events lie at 1920, 1920 and 2160. The 1680 before the end of track fills the phrase up to
  // 3840 and does not show in the output.
  beat.Meta(0, 0x03, "Beat").Event(1920, {0xC0, 0}).Event(0, {0x90, 36, 100}).Event(240, {36, 0}).EndOfTrack(1680);
  dir.Write("kt_reset.mid", Phrase(reset));
  dir.Write("beat.mid", Phrase(beat));
  const std::string song = "@title \"Two Frames\"\r\n@tempo 120\r\n@tpqn 480\r\n" +
                           Entry(0, 0, dir.PathOf("kt_reset.mid")) + Entry(9, 0, dir.PathOf("beat.mid")) +
                           Entry(19, 64, dir.PathOf("beat.mid")) + "\r\n";
  Track out;
  out.Meta(0, 0x03, "Two Frames");
  // The first beat event follows the reset's last one at 10, hence 1910. The second beat starts at
  // step 64, or 7680, and its first event comes 1920 later at 9600. The event written before it is
  // at 2160, which leaves a delta of 7440.
  TempoEvent(out);
  // At 0 the reset comes before the beat; the second beat, on channel 3
  // (19 keeps its low four bits), starts at 7680.
  out.Sysex(0, Bytes({0x7E, 0x7F, 0x09, 0x01, 0xF7})).Event(10, {0xB0, 121, 0})
      .Event(1910, {0xC9, 0}).Event(0, {0x99, 36, 100}).Event(240, {0x99, 36, 0})
      .Event(7680 + 1920 - 2160, {0xC3, 0}).Event(0, {0x93, 36, 100}).Event(240, {0x93, 36, 0}).EndOfTrack();
  EXPECT_EQ(WeldOk(dir, song), ExpectedSmf(480, out));
}

}  // namespace
}  // namespace songweld
