// Work on the first 256 bytes of a Standard MIDI File, the part of a
// phrase file that holds its set-up: rewriting the tempo and removing the
// lead-in before the first program change for a preview, and finding the
// first program change to tell the phrase's instrument.
//
// The walk follows the events of one track from its chunk header on and
// stops at the end of the 256 bytes, at an end-of-track event or at a byte
// that cannot start an event. Nothing outside the 256 bytes is touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace composer::core::midi {

inline constexpr std::size_t kPrefixSize = 256;

// Why a walk could not be done.
enum class PrefixProblem {
  kNone,
  kEmptyFile,    // the file holds no bytes
  kNoHeader,     // no "MThd" in the first 256 bytes
  kNoTrack,      // no "MTrk" after the header chunk in the first 256 bytes
  kReadError,    // the file could not be read (errorNumber says why)
  kWriteError,   // the file could not be written back (errorNumber says why)
  kDivideByZero, // a bank select or program change in a file of division 0
};

struct PrefixOutcome {
  long result = -1;  // the removed lead-in, the program change value, or -1
  PrefixProblem problem = PrefixProblem::kNone;
  int errorNumber = 0;  // run-time error number for read and write errors
};

// Rewrites every set-tempo event of the first track (the second in a
// format 1 file of two or more tracks) to `tempo` beats per minute (at
// least 10) and sets the delta times of the bank selects and of the first
// program change to zero. The result is the removed time, in sixteenth
// notes, or -1 with the problem.
PrefixOutcome PatchTempo(std::string& prefix, int tempo);

// The first program change of the same track: program + 1000 × channel,
// or -1 when there is none in the first 256 bytes.
PrefixOutcome FindFirstProgramChange(std::string_view prefix);

// The same on a file: the first 256 bytes are read and, for the tempo,
// written back in place.
PrefixOutcome ChangeTempoInFile(std::string_view path, int tempo);
PrefixOutcome GetProgChangeOfFile(std::string_view path);

}  // namespace composer::core::midi
