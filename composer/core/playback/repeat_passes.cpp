#include "composer/core/playback/repeat_passes.h"

#include <algorithm>

namespace composer::core {

namespace {

// Integer division rounding towards minus infinity.
long FloorDiv(long a, long b) {
  long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

bool FrameHoldsPhrase(const Song& song, int frame, int onlyRow = 0) {
  for (int row = RowTrack1; row <= RowDrums; ++row)
    if ((onlyRow == 0 || row == onlyRow) && song.IsPlayable(row, frame)) return true;
  return false;
}

}  // namespace

RepeatPasses PlanRepeat(const Song& song, const PlayRange& range, int startFrame) {
  RepeatPasses passes;
  startFrame = std::clamp(startFrame, 1, LastFrame);
  passes.StartFrame = startFrame;
  if (range.Holds(startFrame)) {
    passes.First = range.RangeFirst;
    passes.Last = range.RangeLast;
  } else {
    passes.First = startFrame;
    passes.Last = 0;
    for (int frame = LastFrame; frame >= startFrame && passes.Last == 0; --frame)
      if (FrameHoldsPhrase(song, frame)) passes.Last = frame;
    if (passes.Last == 0) return passes;
  }
  passes.Passes = 1;
  return passes;
}

RepeatPasses PlanTrackRepeat(const Song& song, int row, int startFrame) {
  RepeatPasses passes;
  if (row < RowTrack1 || row > RowDrums) return passes;
  startFrame = std::clamp(startFrame, 1, LastFrame);
  passes.StartFrame = startFrame;
  passes.First = startFrame;
  passes.Row = row;
  for (int frame = LastFrame; frame >= startFrame && passes.Last == 0; --frame)
    if (FrameHoldsPhrase(song, frame, row)) passes.Last = frame;
  if (passes.Last != 0) passes.Passes = 1;
  return passes;
}

std::vector<std::string> RunCells(const Song& song, const RepeatPasses& passes) {
  std::vector<std::string> cells;
  if (!passes.IsSet()) return cells;
  for (int frame = std::min(passes.StartFrame, passes.First); frame <= passes.Last; ++frame)
    for (int row = RowTrack1; row <= RowDrums; ++row)
      cells.push_back(PlaysCell(passes, song, row, frame) ? song.CellPath[row][frame] : std::string());
  return cells;
}

PassPlace PlaceInPasses(const RepeatPasses& passes, long q) {
  PassPlace place;
  const long first = passes.FirstPassSteps();
  if (q < first || passes.Passes <= 1) {
    place.frame = passes.StartFrame + static_cast<int>(FloorDiv(q, FrameSteps));
    place.inFrame = q - FloorDiv(q, FrameSteps) * FrameSteps;
    if (q >= first && passes.Passes <= 1) {
      place.frame = passes.Last;
      place.inFrame = q - (first - FrameSteps);
    }
    return place;
  }
  const long length = passes.PassSteps();
  long later = q - first;
  long pass = 1 + later / length;
  if (pass > passes.Passes - 1) pass = passes.Passes - 1;
  long inPass = later - (pass - 1) * length;
  long frameIndex = std::min(inPass / FrameSteps, long(passes.Last - passes.First));
  place.pass = static_cast<int>(pass);
  place.frame = passes.First + static_cast<int>(frameIndex);
  place.inFrame = inPass - frameIndex * FrameSteps;
  return place;
}

long PassStart(const RepeatPasses& passes, int pass) {
  if (pass <= 0) return 0;
  return passes.FirstPassSteps() + long(pass - 1) * passes.PassSteps();
}

RepeatPasses FollowOnPasses(const RepeatPasses& playing, int pass) {
  RepeatPasses next;
  next.StartFrame = playing.First;
  next.First = playing.First;
  next.Last = playing.Last;
  next.FollowOn = true;
  next.Row = playing.Row;
  const long framesBefore = PassStart(playing, pass) / FrameSteps;
  const long parity = (playing.ParityFrame ? playing.ParityFrame : playing.StartFrame) + framesBefore;
  // Only its parity counts: kept to one or two.
  next.ParityFrame = parity % 2 == 0 ? 2 : 1;
  return next;
}

}  // namespace composer::core
