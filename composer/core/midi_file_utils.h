// The composer's MIDI file utilities with their messages: rewriting a
// phrase's tempo for a preview and finding its first program change. The
// byte work is in midi/midi_prefix.h; this layer shows the messages and
// reports the errors under the procedures' names.
#pragma once

#include <string_view>

#include "composer/core/error_reporter.h"
#include "composer/core/texts.h"
#include "composer/core/views.h"

namespace composer::core {

// Rewrites the tempo events of the file's first 256 bytes to `tempo` and
// removes the lead-in before its first program change, in the file itself.
// The removed lead-in in sixteenth notes, or -1 after a message.
long ChangeTempo(std::string_view path, int tempo, const Texts& texts, MessagePrompter& prompter,
                 const ErrorReporter& reporter);

// program + 1000 x channel of the file's first program change, or -1 (after
// a message when the file cannot be read or is no MIDI file).
int GetProgChange(std::string_view path, const Texts& texts, MessagePrompter& prompter,
                  const ErrorReporter& reporter);

}  // namespace composer::core
