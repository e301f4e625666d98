// The one-pass decoder, its run read from an entry's start and on its
// channel, against stepping that entry's phrase event by event: on
// hand-made tracks that end or fail at every place an event can, and on
// many random ones, the runs must be the same entry for entry.
#include "merge/core/phrase_events.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace songweld {
namespace {

struct Run {
  std::vector<PhraseEvent> events;
  std::vector<std::uint8_t> longBytes;
};

FileRecord TrackRecord(const std::string& bytes, std::int16_t channel, std::int16_t multiplier, std::int32_t start) {
  FileRecord phrase;
  EXPECT_TRUE(phrase.data.Allocate(static_cast<std::int64_t>(bytes.size())));
  if (!bytes.empty()) std::memcpy(phrase.data.bytes(), bytes.data(), bytes.size());
  phrase.size = static_cast<std::int32_t>(bytes.size());
  phrase.channel = channel;
  phrase.multiplier = multiplier;
  phrase.time = start;
  return phrase;
}

// Both decoders on the same track; a difference names the first entry.
void ExpectSameRuns(const std::string& bytes, std::int16_t channel, std::int16_t multiplier, std::int32_t start) {
  FileRecord fast = TrackRecord(bytes, channel, multiplier, start);
  FileRecord stepped = TrackRecord(bytes, channel, multiplier, start);
  FileRecord scratch;
  ASSERT_TRUE(scratch.data.Allocate(static_cast<std::int64_t>(bytes.size()) + 1));
  scratch.size = static_cast<std::int32_t>(bytes.size()) + 1;
  Run decoded, a, b;
  // The run made once for the file, read as this entry reads it.
  DecodePhrase(fast, decoded.events, decoded.longBytes);
  EntryRun(decoded.events.data(), decoded.longBytes, ReadingOf(fast), a.events, a.longBytes);
  DecodePhraseStepwise(stepped, scratch, b.events, b.longBytes);
  ASSERT_EQ(a.events.size(), b.events.size()) << "track of " << bytes.size() << " bytes";
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    ASSERT_EQ(a.events[i].time, b.events[i].time) << "entry " << i;
    ASSERT_EQ(a.events[i].word, b.events[i].word) << "entry " << i;
  }
  EXPECT_EQ(a.longBytes, b.longBytes);
  const std::uint32_t last = KindOf(a.events.back());
  EXPECT_TRUE(last == kPhraseEnd || last == kCopyFailure || last == kAdvanceFailure);
}

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST(PhraseEvents, HandMadeTracksDecodeAsSteppingThemDoes) {
  const std::string cases[] = {
      "",
      B({0x00}),                                     // a delta and nothing after it
      B({0x00, 0x90, 0x40, 0x7F, 0x10, 0x40, 0x00}), // running status
      B({0x00, 0x90, 0x40}),                         // cut inside the event
      B({0x00, 0x40, 0x40}),                         // a data byte with no status
      B({0x00, 0xC5, 0x10, 0x00, 0x11, 0x00, 0xD2}), // one-byte events, the last cut
      B({0x81, 0x80, 0x80, 0x80, 0x00}),             // a delta of five bytes
      B({0x81, 0x80, 0x80}),                         // a delta cut off
      B({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 1, 2}),       // the largest delta
      B({0x00, 0xFF, 0x51, 0x03, 1, 2, 3, 0x60, 0x80, 1, 2}),  // a meta event passed over
      B({0x00, 0xFF, 0x01, 0x05, 'a'}),              // a meta event longer than the data
      B({0x00, 0xFF, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00}),     // its length too long
      B({0x00, 0xFF, 0x01}),                         // its length missing
      B({0x00, 0xFF}),                               // a meta type missing
      B({0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 1, 2}), // end of track before more events
      B({0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0x90, 1, 2}),  // sysex
      B({0x00, 0xF0, 0x00, 0x00, 0xF7, 0x01, 0x05}), // short sysex and escapes
      B({0x00, 0xF0, 0x00, 0x00, 0x05, 0x01}),       // running status on a sysex
      B({0x00, 0x90, 1, 2, 0x10, 0xF0, 0x03, 1, 2, 3}),       // a sysex time may run out before
      B({0x00, 0xF0, 0x09, 0x01}),                   // sysex longer than the data
      B({0x00, 0xF0, 0x81, 0x80, 0x80, 0x80, 0x00}), // its length too long
      B({0x00, 0xF0}),                               // its length missing
      B({0x00, 0xF1, 0x00}),                         // a status that is not allowed
      B({0x00, 0x90, 0x91, 0xFF, 0x00, 0xE3, 0x00}), // data bytes with the high bit
  };
  for (const std::string& track : cases) {
    for (std::int16_t channel : {std::int16_t{-1}, std::int16_t{9}, std::int16_t{-32768}, std::int16_t{0x7FF3}}) {
      for (std::int16_t multiplier : {std::int16_t{0}, std::int16_t{1}, std::int16_t{480}}) {
        SCOPED_TRACE(testing::Message() << "channel " << channel << ", multiplier " << multiplier);
        ExpectSameRuns(track, channel, multiplier, 0);
        ExpectSameRuns(track, channel, multiplier, -7680);
        ExpectSameRuns(track, channel, multiplier, 0x7FFFFFF0);  // time runs out
        // A delta of 16 reaches the end time exactly, or stops one short.
        ExpectSameRuns(track, channel, multiplier, kEndTime - 16);
        ExpectSameRuns(track, channel, multiplier, kEndTime - 17);
        ExpectSameRuns(track, channel, multiplier, INT32_MIN);  // the earliest start
      }
    }
  }
}

TEST(PhraseEvents, RandomTracksDecodeAsSteppingThemDoes) {
  std::mt19937 random(1220);
  // Bytes drawn mostly from those that mean something in a track.
  const int meaningful[] = {0x00, 0x01, 0x7F, 0x80, 0x81, 0x90, 0x9F, 0xB0, 0xC0, 0xD0, 0xE0,
                            0xF0, 0xF1, 0xF7, 0xFF, 0x2F, 0x51, 0x03, 0x40};
  for (int round = 0; round < 3000; ++round) {
    std::string track;
    const int length = static_cast<int>(random() % 64);
    for (int i = 0; i < length; ++i)
      track.push_back(static_cast<char>(random() % 2 ? meaningful[random() % std::size(meaningful)] : random() % 256));
    const auto channel = static_cast<std::int16_t>(static_cast<int>(random() % 20) - 2);
    const auto multiplier = static_cast<std::int16_t>(random() % 3 == 0 ? 480 : random() % 8);
    ExpectSameRuns(track, channel, multiplier, static_cast<std::int32_t>(random() % 4000) - 1000);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace songweld
