#include "platform/mci/alsa_port.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <cerrno>

#include "platform/mci/errors.h"

namespace platform::mci {

namespace {

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAlsaLog() { snd_lib_error_set_handler(&DropAlsaMessage); }

struct AlsaPort::Handle {
  snd_seq_t* seq = nullptr;
  int port = -1;
};

std::unique_ptr<AlsaPort> AlsaPort::Connect(const std::string& address, std::uint32_t& why) {
  snd_seq_t* seq = nullptr;
  // No sequencer at all (no sound card driver loaded, a container).
  why = kSeqPortMapNoDevice;
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) return nullptr;
  snd_seq_set_client_name(seq, "Quavlet");
  int port = snd_seq_create_simple_port(seq, "Quavlet out",
                                        SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
  snd_seq_addr_t dest;
  int failed = 0;
  if (port < 0) {
    failed = port;
    why = kSeqPortMiscError;
  } else if ((failed = snd_seq_parse_address(seq, &dest, address.c_str())) < 0) {
    why = kSeqPortNonexistent;
  } else if ((failed = snd_seq_connect_to(seq, port, dest.client, dest.port)) < 0) {
    why = failed == -EBUSY ? kSeqPortInUse : failed == -ENOENT || failed == -EINVAL ? kSeqPortNonexistent
                                                                                    : kSeqPortMiscError;
  }
  if (failed < 0) {
    snd_seq_close(seq);
    return nullptr;
  }
  why = 0;
  std::unique_ptr<AlsaPort> p(new AlsaPort);
  p->h_ = new Handle{seq, port};
  return p;
}

AlsaPort::~AlsaPort() {
  if (!h_) return;
  snd_seq_drain_output(h_->seq);
  snd_seq_close(h_->seq);
  delete h_;
}

void AlsaPort::Send(fluid_midi_event_t* event) {
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  int ch = fluid_midi_event_get_channel(event);
  switch (fluid_midi_event_get_type(event)) {
    case 0x80:
      snd_seq_ev_set_noteoff(&ev, ch, fluid_midi_event_get_key(event), fluid_midi_event_get_velocity(event));
      break;
    case 0x90:
      snd_seq_ev_set_noteon(&ev, ch, fluid_midi_event_get_key(event), fluid_midi_event_get_velocity(event));
      break;
    case 0xA0:
      snd_seq_ev_set_keypress(&ev, ch, fluid_midi_event_get_key(event), fluid_midi_event_get_value(event));
      break;
    case 0xB0:
      snd_seq_ev_set_controller(&ev, ch, fluid_midi_event_get_control(event), fluid_midi_event_get_value(event));
      break;
    case 0xC0:
      snd_seq_ev_set_pgmchange(&ev, ch, fluid_midi_event_get_program(event));
      break;
    case 0xD0:
      // FluidSynth keeps channel pressure in the same first parameter as a program number, so the
      // program getter reads it.
      snd_seq_ev_set_chanpress(&ev, ch, fluid_midi_event_get_program(event));
      break;
    case 0xE0:
      // FluidSynth counts bend from 0 to 16383 with 8192 at rest, ALSA from -8192 to 8191 around
      // 0: 8192 becomes 0, and 0 becomes -8192.
      snd_seq_ev_set_pitchbend(&ev, ch, fluid_midi_event_get_pitch(event) - 8192);
      break;
    // System exclusive messages are not forwarded: the player's public
    // interface gives no access to their bytes.
    default:
      return;  // meta events stay with the player
  }
  snd_seq_ev_set_source(&ev, h_->port);
  snd_seq_ev_set_subs(&ev);
  snd_seq_ev_set_direct(&ev);
  snd_seq_event_output_direct(h_->seq, &ev);
}

void AlsaPort::Silence() {
  for (int ch = 0; ch < 16; ++ch) {
    // The pedal (64) goes up first, since a held pedal would keep notes sounding through all notes
    // off (123); all sound off (120) then cuts the release tails.
    for (int cc : {64, 123, 120}) {
      snd_seq_event_t ev;
      snd_seq_ev_clear(&ev);
      snd_seq_ev_set_controller(&ev, ch, cc, 0);
      snd_seq_ev_set_source(&ev, h_->port);
      snd_seq_ev_set_subs(&ev);
      snd_seq_ev_set_direct(&ev);
      snd_seq_event_output_direct(h_->seq, &ev);
    }
  }
}

}  // namespace platform::mci
