// The merge of all phrases on one time line into the single output track.
#pragma once

#include <cstdint>

#include "merge/core/file_record.h"

namespace songweld {

// Writes the whole track: the title (when there is one), the tempo, every
// phrase event in time order at the output resolution, end of track.
// Among events at the same time, the order list decides (see the .cpp).
// A phrase that fails makes its path current; its result ends the merge.
// -1 when fewer than 128 bytes are left before an event or a delta is
// negative. The output is as LoadPhrases set it up (multiplier 1 to 480).
int MergePhrases(SongHeader& header, FileRecord& output);

// Writes the phrase's next event with its delta and advances the phrase.
int EmitEvent(FileRecord& phrase, FileRecord& output);

// Writes `value` as a variable-length quantity of one to four bytes. -1
// for a negative value, one that needs more than four bytes, or no room.
int PutVarLen(FileRecord& output, std::int64_t value);

}  // namespace songweld
