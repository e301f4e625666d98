// Phrase files: Standard MIDI Files, each holding one short phrase. Loading
// finds the one track of each file that takes part in the merge; the two
// per-phrase operations walk that track event by event.
#pragma once

#include <cstddef>
#include <cstdint>

#include "merge/core/file_record.h"
#include "platform/midi/varlen.h"

namespace songweld {

// A delta time or a length in a phrase's data: a variable-length quantity
// of at most four bytes, read at the record's 32-bit offsets.
inline platform::midi::VarLenRead ReadPhraseQuantity(const std::uint8_t* data, std::int32_t size,
                                                     std::int32_t& position, std::uint32_t& value) {
  std::size_t at = static_cast<std::size_t>(position);
  const platform::midi::VarLenRead read =
      platform::midi::ReadVarLen(data, static_cast<std::size_t>(size), at, value, 4);
  position = static_cast<std::int32_t>(at);
  return read;
}

// The largest output block a merge may ask for. The largest song map the
// composer makes needs about 1.5 MB; a song file that asks for more (say
// thousands of entries naming one long phrase) is refused as memory short
// before anything that large is allocated.
inline constexpr std::int64_t kMaxOutputBytes = std::int64_t{64} << 20;

// Reads every phrase file of the table, finds its track and its tick
// length, and allocates the output block (capacity 1.5 times 1,024 plus the
// phrases' bytes, one file's bytes counted once per entry that names it).
// Each file is read once, however many entries name it and under whatever
// names (the same device and inode): the records of those entries share
// its block. -101/-100/-102 as ReadWholeFile; -105 for a file without
// "MThd" with "MTrk" 14 bytes later, or with a division of 0; -100 as soon
// as the capacity counted so far passes kMaxOutputBytes, before the file
// that makes it pass is read.
int LoadPhrases(SongHeader& header, FileRecord& output);

// Reads delta times and passes over meta events up to the next event to
// copy; sets `time` to that event's time, or to kEndTime at the end of the
// track or of the data. -105 for a delta longer than four bytes, a meta
// event longer than the data, or a time that would reach kEndTime.
int AdvancePhrase(FileRecord& phrase);

// Copies the event at the phrase's position to the output, always with its
// own status byte and, for channel messages, on the phrase's channel when
// it has one. -105 when the data ends inside the event; -1 for a status
// byte other than 0x80 to 0xEF, 0xF0 and 0xF7, a data byte with no status
// before it, or no room left in the output.
int CopyEvent(FileRecord& phrase, FileRecord& output);

}  // namespace songweld
