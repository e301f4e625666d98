// Which frames an audio export holds, how many times in a row, and
// whether it is made to loop.
#pragma once

#include "composer/core/song/song_model.h"

namespace composer::core {

// What the audio holds: frames `first` to `last` played `passes` times in
// a row, each pass on the beat after the one before. Loop-ready audio is
// exactly the passes' musical length long, and what rings on past its end
// sounds at its start, as it would if the passes went on: a player that
// loops the file plays it without a click or a gap. Otherwise the audio
// ends once the sound has died away after the last pass.
struct AudioPasses {
  int first = 1;
  int last = LastFrame;
  int passes = 1;
  bool loop = false;
};
inline constexpr int kMaxAudioPasses = 99;

// Frame 1 to the song's last frame holding a phrase that can be played
// (frame 1 alone for a song without one), played once.
AudioPasses WholeSongPasses(const Song& song);

// True when `passes` names frames within 1 to 40, first before last, and 1
// to kMaxAudioPasses passes.
bool ValidAudioPasses(const AudioPasses& passes);

// How long one pass of `passes` lasts at `tempo`, in audio frames at
// `sampleRate`: the frames' steps at the tempo as a Standard MIDI File
// carries it, in whole microseconds per quarter note. Not rounded.
double PassAudioFrames(const AudioPasses& passes, int tempo, int sampleRate);

}  // namespace composer::core
