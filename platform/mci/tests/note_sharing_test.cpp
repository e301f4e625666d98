/*
 * Tests how ShareNotes divides a song's notes among synthesizers by giving each channel and key an
 * owner. The tests fill the note counts of an SmfInfo by hand, without a MIDI file, and check the
 * returned number of synthesizers and the owner table.
 */
#include "platform/mci/note_sharing.h"

#include <gtest/gtest.h>

#include <set>

namespace platform::mci {
namespace {

// Notes each synthesizer gets of one channel.
std::vector<std::uint64_t> Shares(const SmfInfo& info, const KeyOwners& owners, std::size_t parts, int channel) {
  std::vector<std::uint64_t> shares(parts, 0);
  for (int k = 0; k < 128; ++k) {
    const auto owner = owners[static_cast<std::size_t>(channel)][static_cast<std::size_t>(k)];
    EXPECT_LT(owner, parts);
    // EXPECT_LT does not end the test, so this check keeps a bad owner from indexing past shares.
    if (owner < parts) shares[owner] += info.notes[static_cast<std::size_t>(channel)][static_cast<std::size_t>(k)];
  }
  return shares;
}

TEST(NoteSharing, EveryChannelIsSpreadEvenlyByKey) {
  SmfInfo info;
  for (int k = 40; k < 72; ++k) {
    info.notes[0][static_cast<std::size_t>(k)] = 10;  // 32 keys alike
    if (k % 2 == 0) info.notes[3][static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(k);  // 16 keys unlike
  }
  KeyOwners owners;
  ASSERT_EQ(ShareNotes(info, 4, owners), 4u);
  // 32 keys with 10 notes each are 320 notes, 80 for each of four.
  EXPECT_EQ(Shares(info, owners, 4, 0), (std::vector<std::uint64_t>{80, 80, 80, 80}));
  std::vector<std::uint64_t> uneven = Shares(info, owners, 4, 3);
  const auto [least, most] = std::minmax_element(uneven.begin(), uneven.end());
  // The even keys 40 to 70 hold as many notes as their number, 880 in all or 220 per synthesizer
  // on average.
  EXPECT_LE(*most - *least, 71u);  // no more apart than the busiest key
  EXPECT_GT(*least, 0u);
}

// Drums and lines whose notes act on each other stay on one synthesizer.
TEST(NoteSharing, LinkedChannelsAndDrumsStayWhole) {
  SmfInfo info;
  for (int k = 35; k < 60; ++k) {
    info.notes[9][static_cast<std::size_t>(k)] = 5;
    info.notes[2][static_cast<std::size_t>(k)] = 5;
    info.notes[1][static_cast<std::size_t>(k)] = 5;
  }
  // Only channel 2 is flagged; channel 9 must stay whole because it is the drum channel.
  info.linkedChannels = 1u << 2;
  KeyOwners owners;
  ASSERT_EQ(ShareNotes(info, 3, owners), 3u);
  for (int channel : {9, 2}) {
    std::set<std::uint8_t> owning(owners[static_cast<std::size_t>(channel)].begin(),
                                  owners[static_cast<std::size_t>(channel)].end());
    EXPECT_EQ(owning.size(), 1u) << "channel " << channel;
  }
  EXPECT_NE(owners[9][40], owners[2][40]);  // the two whole channels apart
  std::set<std::uint8_t> bass;
  for (int k = 35; k < 60; ++k) bass.insert(owners[1][static_cast<std::size_t>(k)]);
  EXPECT_EQ(bass.size(), 3u);
}

TEST(NoteSharing, NeverMoreSynthesizersThanThereIsToShare) {
  struct Case {
    int keys;   // sounding keys on channel 0
    int asked;
    std::size_t parts;
  };
  // The result is capped by the sounding keys (3 keys, 8 asked: 3) and is at least 1, even for no
  // notes or a request of 0 or -5.
  for (const Case& c : {Case{0, 4, 1}, Case{1, 8, 1}, Case{3, 8, 3}, Case{20, 8, 8}, Case{20, 0, 1},
                        Case{20, -5, 1}, Case{128, 1000, 128}}) {
    SmfInfo info;
    for (int k = 0; k < c.keys; ++k) info.notes[0][static_cast<std::size_t>(k)] = 1;
    KeyOwners owners;
    owners[5][5] = 77;  // whatever was there before is replaced
    EXPECT_EQ(ShareNotes(info, c.asked, owners), c.parts) << c.keys << " keys, " << c.asked << " asked";
    // Channel 5 has no notes here, yet its entries must be reset to owner 0.
    EXPECT_EQ(owners[5][5], 0);
  }
}

}  // namespace
}  // namespace platform::mci
