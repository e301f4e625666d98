#include "composer/core/export/audio_passes.h"

namespace composer::core {

AudioPasses WholeSongPasses(const Song& song) {
  AudioPasses whole;
  whole.last = 1;
  for (int frame = 1; frame <= LastFrame; ++frame)
    for (int row = RowTrack1; row <= RowDrums; ++row)
      if (song.IsPlayable(row, frame)) whole.last = frame;
  return whole;
}

bool ValidAudioPasses(const AudioPasses& passes) {
  return passes.first >= 1 && passes.first <= passes.last && passes.last <= LastFrame && passes.passes >= 1 &&
         passes.passes <= kMaxAudioPasses;
}

double PassAudioFrames(const AudioPasses& passes, int tempo, int sampleRate) {
  // As the merge library writes the tempo: whole microseconds per quarter.
  const double micros = 60000000 / (tempo > 0 ? tempo : 120);
  const double quarters = double(passes.last - passes.first + 1) * FrameSteps / 4;
  return quarters * micros * sampleRate / 1e6;
}

}  // namespace composer::core
