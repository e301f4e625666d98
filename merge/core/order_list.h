// The order list: sorted once by exchanges, then the phrase just advanced
// is moved down to its place before every event. Its order among equal
// times depends on the exchange sort, so the merge follows it literally for
// as long as that makes a difference; once it is sorted by (time, index),
// the rest of the merge takes the events in that order by other means.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "merge/core/file_record.h"

namespace songweld {

// The order list: a permutation of the phrase indices, kept sorted by
// time; its first entry names the phrase whose event is written next. Each
// entry carries its phrase's time, so walking the list reads two arrays.
class OrderList {
 public:
  // Entry k = k, then sorted by exchanges: entries i and j (i < j) change
  // places when i's time is greater. Among equal times this does not keep
  // the table order (times 480, 480, 0 come out as 2, 1, 0), and the order
  // of events at equal times depends on it, so it is kept exactly.
  explicit OrderList(const std::vector<std::int32_t>& times)
      : size_(times.size()), orderSlot_(times.size() + kWindow + 1, kSentinel),
        time_(times.size() + kWindow + 1, kSentinel) {
    bool sorted = true;
    for (std::size_t k = 0; k < size_; ++k) {
      orderSlot_[k] = static_cast<std::int32_t>(k);
      time_[k] = times[k];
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

  // True when the list is sorted by time and, among equal times, by phrase
  // index. From then on every re-order keeps it so, and the first entry is
  // always the phrase with the earliest (time, index): any priority queue
  // on that pair gives the same order.
  // Phrases that have ended are never taken again: their order does not
  // count.
  bool InTimeAndIndexOrder() const {
    for (std::size_t k = 1; k < size_; ++k)
      if (time_[k] == time_[k - 1] && time_[k] != kEndTime && orderSlot_[k] < orderSlot_[k - 1]) return false;
    return true;
  }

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

}  // namespace songweld
