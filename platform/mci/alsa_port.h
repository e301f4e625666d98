// Sends the player's channel events to an ALSA sequencer port, for an
// external synthesizer or MIDI hardware.
#ifndef QUAVLET_PLATFORM_MCI_ALSA_PORT_H
#define QUAVLET_PLATFORM_MCI_ALSA_PORT_H

#include <cstdint>
#include <memory>
#include <string>

typedef struct _fluid_midi_event_t fluid_midi_event_t;

namespace platform::mci {

// Stops ALSA's library from writing its own error messages to stderr.
void QuietAlsaLog();

class AlsaPort {
 public:
  // Connects to `address` ("client:port" or a client name); null when the
  // sequencer or the port is not there, with the MCI error number that says
  // why in `why`.
  static std::unique_ptr<AlsaPort> Connect(const std::string& address, std::uint32_t& why);
  ~AlsaPort();

  void Send(fluid_midi_event_t* event);
  // Sustain off, all notes off and all sound off on every channel.
  void Silence();

 private:
  AlsaPort() = default;
  struct Handle;
  Handle* h_ = nullptr;
};

}  // namespace platform::mci

#endif
