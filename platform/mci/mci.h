// The media control interface of this system: MCI command strings sent to
// the MIDI sequencer, and the texts of its error numbers. C linkage, so that
// any caller (the bridge library, the composer) binds the same service.
#ifndef QUAVLET_PLATFORM_MCI_MCI_H
#define QUAVLET_PLATFORM_MCI_MCI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// An opaque handle of the window that would receive notifications; 0 for
// none. Notifications are not sent here: every command completes before it
// returns, and callers poll "status".
typedef uintptr_t MciWindow;

// Carries out one MCI command string. The reply ("playing", "37", ...) is
// written to `reply` as a NUL-terminated text of at most replyLength - 1
// characters; `reply` may be null when replyLength is 0. Returns 0 on
// success or an MCI error number (257 and up); on error the reply is empty.
uint32_t mciSendString(const char* command, char* reply, unsigned replyLength,
                       MciWindow callbackWindow);

// Writes the text of MCI error number `code` into `buffer` (at most
// length - 1 characters and a NUL, UTF-8, cut only between characters) and
// returns 1. The text is in the system's language (Japanese when WIN.INI
// [intl] iCountry is 81, else English). For a number that has no
// text, the buffer becomes empty and the result is 0.
int mciGetErrorString(uint32_t code, char* buffer, unsigned length);

// After a command has started the sequencer: when the MIDI port the
// settings name (QUAVLET_MIDI_PORT, or the program's [Sound] MidiPort)
// could not be reached, so that the synthesizer plays instead, writes the
// port as the settings give it into `port` (at most length - 1 bytes and a
// NUL; `port` may be null when length is 0) and returns the MCI error number
// that says why. Returns 0, with `port` empty, while the port plays, when
// no port is set, and before the sequencer has started.
uint32_t mciGetMidiPortFallback(char* port, unsigned length);

#ifdef __cplusplus
}
#endif

#endif
