// The two orders in which the merge takes the phrases' events.
//
// OrderList is the order list itself: sorted once by exchanges, then the
// phrase just advanced is moved down to its place before every event. Its
// order among equal times depends on the exchange sort, so it is followed
// literally for as long as that makes a difference.
//
// PhraseQueue takes over once the list is sorted by (time, index), from
// when on the list is nothing but a priority queue on that pair: it finds
// the next phrase with one comparison per level of a small tree and no
// unpredictable branch.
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

// A priority queue on (time, index) for the phrases of a song. Only the
// few phrases that are playing sit in a tournament tree, whose inner nodes
// hold the key that lost the match there and node 0 the overall winner, so
// replacing the winner's key replays only the few matches on its way to
// the root. Phrases that have not played yet wait in a list sorted by key
// (their keys do not change while they wait) and enter the tree when they
// come first; phrases that have ended leave it.
class PhraseQueue {
 public:
  static constexpr std::uint64_t kNone = ~std::uint64_t{0};  // an empty leaf; never wins

  static std::uint64_t KeyOf(std::int32_t time, std::uint32_t index) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(time) ^ 0x80000000u) << 32) | index;
  }
  static std::uint32_t IndexOf(std::uint64_t key) { return static_cast<std::uint32_t>(key); }

  // `times`: each phrase's next time; kEndTime for one that has ended.
  explicit PhraseQueue(const std::vector<std::int32_t>& times) : slotOf_(times.size(), 0) {
    for (std::size_t k = 0; k < times.size(); ++k)
      if (times[k] != kEndTime) waiting_.push_back(KeyOf(times[k], static_cast<std::uint32_t>(k)));
    std::sort(waiting_.begin(), waiting_.end());
    waiting_.push_back(kNone);
    Resize(8);
  }

  // The phrase whose event comes next; false when every phrase has ended.
  bool Next(std::uint32_t& phrase) {
    if (waiting_[nextWaiting_] < node_[0]) Enter(waiting_[nextWaiting_++]);
    if (node_[0] == kNone) return false;
    phrase = IndexOf(node_[0]);
    return true;
  }

  // The phrase that Next gave has moved on to `time` (kEndTime: it ended).
  void Moved(std::int32_t time) {
    const std::uint32_t index = IndexOf(node_[0]);
    const std::size_t slot = slotOf_[index];
    std::uint64_t key = KeyOf(time, index);
    if (time == kEndTime) {
      key = kNone;
      free_.push_back(slot);
    }
    leaf_[slot] = key;
    std::uint64_t* node = node_.data();
    for (std::size_t n = (leaves_ + slot) >> 1; n >= 1; n >>= 1) {
      const std::uint64_t other = node[n];
      const std::uint64_t low = other < key ? other : key;
      node[n] = other < key ? key : other;
      key = low;
    }
    node[0] = key;
  }

 private:
  void Enter(std::uint64_t key) {
    if (free_.empty()) Resize(2 * leaves_);
    const std::size_t slot = free_.back();
    free_.pop_back();
    slotOf_[IndexOf(key)] = slot;
    leaf_[slot] = key;
    Build();
  }

  void Resize(std::size_t leaves) {
    for (std::size_t s = leaves; s-- > leaves_;) free_.push_back(s);
    leaves_ = leaves;
    leaf_.resize(leaves, kNone);
    Build();
  }

  // Plays every match again: only when a phrase enters, so rarely.
  void Build() {
    std::vector<std::uint64_t>& winner = scratch_;
    winner.assign(2 * leaves_, kNone);
    std::copy(leaf_.begin(), leaf_.end(), winner.begin() + static_cast<std::ptrdiff_t>(leaves_));
    node_.assign(leaves_, kNone);
    for (std::size_t n = leaves_ - 1; n >= 1; --n) {
      winner[n] = std::min(winner[2 * n], winner[2 * n + 1]);
      node_[n] = std::max(winner[2 * n], winner[2 * n + 1]);
    }
    node_[0] = winner[1];
  }

  std::vector<std::uint64_t> waiting_;  // sorted, closed by kNone
  std::size_t nextWaiting_ = 0;
  std::vector<std::size_t> slotOf_;     // each phrase's leaf while it is in the tree
  std::vector<std::size_t> free_;       // leaves without a phrase
  std::size_t leaves_ = 0;
  std::vector<std::uint64_t> leaf_;
  std::vector<std::uint64_t> node_;
  std::vector<std::uint64_t> scratch_;
};

}  // namespace songweld
