// The composer's MIDI file utilities with their messages: rewriting a
// phrase's tempo for a preview and finding its first program change. The
// byte work is in midi/midi_prefix.h; this layer shows the messages and
// reports the errors under the procedures' names.
#pragma once

#include <string_view>

#include "composer/core/common/error_reporter.h"
#include "composer/core/common/texts.h"
#include "composer/core/views.h"

namespace composer::core {

// The two utilities, each in two forms: ChangeTempo and GetProgChange first
// close the sequencer's open device (ChangeTempo always, GetProgChange when
// the device holds the file), as every caller in the program wants;
// RewriteTempo and ReadProgChange only work on the file, for a file no
// device can hold (and for the first two to call).

// Rewrites the tempo events of the file's first 256 bytes to `tempo` and
// removes the lead-in before its first program change, in the file itself.
// The removed lead-in in sixteenth notes, or -1 after a message.
long RewriteTempo(std::string_view path, int tempo, const Texts& texts, MessagePrompter& prompter,
                  const ErrorReporter& reporter);
long ChangeTempo(std::string_view path, int tempo, const Texts& texts, MessagePrompter& prompter,
                 const ErrorReporter& reporter, PlayDeviceView& device);

// program + 1000 x channel of the file's first program change, or -1 (after
// a message when the file cannot be read or is no MIDI file).
int ReadProgChange(std::string_view path, const Texts& texts, MessagePrompter& prompter,
                   const ErrorReporter& reporter);
int GetProgChange(std::string_view path, const Texts& texts, MessagePrompter& prompter,
                  const ErrorReporter& reporter, PlayDeviceView& device);

}  // namespace composer::core
