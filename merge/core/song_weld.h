// One merge call: song file in, Standard MIDI File out in its place.
#pragma once

#include <cstdint>

#include "merge/core/file_record.h"

namespace songweld {

// Reads the song file named `songFile` and the phrase files it names,
// merges them and writes the result over the song file. Returns 0, or a
// negative result code with its message in `message` (at least 99 bytes);
// on success the buffer is left untouched. A failure before the output is
// written leaves the song file as it was. Never throws.
std::int16_t SongWeld(const char* songFile, char* message) noexcept;

// Frees every block of the three records of a call.
void ReleaseAll(FileRecord& song, SongHeader& header, FileRecord& output);

}  // namespace songweld
