#include "composer/core/song/play_range.h"

#include <algorithm>

#include "composer/core/song/song_model.h"

namespace composer::core {

RangeClick ShiftClickHeading(PlayRange& range, int startFrame, int frame) {
  if (frame < 1 || frame > LastFrame) return RangeClick::kNone;
  if (range.Holds(frame)) {
    range = PlayRange{};
    return RangeClick::kCleared;
  }
  startFrame = std::clamp(startFrame, 1, LastFrame);
  range.RangeFirst = std::min(startFrame, frame);
  range.RangeLast = std::max(startFrame, frame);
  return RangeClick::kSet;
}

int PlayLastFrame(const PlayRange& range, int startFrame) {
  return range.Holds(startFrame) ? range.RangeLast : LastFrame;
}

}  // namespace composer::core
