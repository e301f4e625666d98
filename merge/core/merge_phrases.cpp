#include "merge/core/merge_phrases.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "merge/core/current_file.h"
#include "merge/core/phrase_file.h"

namespace songweld {

namespace {

// An event never needs more than this much room, system exclusive apart
// (which checks for itself).
constexpr std::int32_t kEventReserve = 128;
// The slowest tempo the three bytes of the tempo event can hold.
constexpr std::uint32_t kMaxMicrosecondsPerQuarter = 0xFFFFFF;

bool PutBytes(FileRecord& output, const std::uint8_t* bytes, std::size_t count) {
  if (static_cast<std::int64_t>(output.size) - output.position < static_cast<std::int64_t>(count)) return false;
  std::memcpy(output.data.bytes() + output.position, bytes, count);
  output.position += static_cast<std::int32_t>(count);
  return true;
}

// The order list: a permutation of the phrase indices, kept sorted by
// time; its first entry names the phrase whose event is written next. Each
// entry carries its phrase's time, so walking the list reads two arrays.
class OrderList {
 public:
  // Entry k = k, then sorted by exchanges: entries i and j (i < j) change
  // places when i's time is greater. Among equal times this does not keep
  // the table order (times 480, 480, 0 come out as 2, 1, 0), and the order
  // of events at equal times depends on it, so it is kept exactly.
  explicit OrderList(const std::vector<FileRecord>& table)
      : size_(table.size()), orderSlot_(table.size() + kWindow + 1, kSentinel),
        time_(table.size() + kWindow + 1, kSentinel) {
    bool sorted = true;
    for (std::size_t k = 0; k < size_; ++k) {
      orderSlot_[k] = static_cast<std::int32_t>(k);
      time_[k] = table[k].time;
      if (k > 0 && time_[k] < time_[k - 1]) sorted = false;
    }
    if (sorted) return;  // no pair would be exchanged
    for (std::size_t i = 0; i + 1 < size_; ++i) {
      std::int32_t ti = time_[i], xi = orderSlot_[i];
      for (std::size_t j = i + 1; j < size_; ++j) {
        if (ti > time_[j]) {
          std::swap(ti, time_[j]);
          std::swap(xi, orderSlot_[j]);
        }
      }
      time_[i] = ti;
      orderSlot_[i] = xi;
    }
  }

  std::int32_t First() const { return orderSlot_[0]; }

  // The phrase in the first entry has moved on to `time`: it goes down the
  // list past every phrase with an earlier time and past phrases with the
  // same time and a lower index, where a walk of neighbour exchanges would
  // take it. The rest of the list is sorted by time, so the phrases it
  // passes lead the list.
  void ReorderFirst(std::int32_t time) {
    const std::int32_t a = orderSlot_[0];
    std::int32_t* slot = orderSlot_.data();
    std::int32_t* times = time_.data();
    if (time < times[1] || (time == times[1] && slot[1] > a)) {  // it stays first
      times[0] = time;
      return;
    }
    // Most moves are short: count the earlier times in a fixed window
    // (the sentinels past the end never count).
    std::size_t earlier = 0;
    for (std::size_t i = 1; i <= kWindow; ++i) earlier += times[i] < time;
    std::size_t k = 1 + earlier;
    if (earlier == kWindow) k = static_cast<std::size_t>(std::lower_bound(times + k, times + size_, time) - times);
    while (times[k] == time && slot[k] < a) ++k;  // a sentinel stops this

    // Entries 1 to k - 1 move up one place; the phrase takes place k - 1.
    if (k <= kWindow + 1) {
      // Without branches: the number of entries that move is unpredictable.
      for (std::size_t i = 0; i < kWindow; ++i) {
        const std::uint32_t keep = static_cast<std::uint32_t>(i + 1 < k) - 1u;  // all ones: stays
        slot[i] = static_cast<std::int32_t>((static_cast<std::uint32_t>(slot[i + 1]) & ~keep) |
                                            (static_cast<std::uint32_t>(slot[i]) & keep));
        times[i] = static_cast<std::int32_t>((static_cast<std::uint32_t>(times[i + 1]) & ~keep) |
                                             (static_cast<std::uint32_t>(times[i]) & keep));
      }
    } else {
      std::memmove(slot, slot + 1, (k - 1) * sizeof *slot);
      std::memmove(times, times + 1, (k - 1) * sizeof *times);
    }
    slot[k - 1] = a;
    times[k - 1] = time;
  }

 private:
  static constexpr std::size_t kWindow = 8;
  // Fills the entries past the end; no phrase ever passes one.
  static constexpr std::int32_t kSentinel = 0x7FFFFFFF;
  std::size_t size_;
  std::vector<std::int32_t> orderSlot_;
  std::vector<std::int32_t> time_;
};

int PutTitleAndTempo(SongHeader& header, FileRecord& output) {
  if (!header.title.empty()) {
    const std::uint8_t title[] = {0x00, 0xFF, 0x03, static_cast<std::uint8_t>(header.title.size())};
    if (!PutBytes(output, title, sizeof title) ||
        !PutBytes(output, reinterpret_cast<const std::uint8_t*>(header.title.data()), header.title.size()))
      return kSystemError;
  }
  if (header.tempo <= 0) header.tempo = 120;
  std::uint32_t micros = 60000000u / static_cast<std::uint32_t>(header.tempo);
  if (micros > kMaxMicrosecondsPerQuarter) micros = kMaxMicrosecondsPerQuarter;
  const std::uint8_t tempo[] = {0x00, 0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micros >> 16),
                                static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)};
  return PutBytes(output, tempo, sizeof tempo) ? kOk : kSystemError;
}

}  // namespace

int PutVarLen(FileRecord& output, std::int64_t value) {
  if (value < 0 || value >= 0x10000000) return kSystemError;
  const std::uint32_t v = static_cast<std::uint32_t>(value);
  const int count = v < 0x80 ? 1 : v < 0x4000 ? 2 : v < 0x200000 ? 3 : 4;
  if (static_cast<std::int64_t>(output.size) - output.position < count) return kSystemError;
  std::uint8_t* out = output.data.bytes() + output.position;
  for (int i = 0; i < count - 1; ++i) out[i] = static_cast<std::uint8_t>(0x80 | (v >> (7 * (count - 1 - i))));
  out[count - 1] = static_cast<std::uint8_t>(v & 0x7F);
  output.position += count;
  return kOk;
}

int EmitEvent(FileRecord& phrase, FileRecord& output) {
  // Deltas are differences of truncated output ticks, so truncation never
  // accumulates.
  const std::int32_t m = output.multiplier;
  const std::int64_t delta = m == 1 ? static_cast<std::int64_t>(phrase.time) - output.time
                                    : static_cast<std::int64_t>(phrase.time / m) - output.time / m;
  if (int rc = PutVarLen(output, delta)) return rc;
  output.time = phrase.time;
  if (int rc = CopyEvent(phrase, output)) return rc;
  return AdvancePhrase(phrase);
}

int MergePhrases(SongHeader& header, FileRecord& output) {
  std::vector<FileRecord>& table = header.phraseTable;
  for (FileRecord& phrase : table) {
    if (int rc = AdvancePhrase(phrase)) {
      SetCurrentFileName(phrase.path);
      return rc;
    }
  }
  OrderList order(table);

  if (int rc = PutTitleAndTempo(header, output)) return rc;

  if (!table.empty()) {
    for (;;) {
      if (static_cast<std::int64_t>(output.position) + kEventReserve > output.size) return kSystemError;
      FileRecord& next = table[static_cast<std::size_t>(order.First())];
      order.ReorderFirst(next.time);
      FileRecord& first = table[static_cast<std::size_t>(order.First())];
      if (first.time == kEndTime) break;
      if (int rc = EmitEvent(first, output)) {
        SetCurrentFileName(first.path);
        return rc;
      }
    }
  }

  const std::uint8_t endOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};
  return PutBytes(output, endOfTrack, sizeof endOfTrack) ? kOk : kSystemError;
}

}  // namespace songweld
