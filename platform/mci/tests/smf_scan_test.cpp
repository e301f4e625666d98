/*
 * Builds small MIDI files in memory with smfw::Track and smfw::File, passes the bytes to ScanSmf
 * and checks the SmfInfo that comes back. The first three tests check what is read: length, tempo
 * map, note counts and channel marks. The last one damages a good file in several ways and expects
 * no result.
 */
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
  // Two beats of 500 ms reach tick 960; the next 480 ticks last 1000 ms, so tick 1440 lies at 2000
  // ms.
  EXPECT_DOUBLE_EQ(info->MillisecondsAt(960), 1000.0);
  EXPECT_DOUBLE_EQ(info->MillisecondsAt(1440), 2000.0);
  EXPECT_EQ(info->TickAtMilliseconds(500), 480u);
  EXPECT_EQ(info->TickAtMilliseconds(2000), 1440u);
}

// Note-ons with velocity 0 are note-offs; running status still counts.
// Channels whose notes act on each other are marked.
TEST(SmfScan, CountsTheNotesOfEachKeyAndMarksLinkedChannels) {
  smfw::Track t;
  t.Note(0, 100, 0, 60).Note(480, 100, 9, 36).Note(960, 100, 9, 36).Raw(1000, std::string{'\x95', 60, 0});
  // The events at 1210 and 1220 have no status byte and rely on 0x93 at 1200, so no other event
  // may fall between them.
  t.Raw(1200, std::string{'\x93', 64, 90}).Raw(1210, std::string{65, 90}).Raw(1220, std::string{64, 0});
  t.Controller(0, 1, 0, 0).Controller(0, 2, 0, 1).Controller(0, 3, 65, 127).Controller(0, 4, 126, 1);
  t.Controller(0, 5, 7, 100).Controller(0, 6, 68, 127);
  std::optional<SmfInfo> info = ScanSmf(smfw::File({t.Chunk()}, 480));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->notes[0][60], 1u);
  EXPECT_EQ(info->notes[9][36], 2u);
  EXPECT_EQ(info->notes[3][64], 1u);
  EXPECT_EQ(info->notes[3][65], 1u);
  EXPECT_EQ(info->notes[5][60], 0u);
  std::uint32_t total = 0;
  for (const auto& channel : info->notes)
    for (std::uint32_t n : channel) total += n;
  EXPECT_EQ(total, 5u);
  EXPECT_EQ(info->linkedChannels, (1u << 2) | (1u << 3) | (1u << 4) | (1u << 6));
}

TEST(SmfScan, AssumesTempo120WithoutATempoEvent) {
  smfw::Track t;
  t.Note(0, 480, 0, 60);
  // The note ends at tick 480; the end-of-track event at 1920 sets the length.
  std::optional<SmfInfo> info = ScanSmf(smfw::File({t.Chunk(1920)}, 96));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->lengthTicks, 1920u);
  EXPECT_DOUBLE_EQ(info->MillisecondsAt(96), 500.0);
}

TEST(SmfScan, RefusesWhatThePlayerCannotPlay) {
  smfw::Track t;
  t.Note(0, 480, 0, 60);
  std::string good = smfw::File({t.Chunk()}, 480);
  // The unchanged file must scan, or the refusals below would prove nothing.
  ASSERT_TRUE(ScanSmf(good));
  std::string smpte = good;
  // Byte 12 is the high byte of the division.
  smpte[12] = char(0xE7);  // -25 frames per second
  std::string format2 = good;
  format2[9] = 2;
  std::string noTracks = good.substr(0, 14);
  // Cuts off the end-of-track event, which the chunk's length still counts.
  std::string cut = good.substr(0, good.size() - 3);
  std::string runningWithoutStatus = smfw::File({"MTrk" + smfw::Track::Be32(4) + std::string("\x00\x3C\x40\x00", 4)}, 480);
  for (const std::string& bad : {std::string(), std::string("RIFF"), smpte, format2, noTracks, cut,
                                 runningWithoutStatus, std::string("MThd\0\0\0\6\0\0\0\1\0\0", 14)}) {
    EXPECT_FALSE(ScanSmf(bad));
  }
}

}  // namespace
}  // namespace platform::mci
