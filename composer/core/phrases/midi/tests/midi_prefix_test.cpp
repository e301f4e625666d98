#include "composer/core/phrases/midi/midi_prefix.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/fs/fs.h"

namespace midi = composer::core::midi;

namespace {

std::string VarLen(std::uint32_t v) {
  std::string out(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return out;
}

std::string Be(std::uint32_t v, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

std::string Ev(std::uint32_t delta, std::initializer_list<int> bytes) {
  std::string out = VarLen(delta);
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

std::string Tempo(std::uint32_t delta, std::uint32_t micro) {
  return Ev(delta, {0xFF, 0x51, 0x03}) + Be(micro, 3);
}

std::string Track(const std::string& events) { return "MTrk" + Be(static_cast<std::uint32_t>(events.size()), 4) + events; }

std::string Smf(int format, const std::vector<std::string>& tracks, int division = 480) {
  std::string out = "MThd" + Be(6, 4) + Be(format, 2) + Be(static_cast<std::uint32_t>(tracks.size()), 2) + Be(division, 2);
  for (const auto& t : tracks) out += Track(t);
  return out;
}

const std::string kEnd = Ev(0, {0xFF, 0x2F, 0x00});

// The shape of our phrase files: set-up at 0, bank select and program at
// one bar, then a note.
std::string Phrase(int channel, int program, std::uint32_t leadIn = 1920) {
  return Smf(0, {Tempo(0, 500000) + Ev(0, {0xB0 | channel, 7, 100}) + Ev(leadIn, {0xB0 | channel, 0, 0}) +
                 Ev(0, {0xB0 | channel, 32, 0}) + Ev(0, {0xC0 | channel, program}) +
                 Ev(0, {0x90 | channel, 60, 100}) + Ev(480, {0x80 | channel, 60, 0}) + kEnd});
}

TEST(PatchTempo, RewritesTempoToSliderValue) {
  std::string f = Phrase(2, 25);
  midi::PrefixOutcome out = midi::PatchTempo(f, 90);
  ASSERT_EQ(out.problem, midi::PrefixProblem::kNone);
  std::size_t at = f.find("\xFF\x51\x03");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(f.substr(at + 3, 3), "\x0A\x2C\x2A");
}

TEST(PatchTempo, ZeroesLeadInBeforeBankSelectAndProgram) {
  std::string f = Phrase(2, 25);
  std::size_t size = f.size();
  midi::PrefixOutcome out = midi::PatchTempo(f, 120);
  EXPECT_EQ(out.result, 16);  // one bar of 4/4 in sixteenth notes
  EXPECT_EQ(f.size(), size);
  // The delta 1920 (0x8F 0x00) is now 0x80 0x00: zero, same length.
  EXPECT_NE(f.find(std::string("\x80\x00\xB2\x00\x00", 5)), std::string::npos);
}

TEST(PatchTempo, DeltaOf480BeforeProgramRemovesFour) {
  std::string f = Smf(0, {Tempo(0, 500000) + Ev(480, {0xC1, 33}) + kEnd});
  midi::PrefixOutcome out = midi::PatchTempo(f, 120);
  EXPECT_EQ(out.result, 4);
  EXPECT_NE(f.find(std::string("\x80\x00\xC1\x21", 4)), std::string::npos);
}

TEST(PatchTempo, TempoBeyondTheFirst256BytesIsKept) {
  std::string longText(260, 'x');
  std::string events = Ev(0, {0xFF, 0x01}) + VarLen(260) + longText + Tempo(0, 500000) + kEnd;
  std::string f = Smf(0, {events});
  std::string before = f;
  std::string prefix = f.substr(0, 256);
  midi::PatchTempo(prefix, 90);
  EXPECT_EQ(prefix, before.substr(0, 256));
}

TEST(PatchTempo, SecondTrackOfFormatOneDecides) {
  std::string conductor = Tempo(0, 500000) + kEnd;
  std::string music = Ev(960, {0xC3, 40}) + kEnd;
  std::string f = Smf(1, {conductor, music});
  midi::PrefixOutcome out = midi::PatchTempo(f, 60);
  EXPECT_EQ(out.result, 8);
  EXPECT_NE(f.find(Be(1000000, 3)), std::string::npos);  // the first track's tempo too
}

TEST(PatchTempo, RunningStatusAndSysExAreWalkedOver) {
  std::string events = Tempo(0, 500000) + Ev(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}) +
                       Ev(0, {0x90, 60, 100}) + Ev(10, {62, 100}) + Ev(240, {0xC0, 5}) + kEnd;
  std::string f = Smf(0, {events});
  EXPECT_EQ(midi::PatchTempo(f, 120).result, 2);
}

TEST(PatchTempo, HeaderAndTrackProblems) {
  struct Case {
    std::string bytes;
    midi::PrefixProblem problem;
  } cases[] = {
      {"RIFF....not midi", midi::PrefixProblem::kNoHeader},
      {"MThd" + Be(6, 4) + Be(0, 2) + Be(1, 2) + Be(480, 2), midi::PrefixProblem::kNoTrack},
      {"MThd" + Be(0xFFFFFFFF, 4) + "MTrk", midi::PrefixProblem::kNoTrack},
      {Smf(0, {Ev(0, {0xC0, 1})}, 0), midi::PrefixProblem::kDivideByZero},
  };
  for (auto& c : cases) {
    std::string b = c.bytes;
    midi::PrefixOutcome out = midi::PatchTempo(b, 120);
    EXPECT_EQ(out.problem, c.problem);
    EXPECT_EQ(out.result, -1);
  }
}

TEST(FindFirstProgramChange, ValuesByChannel) {
  struct Case {
    std::string bytes;
    long value;
  } cases[] = {
      {Phrase(9, 25), 9025},
      {Phrase(0, 33), 33},
      {Phrase(1, 0), 1000},
      {Smf(0, {Tempo(0, 500000) + Ev(0, {0x90, 60, 1}) + kEnd}), -1},
      {Smf(0, {Tempo(0, 500000) + kEnd + Ev(0, {0xC0, 1})}), -1},  // after the end of track
      {Smf(1, {Ev(0, {0xC5, 1}) + kEnd, Ev(0, {0xC2, 7}) + kEnd}), 2007},
      {Smf(0, {Ev(0, {0xF1, 0xC0, 1})}), -1},  // a status that cannot start an event
  };
  for (const auto& c : cases) EXPECT_EQ(midi::FindFirstProgramChange(c.bytes).result, c.value);
}

class PrefixFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quavlet-midi-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(PrefixFileTest, ChangesOnlyTheFirstBytesInPlace) {
  std::string f = Phrase(3, 48);
  std::string tail(1000, '\x55');
  std::string path = dir_ + "/play.mid";
  ASSERT_TRUE(platform::fs::WriteFile(path, f + tail));
  midi::PrefixOutcome out = midi::ChangeTempoInFile(path, 90);
  EXPECT_EQ(out.result, 16);
  std::string after = platform::fs::ReadFileOrThrow(path);
  ASSERT_EQ(after.size(), f.size() + tail.size());
  EXPECT_EQ(after.substr(f.size()), tail);
  EXPECT_NE(after.find("\x0A\x2C\x2A"), std::string::npos);
  EXPECT_EQ(midi::GetProgChangeOfFile(path).result, 3048);
}

TEST_F(PrefixFileTest, EmptyAndMissingFiles) {
  std::string empty = dir_ + "/empty.mid";
  ASSERT_TRUE(platform::fs::WriteFile(empty, ""));
  EXPECT_EQ(midi::ChangeTempoInFile(empty, 120).problem, midi::PrefixProblem::kEmptyFile);
  EXPECT_EQ(midi::GetProgChangeOfFile(empty).problem, midi::PrefixProblem::kEmptyFile);
  midi::PrefixOutcome missing = midi::GetProgChangeOfFile(dir_ + "/none.mid");
  EXPECT_EQ(missing.problem, midi::PrefixProblem::kReadError);
  EXPECT_EQ(missing.errorNumber, 53);
}

}  // namespace
