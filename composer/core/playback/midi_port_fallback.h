// The sequencer's word on the MIDI port the settings name: whether it could
// not be reached, so that the synthesizer plays in its place. Asked of the
// process's MCI service after a device has been opened.
#pragma once

#include <cstdint>
#include <string>

namespace composer::core {

struct MidiPortFallback {
  std::uint32_t why = 0;  // the MCI error number that says why; 0 when the port plays or none is set
  std::string port;       // the port as the settings give it
};
MidiPortFallback QueryMidiPortFallback();

}  // namespace composer::core
