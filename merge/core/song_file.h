// The song file: a text script of settings ("@" keyword value) and phrase
// entries ("#" channel, start step, file name).
//
//   @title "Evening Drive"
//   @tempo 120
//   @tpqn 480
//   #0 0 /home/me/phrase/kt_reset.mid
//   #9 0 /home/me/phrase/dr8beat.mid
//
// Only "@" and "#" mean something; every other byte outside an item is
// free text. Settings apply to the whole file wherever they stand, and a
// setting given twice keeps its last value.
//
// A double quote outside a quoted stretch opens one, which runs to the next
// double quote (or to the end of the data). Inside it every byte is plain
// text, in both passes over the file: a quoted title or file name may hold
// blanks, "#" and "@".
//
//   @title "Live @ Joe's #2"
//   #2 64 "/home/me/My Music/phrase/gtfunky.mid"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "merge/core/file_record.h"

namespace songweld {

// A byte that separates tokens: control bytes, blank, and 0xFD to 0xFF.
// 0x80 to 0xFC are ordinary, so double-byte text passes through.
inline bool IsSeparator(std::uint8_t b) { return b <= 0x20 || b > 0xFC; }

// Copies one token (at most `width` bytes kept; the whole token is read)
// and moves `position`: past separators, then a quoted token up to its
// closing quote (the position is left on it) or a run of non-separators
// (the position is left on the separator after it).
void ReadToken(std::string_view text, std::int32_t& position, std::string& token,
               std::size_t width);

// Skips separators and reads the run up to the next separator as a number:
// value * 10 + (byte - '0') for every byte, digit or not, in 32-bit
// two's complement arithmetic.
std::int32_t ReadNumber(std::string_view text, std::int32_t& position);
std::int32_t TextToNumber(std::string_view text);

// Fills `header` from the song file's bytes (read by ReadWholeFile): the
// settings, and one record per phrase entry with path, channel and
// startTime. -100 when the phrase table cannot be had; -104 when the output
// resolution (tpqn) is not between 1 and 480.
int ParseSongFile(const FileRecord& song, SongHeader& header);

}  // namespace songweld
