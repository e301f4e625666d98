// A play that goes on into a file cued while it plays, heard through the
// live file: output: the cued file starts on the seam, what the first file
// would have played after it is gone, and its note over the seam sounds on.
// Its own program: the output is chosen when the process's synthesizer
// starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/mci/errors.h"
#include "platform/mci/mci.h"
#include "platform/mci/sound.h"
#include "platform/mci/tests/audio_reader.h"
#include "platform/mci/tests/smf_writer.h"

namespace platform::mci {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint32_t kBeat = 480;  // ticks; at 240 to the minute a beat is a quarter second
constexpr std::uint32_t kBarTicks = 4 * kBeat;

// Settings of a channel: its program, panned hard to one side, dry.
void Dry(smfw::Track& t, int ch, int program, int pan) {
  t.Program(0, ch, program).Controller(0, ch, 10, pan).Controller(0, ch, 91, 0).Controller(0, ch, 93, 0);
}

// The first file: an organ note on the left from the start to 2.5 s, and a
// wood block on the right on every beat of four bars.
std::string FirstSong() {
  smfw::Track t;
  t.Tempo(0, 240);
  Dry(t, 0, 19, 0);
  Dry(t, 2, 115, 127);
  t.Note(0, 5 * kBarTicks / 2, 0, 60, 110);
  for (std::uint32_t beat = 0; beat < 16; ++beat) t.Note(beat * kBeat, 60, 2, 76, 127);
  return smfw::File({t.Chunk(4 * kBarTicks)}, 480);
}

// The cued file: a lead-in bar that sets its channel up, then a wood block
// on the right at its start and a bar later.
std::string CuedSong() {
  smfw::Track t;
  t.Tempo(0, 240);
  Dry(t, 1, 115, 127);
  t.Note(kBarTicks, 60, 1, 76, 127).Note(2 * kBarTicks, 60, 1, 76, 127);
  return smfw::File({t.Chunk(3 * kBarTicks)}, 480);
}

class CueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quavlet-cue-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    mciSendString("close all", nullptr, 0, 0);
    ShutdownSound();
    ::unsetenv("QUAVLET_AUDIO");
    fs::remove_all(dir_);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  static std::uint32_t Send(const std::string& command) { return mciSendString(command.c_str(), nullptr, 0, 0); }
  static std::string Ask(const std::string& command) {
    char reply[64] = {};
    return mciSendString(command.c_str(), reply, sizeof reply, 0) == 0 ? reply : "error";
  }
  static long Position(const std::string& dev) { return std::atol(Ask("status " + dev + " position").c_str()); }
  static void WaitForPosition(const std::string& dev, long position) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (Position(dev) < position && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
  }

  fs::path dir_;
};

TEST_F(CueTest, TheCuedFileTakesOverOnTheSeamAndTheNoteOverItRingsOn) {
  const std::string wav = (dir_ / "live.wav").string();
  ::setenv("QUAVLET_AUDIO", ("file:" + wav).c_str(), 1);
  const std::string dev = Write("play file.mid", FirstSong());
  ASSERT_EQ(Send("open " + dev), 0u);
  ASSERT_EQ(Send("set " + dev + " time format song pointer"), 0u);
  ASSERT_EQ(Send("play " + dev), 0u);
  WaitForPosition(dev, 12);
  // The composer writes the next part over the file it plays, then cues it.
  Write("play file.mid", CuedSong());
  ASSERT_EQ(Send("cue " + dev + " at 32 from 16"), 0u);
  EXPECT_EQ(Ask("status " + dev + " length"), "64");  // the seam and the cued file's two bars after its lead-in
  EXPECT_EQ(Ask("status " + dev + " mode"), "playing");
  const long before = Position(dev);
  EXPECT_GE(before, 12);
  EXPECT_LT(before, 32);
  WaitForPosition(dev, 40);
  EXPECT_GE(Position(dev), 40);  // the time line runs on over the seam
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (Ask("status " + dev + " mode") != "stopped" && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Position(dev), 64);
  ASSERT_EQ(Send("close " + dev), 0u);
  ShutdownSound();

  audior::Audio a = audior::Read(wav);
  ASSERT_TRUE(a.ok);
  ASSERT_EQ(a.channels, 2);
  const double rate = a.sampleRate;
  auto left = [&](std::size_t i) { return std::fabs(a.samples[2 * i]); };
  auto right = [&](std::size_t i) { return std::fabs(a.samples[2 * i + 1]); };
  auto peakRight = [&](double from, double to) {
    float peak = 0;
    for (std::size_t i = static_cast<std::size_t>(from * rate); i < static_cast<std::size_t>(to * rate) && i < a.Frames(); ++i)
      peak = std::max(peak, right(i));
    return peak;
  };
  auto rmsLeft = [&](double from, double to) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = static_cast<std::size_t>(from * rate); i < static_cast<std::size_t>(to * rate) && i < a.Frames(); ++i, ++n)
      sum += double(left(i)) * left(i);
    return n ? std::sqrt(sum / double(n)) : 0.0;
  };
  auto onsetRight = [&](double from, float level) {
    for (std::size_t i = static_cast<std::size_t>(from * rate); i < a.Frames(); ++i)
      if (right(i) > level) return double(i) / rate;
    return -1.0;
  };
  // The song's start: its first wood block.
  const double start = onsetRight(0, 0.02f);
  ASSERT_GT(start, 0);
  const float block = peakRight(start + 1.74, start + 1.85);  // the first file's last before the seam
  ASSERT_GT(block, 0.05f);
  // The cued file's first wood block on the seam, a beat after the first
  // file's last, to the synthesizer's step of 64 samples; two seconds after
  // the start give or take that step and the one the take-over (at the
  // cue, before the seam) stood still for, with the player's millisecond
  // clock.
  const double last = onsetRight(start + 1.7, 0.02f);
  const double seam = onsetRight(start + 1.9, 0.02f);
  EXPECT_NEAR(seam - last, 0.25, 64 / rate);
  EXPECT_NEAR(seam - start, 2.0, (2 * 64 + 48) / rate);
  // The first file's wood blocks after the seam are gone: nothing at 2.25,
  // 2.5 and 2.75 s; the cued file's next comes at 3 s.
  EXPECT_LT(peakRight(start + 2.24, start + 2.95), 0.2f * block);
  EXPECT_NEAR(onsetRight(start + 2.95, 0.02f) - seam, 1.0, 64 / rate);
  // The organ on the left sounds on over the seam to its own end at 2.5 s.
  const double held = rmsLeft(start + 1.5, 1.9 + start);
  EXPECT_GT(held, 0.01);
  EXPECT_GT(rmsLeft(start + 2.0, start + 2.4), 0.6 * held);
  EXPECT_LT(rmsLeft(start + 2.8, start + 3.5), 0.1 * held);
}

TEST_F(CueTest, ACueIsRefusedWhenItComesTooLateOrNothingPlays) {
  ::setenv("QUAVLET_AUDIO", "none", 1);
  const std::string dev = Write("song.mid", FirstSong());
  ASSERT_EQ(Send("open " + dev), 0u);
  ASSERT_EQ(Send("set " + dev + " time format song pointer"), 0u);
  EXPECT_EQ(Send("cue " + dev + " at 32 from 16"), kNonapplicableFunction);  // not playing yet
  ASSERT_EQ(Send("play " + dev), 0u);
  WaitForPosition(dev, 6);
  Write("song.mid", CuedSong());
  EXPECT_EQ(Send("cue " + dev + " at 4 from 16"), kOutOfRange);   // the play is past it
  EXPECT_EQ(Send("cue " + dev + " at 32 from 64"), kOutOfRange);  // past the cued file's end
  Write("song.mid", "not a MIDI file");
  EXPECT_EQ(Send("cue " + dev + " at 32 from 16"), kInvalidFile);
  fs::remove(dir_ / "song.mid");
  EXPECT_EQ(Send("cue " + dev + " at 32 from 16"), kFileNotFound);
  // Refused cues change nothing: the first file plays on to its end.
  EXPECT_EQ(Ask("status " + dev + " mode"), "playing");
  EXPECT_EQ(Ask("status " + dev + " length"), "64");
  ASSERT_EQ(Send("stop " + dev), 0u);
  EXPECT_EQ(Send("cue " + dev + " at 32 from 16"), kNonapplicableFunction);
}

}  // namespace
}  // namespace platform::mci
