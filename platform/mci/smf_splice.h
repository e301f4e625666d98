// Joins two Standard MIDI Files on one time line, for a sequencer that goes
// on from the one it plays to the other without stopping: the result holds
// what is left to play of the first from a given tick, and from a later
// tick of it (the seam) the second file from a tick of its own.
//
// At the seam the first file's music ends, but the notes it has struck go
// on sounding to their own ends: of its events from the seam on, only
// those that finish such notes are kept (their note-offs, and the
// controllers, pitch bends and pressures of their channels until the last
// of them has ended). The second file's events before its own start tick
// (its lead-in: programs, controllers, tempo) take effect at the seam,
// before its notes there; its notes before that tick are left out. At one
// tick the first file's events come before the second's, so that a note
// ended and struck again at the seam is struck again.
//
// Both files in the player's plain form (smf_normalise.h); the result is a
// format 0 file at the first file's division, the second one's times
// scaled to it. Reads untrusted bytes; never reads past them.
#ifndef QUAVLET_PLATFORM_MCI_SMF_SPLICE_H
#define QUAVLET_PLATFORM_MCI_SMF_SPLICE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::mci {

struct Splice {
  // The first file's tick that becomes the result's tick 0: its events
  // before it are left out (the player has sent them already). The tempo in
  // force there is the result's first.
  std::uint32_t keepFrom = 0;
  // The first file's tick where the second takes over; not before keepFrom.
  std::uint32_t seam = 0;
  // The second file's tick (at its own division) that sounds at the seam.
  std::uint32_t from = 0;
};

// Empty when either file is not in the plain form, when keepFrom lies after
// the seam, or when a time of the result would not fit 32 bits.
std::optional<std::string> SpliceSmf(std::string_view first, std::string_view second, const Splice& splice);

}  // namespace platform::mci

#endif
