// Playing a range of frames, once and over and over, through the merge
// library and the sequencer of the build, and rendered to audio.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "composer/core/documents/song_writers.h"
#include "composer/core/playback/playback.h"
#include "composer/core/playback/repeat_passes.h"
#include "composer/core/testing/session_fixture.h"
#include "composer/core/testing/smf_events.h"
#include "platform/fs/fs.h"
#include "platform/mci/sound.h"
#include "platform/mci/tests/audio_reader.h"

namespace composer::core {
namespace {

using songweld::testing::Bytes;
using songweld::testing::kBar;
using songweld::testing::TimedEvent;
using testing::ReadSmf;
using testing::SessionTest;
using testing::SmfEvent;
using testing::SmfFile;

constexpr std::uint32_t kFrameTicks = FrameSteps * 120;  // at 480 to the quarter

std::string PhraseOf(std::vector<TimedEvent> events, std::uint32_t end) {
  return songweld::testing::Smf(0, songweld::testing::kDivision,
                                {songweld::testing::TrackFromEvents(std::move(events), end, false)});
}

// A phrase of the database's layout whose one note lasts `length` ticks.
std::string NotePhrase(int channel, int program, int key, std::uint32_t length, int volumeAtStart = 100) {
  return PhraseOf({{0, Bytes({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})},
                   {0, Bytes({0xB0 | channel, 7, volumeAtStart})},
                   {kBar, Bytes({0xB0 | channel, 0, 0})},
                   {kBar, Bytes({0xB0 | channel, 32, 0})},
                   {kBar, Bytes({0xC0 | channel, program})},
                   {kBar, Bytes({0xB0 | channel, 7, 100})},
                   {kBar, Bytes({0x90 | channel, key, 100})},
                   {kBar + length, Bytes({0x80 | channel, key, 0})}},
                  kBar + length);
}

std::vector<std::pair<std::uint32_t, int>> NoteOns(const SmfFile& f) {
  std::vector<std::pair<std::uint32_t, int>> ons;
  for (const SmfEvent& e : f.events)
    if (e.kind() == 0x90 && e.data.size() >= 2 && e.data[1] != 0) ons.emplace_back(e.tick, e.data[0]);
  std::sort(ons.begin(), ons.end());
  return ons;
}

class RepeatPlayTest : public SessionTest {
 protected:
  std::string ReadWork(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::fs::ReadFile(path, bytes));
    return bytes;
  }
};

TEST_F(RepeatPlayTest, TheRangesMergeHoldsExactlyItsFrames) {
  // A phrase of its own pitch in each of frames 2 to 6; the range 3 to 5.
  for (int frame = 2; frame <= 6; ++frame) {
    std::string p = Phrase("gt" + std::to_string(frame) + ".mid", testing::ShortPhrase(2, 25, 60 + frame));
    Place(1, frame, p, CatGuitar);
  }
  ASSERT_EQ(PlayFrames(3, 5, state, play, libs), 1);
  SmfFile merged = ReadSmf(ReadWork(play.WorkFileB));
  ASSERT_TRUE(merged.valid);
  const auto ons = NoteOns(merged);
  const std::vector<std::pair<std::uint32_t, int>> expected = {
      {kBar, 63}, {kBar + kFrameTicks, 64}, {kBar + 2 * kFrameTicks, 65}};
  EXPECT_EQ(ons, expected);
  EXPECT_EQ(GetPlayMode(state, play, libs), "playing");
}

TEST_F(RepeatPlayTest, ThePassesOfARepeatedPlayFollowOnInOneFile) {
  for (int frame = 3; frame <= 5; ++frame) {
    std::string p = Phrase("gt" + std::to_string(frame) + ".mid", testing::ShortPhrase(2, 25, 60 + frame));
    Place(1, frame, p, CatGuitar);
  }
  RepeatPasses plan = PlanRepeat(state.song, PlayRange{3, 5}, 4);
  const int passes = PlayRepeated(plan, false, state, play, libs);
  // Three phrases a pass, two in the first, and the reset file: as many
  // as the merge's table of entries holds.
  ASSERT_EQ(passes, 1 + (kMergeEntryLimit - 1 - 2) / 3);
  EXPECT_EQ(play.Repeat.Passes, passes);
  EXPECT_EQ(play.Repeat.First, 3);
  EXPECT_EQ(play.Mix.MixValid, 0);  // the frames file holds no plain range now
  EXPECT_EQ(GetPlayMode(state, play, libs), "playing");
  SmfFile merged = ReadSmf(ReadWork(play.WorkFileB));
  ASSERT_TRUE(merged.valid);
  const auto ons = NoteOns(merged);
  ASSERT_EQ(ons.size(), static_cast<std::size_t>(2 + 3 * (passes - 1)));
  // Frames 4 5, then 3 4 5 on and on, each a frame after the one before.
  for (std::size_t i = 0; i < ons.size(); ++i) {
    EXPECT_EQ(ons[i].first, kBar + i * kFrameTicks) << i;
    EXPECT_EQ(ons[i].second, 60 + 3 + int((i + 1) % 3)) << i;
    if (::testing::Test::HasFailure()) break;
  }
}

TEST_F(RepeatPlayTest, ARepeatThatGoesOnFromASeamSkipsTheLeadIn) {
  Place(1, 3, Phrase("gt3.mid", testing::ShortPhrase(2, 25, 63)), CatGuitar);
  RepeatPasses plan = PlanRepeat(state.song, PlayRange{3, 4}, 3);
  ASSERT_GT(PlayRepeated(plan, true, state, play, libs), 1);
  EXPECT_EQ(GetPlayMode(state, play, libs), "playing");
  EXPECT_GE(GetPlayPosition(state, play, libs), BarSteps);
  EXPECT_LT(GetPlayPosition(state, play, libs), BarSteps + 8);
}

// The channel each note-on of a file sounds on, with its key, by tick.
std::vector<std::pair<int, int>> ChannelsAndKeys(const SmfFile& f) {
  std::vector<std::pair<int, int>> notes;
  for (const SmfEvent& e : f.events)
    if (e.kind() == 0x90 && e.data.size() >= 2 && e.data[1] != 0) notes.emplace_back(e.status & 0x0F, e.data[0]);
  return notes;
}

TEST_F(RepeatPlayTest, AnEditDuringARepeatedPlayIsHeardFromTheNextPassWithoutAStop) {
  slider.value = 960;  // a frame a second
  Place(1, 3, Phrase("gtlow.mid", testing::ShortPhrase(2, 25, 63)), CatGuitar);
  std::mutex m;
  std::vector<std::pair<std::chrono::steady_clock::time_point, int>> struck;
  platform::mci::SetEventObserver([&](const platform::mci::PlayedEvent& e) {
    if (e.type != 0x90 || e.data2 == 0) return;
    std::lock_guard<std::mutex> lock(m);
    struck.emplace_back(e.when, e.data1);
  });
  const RepeatPasses plan = PlanRepeat(state.song, PlayRange{3, 3}, 3);
  const int passes = PlayRepeated(plan, false, state, play, libs);
  ASSERT_GT(passes, 3);
  // While the first pass plays, the frame gets another phrase.
  Place(1, 3, Phrase("gthigh.mid", testing::ShortPhrase(2, 25, 70)), CatGuitar);
  const int now = CueRepeated(play.Repeat, 2, state, play, libs);
  ASSERT_GT(now, 2);
  EXPECT_EQ(play.Repeat.Passes, now);
  EXPECT_TRUE(prompter.shown.empty());
  // What was cued: whole passes from the third on, with no reset file (the
  // play goes on), their channels going on alternating: the third frame
  // of the play is an odd one, the fourth even.
  SmfFile cued = ReadSmf(ReadWork(play.WorkFileC));
  ASSERT_TRUE(cued.valid);
  const auto notes = ChannelsAndKeys(cued);
  ASSERT_GE(notes.size(), 2u);
  EXPECT_EQ(notes[0], std::make_pair(2, 70));
  EXPECT_EQ(notes[1], std::make_pair(12, 70));
  for (const SmfEvent& e : cued.events) EXPECT_NE(e.status, 0xF0) << "a reset in a follow-on";
  // The play goes on into it: the third pass sounds the new phrase, two
  // frames after the first.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (GetPlayPosition(state, play, libs) < BarSteps + 2 * FrameSteps + 8 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(GetPlayMode(state, play, libs), "playing");
  // Too late for the seam just passed: nothing changes.
  EXPECT_EQ(CueRepeated(play.Repeat, 2, state, play, libs), 0);
  EXPECT_EQ(play.Repeat.Passes, now);
  platform::mci::SetEventObserver({});
  std::lock_guard<std::mutex> lock(m);
  ASSERT_EQ(struck.size(), 3u);
  EXPECT_EQ(struck[0].second, 63);
  EXPECT_EQ(struck[1].second, 63);
  EXPECT_EQ(struck[2].second, 70);
  const double apart = std::chrono::duration<double>(struck[2].first - struck[0].first).count();
  EXPECT_NEAR(apart, 2.0, 0.06);  // as the render thread keeps the real time
}

TEST_F(RepeatPlayTest, ARepeatedTracksMergeHoldsThatTrackAloneAndNoReset) {
  Place(1, 3, Phrase("gt3.mid", testing::ShortPhrase(2, 25, 63)), CatGuitar);
  Place(2, 3, Phrase("kb3.mid", testing::ShortPhrase(3, 4, 70)), CatKeys);
  Place(2, 4, Phrase("kb4.mid", testing::ShortPhrase(3, 4, 72)), CatKeys);
  const int passes = PlayRepeated(PlanTrackRepeat(state.song, 2, 3), false, state, play, libs);
  ASSERT_GT(passes, 2);
  EXPECT_EQ(GetPlayMode(state, play, libs), "playing");
  SmfFile merged = ReadSmf(ReadWork(play.WorkFileB));
  ASSERT_TRUE(merged.valid);
  const auto notes = ChannelsAndKeys(merged);
  ASSERT_EQ(notes.size(), static_cast<std::size_t>(2 * passes));
  // Track 2 (channel 3), frames 3 and 4 over and over, the channel moving
  // on even frames of the time line.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(notes[i], std::make_pair(i % 2 ? 13 : 3, i % 2 ? 72 : 70)) << i;
  for (const SmfEvent& e : merged.events) EXPECT_NE(e.status, 0xF0) << "a reset in a track's preview";
}

TEST_F(RepeatPlayTest, ARenderedRepeatHasNoGapAndTheNoteOverTheSeamRingsOn) {
  slider.value = 240;  // a bar is a second, a frame four
  // Frame 3 turns its channel down in its lead-in (and up at its start);
  // frame 4 has a kick; frame 5 holds a string note to its very end. In
  // the next pass frame 3's lead-in falls in frame 5's last bar: only
  // channels that alternate across the seam keep the note sounding.
  Place(1, 3, Phrase("gtdown.mid", NotePhrase(2, 25, 40, 60, 0)), CatGuitar);
  Place(RowDrums, 4, Phrase("drkick.mid", NotePhrase(9, 0, 36, 240)), CatDrums);
  Place(1, 5, Phrase("stlong.mid", NotePhrase(2, 48, 67, 4 * kBar)), CatStrings);
  RepeatPasses passes{3, 3, 5, 2};
  std::string text;
  ASSERT_EQ(SaveRepeatedFrames(text, passes, state.song, state.settings, 240, state.texts, state.Reporter()), 1);
  const std::string smf = dir + "/repeat.mid";
  ASSERT_TRUE(platform::fs::WriteFile(smf, text));
  int result = 0;
  std::string message;
  ASSERT_TRUE(libs.songWeld.SongWeld(smf, result, message, state.Reporter(), "test"));
  ASSERT_EQ(result, 0) << message;

  platform::mci::RenderOptions options;
  options.soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  const std::string wav = dir + "/repeat.wav";
  platform::mci::RenderResult rendered = platform::mci::RenderMidiToAudio(smf, wav, options);
  ASSERT_EQ(rendered.error, 0u) << rendered.message;
  audior::Audio a = audior::Read(wav);
  ASSERT_TRUE(a.ok);
  const double rate = a.sampleRate;
  // The kick of frame 4: a frame after the lead-in in the first pass, a
  // whole range later in the second, to the synthesizer's 64-sample step
  // (and its millisecond clock).
  auto onsetAfter = [&](double from) {
    for (std::size_t i = static_cast<std::size_t>(from * rate); i < a.Frames(); ++i)
      if (std::fabs(a.samples[i * a.channels]) > 0.02 || std::fabs(a.samples[i * a.channels + 1]) > 0.02)
        return static_cast<long>(i);
    return -1l;
  };
  const long first = onsetAfter(4.5);
  const long second = onsetAfter(16.5);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_NEAR(first, 5.0 * rate, 0.005 * rate);  // the kick's attack takes a few samples
  EXPECT_NEAR(second - first, 12.0 * rate, 128);
  // Frame 5's note sounds through its last bar, at the level it had before
  // frame 3's lead-in began, and rings past the seam (13 s).
  const double before = a.Rms(11.0, 11.9);
  const double lastBar = a.Rms(12.1, 12.95);
  EXPECT_GT(before, 0.003);
  EXPECT_GT(lastBar, 0.5 * before);
  EXPECT_GT(a.Rms(13.0, 13.03), 0.1 * before);
}

}  // namespace
}  // namespace composer::core
