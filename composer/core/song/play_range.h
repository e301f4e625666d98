// The song map's play range: a run of frames that Play plays (and repeat
// play repeats) instead of the rest of the song. It belongs to the session
// only: documents do not hold it, and a program starts without one.
#pragma once

namespace composer::core {

struct PlayRange {
  int RangeFirst = 0;  // 0 while no range is set
  int RangeLast = 0;

  bool IsSet() const { return RangeFirst > 0; }
  bool Holds(int frame) const { return IsSet() && RangeFirst <= frame && frame <= RangeLast; }
};

// What a Shift+click on a frame heading did.
enum class RangeClick { kNone, kSet, kCleared };

// Shift+click on the heading of `frame` while Play would start at
// `startFrame`: a heading inside the range clears it; any other sets the
// range from the start frame to that frame, whichever comes first. Frames
// outside 1-40 change nothing.
RangeClick ShiftClickHeading(PlayRange& range, int startFrame, int frame);

// The last frame a Play from `startFrame` plays: the range's last frame
// while a range is set and holds the start frame, else the song's last.
int PlayLastFrame(const PlayRange& range, int startFrame);

}  // namespace composer::core
