// Rewrites a Standard MIDI File into the plain form the player reads, before
// it is played: a header chunk of six bytes, the track chunks alone (chunks
// of other kinds are dropped), every event with its own status byte, escape
// events (0xF7) turned into the messages they carry or left out, and meta
// events of a malformed length left out. Times stay as they were: the delta
// time of an event left out is added to the next one. Files the sequencer
// cannot play are named by their own error: a format 2 file, a file whose
// division counts SMPTE frames. Reads untrusted bytes; never reads past them.
#ifndef QUAVLET_PLATFORM_MCI_SMF_NORMALISE_H
#define QUAVLET_PLATFORM_MCI_SMF_NORMALISE_H

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/mci/smf_scan.h"

namespace platform::mci {

struct NormalisedSmf {
  std::uint32_t error = 0;  // 0, kInvalidFile, kSmpteDivision or kFormat2File
  std::string bytes;        // the rewritten file when error is 0
};
NormalisedSmf NormaliseSmf(std::string_view bytes);

// A file made ready to play: rewritten, then scanned.
struct PreparedSmf {
  std::uint32_t error = 0;
  std::string bytes;
  SmfInfo info;
};
PreparedSmf PrepareSmf(std::string_view bytes);

}  // namespace platform::mci

#endif
