// The last merged range of frames and whether it is still up to date, and
// the marking of song-map changes against it: a change inside the range
// (or a shift of frames that reaches it) makes the next Play merge again.
#pragma once

#include <cstdint>

#include "composer/core/song/song_model.h"

namespace composer::core {

struct MergedRange {
  int16_t MixFirst = -2;  // first frame of the last merge into the frames file
  int16_t MixLast = -2;   // last frame of it
  int16_t MixValid = 0;   // 1 while the frames file is up to date
};

// A cell of frame f changed.
inline void MarkFrameChanged(Song& song, MergedRange& range, int frame) {
  if (range.MixFirst <= frame && frame <= range.MixLast) range.MixValid = 0;
  song.MapChanged = 1;
}

// Frames f to 40 changed (a frame was cut or inserted at f).
inline void MarkFramesChangedFrom(Song& song, MergedRange& range, int frame) {
  if (frame <= range.MixLast) range.MixValid = 0;
  song.MapChanged = 1;
}

}  // namespace composer::core
