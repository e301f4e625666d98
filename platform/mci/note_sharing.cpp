/*
 * Counts each channel's notes and used keys, then deals them out greedily: whole channels by total
 * load, single keys by their share within the channel. The totals in `load` carry over from one
 * channel to the next.
 */
#include "platform/mci/note_sharing.h"

#include <algorithm>
#include <vector>

namespace platform::mci {

namespace {

// Counted from 0, so this is MIDI channel 10.
constexpr int kDrumChannel = 9;

struct Channel {
  int number;
  std::uint64_t notes;
  bool whole;
};

}  // namespace

std::size_t ShareNotes(const SmfInfo& info, int count, KeyOwners& owners) {
  for (auto& channel : owners) channel.fill(0);
  std::vector<Channel> channels;
  std::size_t units = 0;  // whole channels and single keys
  for (int c = 0; c < 16; ++c) {
    std::uint64_t notes = 0;
    std::size_t keys = 0;
    for (std::uint32_t n : info.notes[static_cast<std::size_t>(c)]) {
      notes += n;
      keys += n > 0;
    }
    if (notes == 0) continue;
    const bool whole = c == kDrumChannel || (info.linkedChannels & (1u << c)) != 0;
    channels.push_back({c, notes, whole});
    units += whole ? 1 : keys;
  }
  // A unit goes to an empty part while one remains, so with no more parts than units none stays
  // idle. Drums plus a channel of three keys make 4 units: a count of 8 gives 4 parts.
  const std::size_t parts = std::clamp<std::size_t>(units, 1, static_cast<std::size_t>(std::clamp(count, 1, 255)));
  // Whole channels first, the busiest first, each to the least loaded;
  // then the keys of each shared channel, spread evenly over all.
  std::stable_sort(channels.begin(), channels.end(), [](const Channel& a, const Channel& b) {
    if (a.whole != b.whole) return a.whole;
    return a.notes > b.notes;
  });
  std::vector<std::uint64_t> load(parts, 0);
  for (const Channel& ch : channels) {
    auto& keyOwners = owners[static_cast<std::size_t>(ch.number)];
    const auto& keys = info.notes[static_cast<std::size_t>(ch.number)];
    if (ch.whole) {
      const auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
      keyOwners.fill(static_cast<std::uint8_t>(least));
      load[least] += ch.notes;
      continue;
    }
    std::vector<int> order;
    for (int k = 0; k < 128; ++k)
      if (keys[static_cast<std::size_t>(k)] > 0) order.push_back(k);
    // Heaviest keys first, so that the light ones can even out the shares.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return keys[static_cast<std::size_t>(a)] > keys[static_cast<std::size_t>(b)];
    });
    // This channel's notes per part decide; `load` only breaks ties. Keys of 5, 3 and 2 notes on
    // two empty parts go to 0, 1 and 1.
    std::vector<std::uint64_t> here(parts, 0);
    for (int k : order) {
      std::size_t best = 0;
      for (std::size_t p = 1; p < parts; ++p)
        if (here[p] < here[best] || (here[p] == here[best] && load[p] < load[best])) best = p;
      const std::uint32_t n = keys[static_cast<std::size_t>(k)];
      keyOwners[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(best);
      here[best] += n;
      load[best] += n;
    }
  }
  return parts;
}

}  // namespace platform::mci
