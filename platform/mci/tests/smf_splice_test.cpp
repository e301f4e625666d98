#include "platform/mci/smf_splice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/mci/smf_events.h"
#include "platform/mci/smf_normalise.h"
#include "platform/mci/tests/smf_writer.h"

namespace platform::mci {
namespace {

using Timed = std::pair<std::uint32_t, std::string>;  // tick and the event's bytes

std::string On(int ch, int key) { return std::string{char(0x90 | ch), char(key), char(100)}; }
std::string Off(int ch, int key) { return std::string{char(0x80 | ch), char(key), char(0)}; }
std::string Cc(int ch, int cc, int value) { return std::string{char(0xB0 | ch), char(cc), char(value)}; }
std::string Pc(int ch, int program) { return std::string{char(0xC0 | ch), char(program)}; }
std::string TempoEvent(std::uint32_t us) { return std::string{'\xFF', '\x51', '\x03', char(us >> 16), char(us >> 8), char(us)}; }

// The result's single track, event by event, with its end.
struct Decoded {
  int format = -1;
  int tracks = 0;
  int division = 0;
  std::vector<Timed> events;
  std::uint32_t end = 0;
};

Decoded Decode(const std::string& file) {
  Decoded d;
  d.format = static_cast<int>(Be16At(file, 8));
  d.tracks = static_cast<int>(Be16At(file, 10));
  d.division = static_cast<int>(Be16At(file, 12));
  TrackEvents events(std::string_view(file).substr(22, Be32At(file, 18)));
  TrackEvent e;
  std::uint32_t tick = 0;
  while (events.Next(e) == TrackEvents::Result::kEvent) {
    tick += e.delta;
    if (e.status == 0xFF && e.metaType == 0x2F) {
      d.end = tick;
      break;
    }
    std::string bytes(1, char(e.status));
    if (e.status == 0xFF) bytes += char(e.metaType), bytes += char(e.data.size());
    d.events.push_back({tick, bytes + std::string(e.data)});
  }
  return d;
}

std::string Plain(const std::string& file) { return NormaliseSmf(file).bytes; }

// What plays on: the first file, at 480 ticks a quarter. Channel 0 rings
// over the seam at 3840 (a note from 3600 to 4200, a held note from 3000
// to 4500 with a controller and a pitch bend while it sounds and a program
// change it must not take); channel 2 is silent at the seam.
std::string FirstFile() {
  smfw::Track t;
  t.Tempo(0, 100).Raw(1000, TempoEvent(500000));
  t.Program(0, 0, 5).Note(0, 400, 0, 60).Note(480, 400, 0, 62);
  t.Note(3000, 1500, 0, 48).Note(3600, 600, 0, 64);
  t.Controller(3900, 0, 64, 127).Raw(4000, std::string{'\xE0', '\x00', '\x50'}).Program(4100, 0, 9);
  t.Controller(4600, 0, 7, 30);  // after channel 0's last note has ended
  t.Note(3840, 200, 0, 67);      // struck at the seam: the music after it is the second file's
  t.Note(2000, 300, 2, 70).Controller(3900, 2, 7, 90);
  t.Note(3840, 100, 9, 36);
  return Plain(smfw::File({t.Chunk(7680)}, 480));
}

// What takes over: a lead-in bar of settings, then its music from 1920.
std::string SecondFile(int division = 480) {
  const std::uint32_t bar = static_cast<std::uint32_t>(division * 4);
  smfw::Track t;
  t.Tempo(0, 140).Controller(0, 1, 7, 100).Controller(0, 1, 10, 64);
  t.Note(division, 10, 1, 30);  // a note in the lead-in is not played
  t.Program(bar, 1, 33).Note(bar, static_cast<std::uint32_t>(division), 1, 40);
  t.Note(bar, 50, 9, 36).Note(bar + static_cast<std::uint32_t>(division) / 2, 50, 9, 38);
  return Plain(smfw::File({t.Chunk(bar * 2)}, division));
}

TEST(SmfSplice, KeepsWhatIsLeftThenWhatRingsOnThenTheSecondFromItsStart) {
  std::optional<std::string> joined = SpliceSmf(FirstFile(), SecondFile(), {1200, 3840, 1920});
  ASSERT_TRUE(joined);
  const Decoded d = Decode(*joined);
  EXPECT_EQ(d.format, 0);
  EXPECT_EQ(d.tracks, 1);
  EXPECT_EQ(d.division, 480);
  const std::vector<Timed> expected = {
      // The tempo in force where the result begins.
      {0, TempoEvent(500000)},
      // The first file from tick 1200 on (1200 ticks earlier), to the seam.
      {2000 - 1200, On(2, 70)},
      {2300 - 1200, Off(2, 70)},
      {3000 - 1200, On(0, 48)},
      {3600 - 1200, On(0, 64)},
      // At the seam (2640): the second file's lead-in settings, then its
      // music: the first file's drum struck there is not.
      {2640, TempoEvent(428571)},
      {2640, Cc(1, 7, 100)},
      {2640, Cc(1, 10, 64)},
      {2640, Pc(1, 33)},
      {2640, On(1, 40)},
      {2640, On(9, 36)},
      // What rings on of the first: channel 0's pedal and bend while its
      // notes sound, their note-offs; not its program change, and nothing
      // of channel 2, silent at the seam.
      {2690, Off(9, 36)},
      {3900 - 1200, Cc(0, 64, 127)},
      {4000 - 1200, std::string{'\xE0', '\x00', '\x50'}},
      {2880, On(9, 38)},
      {2930, Off(9, 38)},
      {4200 - 1200, Off(0, 64)},
      {3120, Off(1, 40)},
      {4500 - 1200, Off(0, 48)},
  };
  EXPECT_EQ(d.events, expected);
  EXPECT_EQ(d.end, 2640u + 1920u);  // the second file's end
  // The result is in the player's plain form already.
  EXPECT_EQ(Plain(*joined), *joined);
}

TEST(SmfSplice, ANoteEndedAtTheSeamIsEndedBeforeTheSecondStrikesItAgain) {
  smfw::Track first;
  first.Note(0, 1920, 9, 42);
  smfw::Track second;
  second.Note(0, 100, 9, 42);
  std::optional<std::string> joined =
      SpliceSmf(Plain(smfw::File({first.Chunk()}, 480)), Plain(smfw::File({second.Chunk()}, 480)), {0, 1920, 0});
  ASSERT_TRUE(joined);
  const std::vector<Timed> expected = {{0, On(9, 42)}, {1920, Off(9, 42)}, {1920, On(9, 42)}, {2020, Off(9, 42)}};
  EXPECT_EQ(Decode(*joined).events, expected);
}

TEST(SmfSplice, TheSecondFilesTimesAreScaledToTheFirstsDivision) {
  std::optional<std::string> joined = SpliceSmf(FirstFile(), SecondFile(960), {3840, 3840, 3840});
  ASSERT_TRUE(joined);
  const Decoded d = Decode(*joined);
  EXPECT_EQ(d.division, 480);
  // The second file's quarter note (960 ticks there) is 480 here.
  EXPECT_NE(std::find(d.events.begin(), d.events.end(), Timed(480, Off(1, 40))), d.events.end());
  EXPECT_NE(std::find(d.events.begin(), d.events.end(), Timed(240, On(9, 38))), d.events.end());
  EXPECT_EQ(d.end, 1920u);
}

TEST(SmfSplice, RefusesWhatItCannotJoin) {
  const std::string first = FirstFile();
  const std::string second = SecondFile();
  std::string cut = first.substr(0, first.size() - 5);
  std::string smpte = second;
  smpte[12] = '\xE7';
  const struct {
    const char* what;
    std::string first;
    std::string second;
    Splice splice;
  } cases[] = {
      {"kept part after the seam", first, second, {4000, 3840, 0}},
      {"first file cut short", cut, second, {0, 3840, 0}},
      {"second not a MIDI file", first, "RIFF....WAVEfmt ", {0, 3840, 0}},
      {"second counts SMPTE frames", first, smpte, {0, 3840, 0}},
      {"empty", "", "", {0, 0, 0}},
      {"seam too late to fit", first, second, {0, 0x7FFFFFF0u, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(SpliceSmf(c.first, c.second, c.splice));
  }
}

}  // namespace
}  // namespace platform::mci
