// A phrase decoded once, ahead of the merge, into a flat run of events: the
// merge then only compares times and copies bytes. One run serves every
// entry that names the phrase's file: its times count from the phrase's
// start and its channel messages keep their own channels, and each entry
// reads it from its own start and on its own channel (EntryResult,
// EntryTime and EntryWord below). Read so, the run holds exactly what
// stepping that entry's phrase with AdvancePhrase and CopyEvent gives,
// failures included, at the point where stepping would meet them.
#pragma once

#include <cstdint>
#include <vector>

#include "merge/core/file_record.h"

namespace songweld {

// One entry of a decoded run. `word`'s top byte says what it is.
struct PhraseEvent {
  // Base ticks after the phrase's start: of the event; for the end, of the
  // last delta read. In a run made for one entry (DecodePhraseStepwise,
  // EntryRun), the absolute time as it is stored in 32 bits.
  std::uint32_t time;
  std::uint32_t word;  // kind << 24 | bytes or result code
};

enum PhraseEventKind : std::uint32_t {
  // 1 to 3: an event of that many bytes, held in the low bytes of `word`
  // in output order (status first).
  kLongEvent = 4,     // the next entry holds {offset, length} in the long bytes
  kCopyFailure = 5,   // the event at `time` cannot be copied; low 16 bits: the code
  kAdvanceFailure = 6,// the phrase fails when stepped past the previous event
  kPhraseEnd = 7,     // no more events (in a run for one entry, `time` is kEndTime)
};

inline std::uint32_t KindOf(const PhraseEvent& e) { return e.word >> 24; }
inline int FailureCodeOf(const PhraseEvent& e) { return static_cast<std::int16_t>(e.word & 0xFFFF); }

// How one entry reads a run: from its start, on its channel.
struct EntryReading {
  std::int64_t start = 0;   // base ticks
  std::uint32_t keep = ~0u; // the bits of a channel message's word that stay
  std::uint32_t channel = 0;// the channel bits put in their place
};

// The reading of the phrase's record: from its `time`, on its `channel`
// when that is 0 or more (only its low four bits count).
inline EntryReading ReadingOf(const FileRecord& phrase) {
  EntryReading reading;
  reading.start = phrase.time;
  if (phrase.channel >= 0) {
    reading.keep = ~0x0Fu;
    reading.channel = static_cast<std::uint32_t>(phrase.channel & 0x0F);
  }
  return reading;
}

// 0 when the entry reaches `e` (an event, a copy failure, the end), else
// the result with which stepping fails on the way to it: a failure of the
// run's own, or a time that reaches kEndTime from the entry's start.
inline int EntryResult(const PhraseEvent& e, const EntryReading& reading) {
  if (KindOf(e) == kAdvanceFailure) return FailureCodeOf(e);
  return reading.start + e.time >= kEndTime ? kInvalidSmf : kOk;
}

// The absolute time of an entry it reaches (kEndTime for the end).
inline std::int32_t EntryTime(const PhraseEvent& e, const EntryReading& reading) {
  return KindOf(e) == kPhraseEnd ? kEndTime : static_cast<std::int32_t>(reading.start + e.time);
}

// The word of an event of one to three bytes, its status on the entry's
// channel when it is a channel message.
inline std::uint32_t EntryWord(std::uint32_t word, const EntryReading& reading) {
  return (word & 0xF0) == 0xF0 ? word : (word & reading.keep) | reading.channel;
}

// Decodes the whole phrase (its block loaded, position on its track,
// running status 0) into `events`, appending, with times from the start
// and each channel message on its own channel (the record's time and
// channel are not used); bytes of events longer than three bytes go to
// `longBytes`. Every run ends with kPhraseEnd or a failure entry. Reads
// the bytes directly, in one pass. False, with the run unfinished, once
// `events` and `longBytes` hold more than `budget` bytes between them.
bool DecodePhrase(const FileRecord& phrase, std::vector<PhraseEvent>& events, std::vector<std::uint8_t>& longBytes,
                  std::size_t budget = SIZE_MAX);

// The run as the entry `reading` reads it from `run` (a run DecodePhrase
// made, its long bytes in `runLongBytes`), with absolute times and its
// channel: what the merge takes, appended to `events`, with the bytes of
// the long events it reaches appended to `longBytes`.
void EntryRun(const PhraseEvent* run, const std::vector<std::uint8_t>& runLongBytes, const EntryReading& reading,
              std::vector<PhraseEvent>& events, std::vector<std::uint8_t>& longBytes);

// The run made by stepping the phrase from its time and on its channel with
// AdvancePhrase and CopyEvent, one event at a time: the measure DecodePhrase
// read through EntryRun is held to. `scratch` must hold a block of at least
// phrase.size + 1 bytes.
void DecodePhraseStepwise(FileRecord& phrase, FileRecord& scratch, std::vector<PhraseEvent>& events,
                          std::vector<std::uint8_t>& longBytes);

}  // namespace songweld
