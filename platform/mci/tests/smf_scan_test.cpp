#include "platform/mci/smf_scan.h"

#include <gtest/gtest.h>

#include "smf_writer.h"

namespace platform::mci {
namespace {

TEST(SmfScan, ReadsDivisionLengthAndTempoMap) {
  smfw::Track a, b;
  a.Tempo(0, 120).Tempo(960, 60);  // two beats at 120, then 60
  b.Note(0, 100, 0, 60).Note(1920, 480, 0, 62);
  std::optional<SmfInfo> info = ScanSmf(smfw::File({a.Chunk(), b.Chunk()}, 480));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->format, 1);
  EXPECT_EQ(info->tracks, 2);
  EXPECT_EQ(info->division, 480);
  EXPECT_EQ(info->lengthTicks, 2400u);
  ASSERT_EQ(info->tempos.size(), 2u);
  EXPECT_DOUBLE_EQ(info->MillisecondsAt(960), 1000.0);
  EXPECT_DOUBLE_EQ(info->MillisecondsAt(1440), 2000.0);
  EXPECT_EQ(info->TickAtMilliseconds(500), 480u);
  EXPECT_EQ(info->TickAtMilliseconds(2000), 1440u);
}

TEST(SmfScan, AssumesTempo120WithoutATempoEvent) {
  smfw::Track t;
  t.Note(0, 480, 0, 60);
  std::optional<SmfInfo> info = ScanSmf(smfw::File({t.Chunk(1920)}, 96));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->lengthTicks, 1920u);
  EXPECT_DOUBLE_EQ(info->MillisecondsAt(96), 500.0);
}

TEST(SmfScan, RefusesWhatThePlayerCannotPlay) {
  smfw::Track t;
  t.Note(0, 480, 0, 60);
  std::string good = smfw::File({t.Chunk()}, 480);
  ASSERT_TRUE(ScanSmf(good));
  std::string smpte = good;
  smpte[12] = char(0xE7);  // -25 frames per second
  std::string format2 = good;
  format2[9] = 2;
  std::string noTracks = good.substr(0, 14);
  std::string cut = good.substr(0, good.size() - 3);
  std::string runningWithoutStatus = smfw::File({"MTrk" + smfw::Track::Be32(4) + std::string("\x00\x3C\x40\x00", 4)}, 480);
  for (const std::string& bad : {std::string(), std::string("RIFF"), smpte, format2, noTracks, cut,
                                 runningWithoutStatus, std::string("MThd\0\0\0\6\0\0\0\1\0\0", 14)}) {
    EXPECT_FALSE(ScanSmf(bad));
  }
}

}  // namespace
}  // namespace platform::mci
