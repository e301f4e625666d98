#include "merge/core/phrase_events.h"

#include <cstdint>

#include "merge/core/phrase_file.h"

namespace songweld {

namespace {

using platform::midi::VarLenRead;

// Keeps the low 16 bits of the code, from which FailureCodeOf restores the sign: -103 is held as
// 0xFF99.
std::uint32_t FailureWord(std::uint32_t kind, int rc) {
  return kind << 24 | (static_cast<std::uint32_t>(rc) & 0xFFFF);
}

void PushEvent(std::vector<PhraseEvent>& events, std::vector<std::uint8_t>& longBytes, std::uint32_t time,
               const std::uint8_t* bytes, std::uint32_t length) {
  if (length <= 3) {
    std::uint32_t word = length << 24;
    for (std::uint32_t i = 0; i < length; ++i) word |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    events.push_back({time, word});
  } else {
    events.push_back({time, kLongEvent << 24});
    events.push_back({static_cast<std::uint32_t>(longBytes.size()), length});
    longBytes.insert(longBytes.end(), bytes, bytes + length);
  }
}

}  // namespace

// Times from a phrase's start at or past this reach kEndTime from any
// start a song file can give (the earliest is -2^31).
constexpr std::int64_t kRunTimeLimit = std::int64_t{kEndTime} - INT32_MIN;

// Flattened: the appends of every event are inlined, which the compiler
// does not always choose by itself.
[[gnu::flatten]] bool DecodePhrase(const FileRecord& phrase, std::vector<PhraseEvent>& events, std::vector<std::uint8_t>& longBytes,
                  std::size_t budget) {
  const std::uint8_t* data = phrase.data.bytes();
  const std::int32_t size = phrase.size;
  const std::int64_t multiplier = phrase.multiplier;
  std::int32_t position = phrase.position;
  std::int64_t time = 0;
  std::uint8_t runningStatus = phrase.runningStatus;
  for (;;) {
    if (events.size() * sizeof(PhraseEvent) + longBytes.size() > budget) return false;
    // To the next event: deltas and meta events.
    for (;;) {
      std::uint32_t delta;
      // One-byte deltas are the rule.
      if (position < size && data[position] < 0x80) {
        delta = data[position++];
      } else {
        const VarLenRead got = ReadPhraseQuantity(data, size, position, delta);
        if (got == VarLenRead::kEndOfData) goto end;
        if (got == VarLenRead::kTooLong) goto invalid_advance;
      }
      time += multiplier * delta;
      if (time >= kRunTimeLimit) goto invalid_advance;
      if (position >= size) goto end;
      if (data[position] != 0xFF) break;
      if (position + 1 >= size || data[position + 1] == 0x2F) goto end;
      position += 2;
      std::uint32_t length;
      const VarLenRead got = ReadPhraseQuantity(data, size, position, length);
      if (got == VarLenRead::kEndOfData) goto end;
      if (got == VarLenRead::kTooLong || length > static_cast<std::uint32_t>(size - position)) goto invalid_advance;
      position += static_cast<std::int32_t>(length);
    }

    // The event itself (position < size here).
    {
      std::uint8_t status = data[position];
      if (status & 0x80) {
        runningStatus = status;
        ++position;
      } else {
        status = runningStatus;  // running status: this is the first data byte
        if (status == 0) {
          events.push_back({static_cast<std::uint32_t>(time), FailureWord(kCopyFailure, kSystemError)});
          return true;
        }
      }
      const std::uint8_t high = status & 0xF0;
      if (high < 0xF0) {
        const std::int32_t dataBytes = (high == 0xC0 || high == 0xD0) ? 1 : 2;
        if (dataBytes > size - position) {
          events.push_back({static_cast<std::uint32_t>(time), FailureWord(kCopyFailure, kInvalidSmf)});
          return true;
        }
        std::uint32_t word = status | static_cast<std::uint32_t>(data[position]) << 8;
        if (dataBytes == 2) word |= static_cast<std::uint32_t>(data[position + 1]) << 16;
        events.push_back({static_cast<std::uint32_t>(time), word | static_cast<std::uint32_t>(1 + dataBytes) << 24});
        position += dataBytes;
        continue;
      }
      if (status != 0xF0 && status != 0xF7) {
        events.push_back({static_cast<std::uint32_t>(time), FailureWord(kCopyFailure, kSystemError)});
        return true;
      }
      // System exclusive: status, length and data, byte for byte.
      const std::int32_t lengthStart = position;
      std::uint32_t length;
      if (ReadPhraseQuantity(data, size, position, length) != VarLenRead::kOk ||
          length > static_cast<std::uint32_t>(size - position)) {
        events.push_back({static_cast<std::uint32_t>(time), FailureWord(kCopyFailure, kInvalidSmf)});
        return true;
      }
      position += static_cast<std::int32_t>(length);
      const auto copied = static_cast<std::uint32_t>(position - lengthStart);
      if (1 + copied <= 3) {
        std::uint8_t bytes[3] = {status, data[lengthStart], 0};
        if (copied == 2) bytes[2] = data[lengthStart + 1];
        PushEvent(events, longBytes, static_cast<std::uint32_t>(time), bytes, 1 + copied);
        continue;
      }
      events.push_back({static_cast<std::uint32_t>(time), kLongEvent << 24});
      events.push_back({static_cast<std::uint32_t>(longBytes.size()), 1 + copied});
      longBytes.push_back(status);
      longBytes.insert(longBytes.end(), data + lengthStart, data + position);
    }
  }
end:
  // The time of the last delta read: an entry whose start takes it to
  // kEndTime fails on its way to the end.
  events.push_back({static_cast<std::uint32_t>(time), kPhraseEnd << 24});
  return true;
invalid_advance:
  events.push_back({0, FailureWord(kAdvanceFailure, kInvalidSmf)});
  return true;
}

void EntryRun(const PhraseEvent* run, const std::vector<std::uint8_t>& runLongBytes, const EntryReading& reading,
              std::vector<PhraseEvent>& events, std::vector<std::uint8_t>& longBytes) {
  for (const PhraseEvent* e = run;;) {
    if (int rc = EntryResult(*e, reading)) {
      events.push_back({0, FailureWord(kAdvanceFailure, rc)});
      return;
    }
    const std::uint32_t kind = KindOf(*e);
    const auto time = static_cast<std::uint32_t>(EntryTime(*e, reading));
    if (kind <= 3) {
      events.push_back({time, EntryWord(e->word, reading)});
      ++e;
    } else if (kind == kLongEvent) {
      events.push_back({time, e[0].word});
      events.push_back({static_cast<std::uint32_t>(longBytes.size()), e[1].word});
      longBytes.insert(longBytes.end(), runLongBytes.begin() + e[1].time, runLongBytes.begin() + e[1].time + e[1].word);
      e += 2;
    } else {
      events.push_back({time, e->word});  // the end, or a copy failure
      return;
    }
  }
}

void DecodePhraseStepwise(FileRecord& phrase, FileRecord& scratch, std::vector<PhraseEvent>& events,
                  std::vector<std::uint8_t>& longBytes) {
  // The same two steps the merge would take on the phrase, one event at a
  // time, so what the run holds cannot differ from stepping it.
  if (int rc = AdvancePhrase(phrase)) {
    events.push_back({0, FailureWord(kAdvanceFailure, rc)});
    return;
  }
  const std::uint8_t* bytes = scratch.data.bytes();
  for (;;) {
    if (phrase.time == kEndTime) {
      events.push_back({kEndTime, kPhraseEnd << 24});
      return;
    }
    scratch.position = 0;
    if (int rc = CopyEvent(phrase, scratch)) {
      events.push_back({static_cast<std::uint32_t>(phrase.time), FailureWord(kCopyFailure, rc)});
      return;
    }
    PushEvent(events, longBytes, static_cast<std::uint32_t>(phrase.time), bytes,
              static_cast<std::uint32_t>(scratch.position));
    if (int rc = AdvancePhrase(phrase)) {
      events.push_back({0, FailureWord(kAdvanceFailure, rc)});
      return;
    }
  }
}

}  // namespace songweld
