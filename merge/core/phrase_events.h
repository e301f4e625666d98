// A phrase decoded once, ahead of the merge, into a flat run of events: the
// merge then only compares times and copies bytes. The run holds exactly
// what stepping the phrase with AdvancePhrase and CopyEvent gives, failures
// included, at the point where stepping would meet them.
#pragma once

#include <cstdint>
#include <vector>

#include "merge/core/file_record.h"

namespace songweld {

// One entry of a decoded run. `word`'s top byte says what it is.
struct PhraseEvent {
  std::int32_t time;   // absolute time in base ticks
  std::uint32_t word;  // kind << 24 | bytes or result code
};

enum PhraseEventKind : std::uint32_t {
  // 1 to 3: an event of that many bytes, held in the low bytes of `word`
  // in output order (status first).
  kLongEvent = 4,     // the next entry holds {offset, length} in the long bytes
  kCopyFailure = 5,   // the event at `time` cannot be copied; low 16 bits: the code
  kAdvanceFailure = 6,// the phrase fails when stepped past the previous event
  kPhraseEnd = 7,     // no more events; `time` is kEndTime
};

inline std::uint32_t KindOf(const PhraseEvent& e) { return e.word >> 24; }
inline int FailureCodeOf(const PhraseEvent& e) { return static_cast<std::int16_t>(e.word & 0xFFFF); }

// Decodes the whole phrase (its block loaded, position on its track, time
// on its start, running status 0) into `events`, appending; bytes of events
// longer than three bytes go to `longBytes`. Every run ends with kPhraseEnd
// or a failure entry. Reads the bytes directly, in one pass.
void DecodePhrase(const FileRecord& phrase, std::vector<PhraseEvent>& events, std::vector<std::uint8_t>& longBytes);

// The same run made by stepping the phrase with AdvancePhrase and
// CopyEvent, one event at a time: the measure DecodePhrase is held to.
// `scratch` must hold a block of at least phrase.size + 1 bytes.
void DecodePhraseStepwise(FileRecord& phrase, FileRecord& scratch, std::vector<PhraseEvent>& events,
                          std::vector<std::uint8_t>& longBytes);

}  // namespace songweld
