// Writes the merged track as a format 0 Standard MIDI File.
#pragma once

#include "merge/core/file_record.h"

namespace songweld {

// Fills the 22 bytes kept at the start of the output block (file header
// with the division 480 / multiplier, track header with the track length)
// and writes the block's first `position` bytes to the file named by the
// output's path, replacing it. The name becomes current first. The
// output is as LoadPhrases set it up: its multiplier is 480 / tpqn, which
// the song file reader keeps between 1 and 480.
// -101 when the file cannot be created, -103 when it is written short.
int WriteOutputFile(FileRecord& output);

}  // namespace songweld
