// How an offline render shares a song's notes among synthesizers that
// render side by side.
#ifndef QUAVLET_PLATFORM_MCI_NOTE_SHARING_H
#define QUAVLET_PLATFORM_MCI_NOTE_SHARING_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/mci/smf_scan.h"

namespace platform::mci {

// Which synthesizer plays each key of each channel.
using KeyOwners = std::array<std::array<std::uint8_t, 128>, 16>;

// Shares the song's notes among at most `count` synthesizers (1 to 255) so
// that each has about as many of every channel's notes: what a note costs
// depends on its instrument, so even shares of each channel are even
// shares of the work. A key stays with one synthesizer, so a note struck
// again still replaces its earlier voice. A channel whose notes act on
// each other (drums, whose cymbals choke one another; a line played with
// portamento or in mono mode) goes whole to one synthesizer. Keys without
// notes go to the first. Returns how many synthesizers get notes (at least
// one).
std::size_t ShareNotes(const SmfInfo& info, int count, KeyOwners& owners);

}  // namespace platform::mci

#endif
