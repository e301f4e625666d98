// Repeat play without a gap: one merged file holds pass after pass of a
// run of frames on one time line. The first pass starts at the start frame,
// every later one runs the whole run from its first frame, each on the beat
// after the bar where the one before it ends; the one-bar lead-in of the
// phrases lies only before the first. Before the passes of one merge have
// all played, or when the map changes under them, a merge of the passes
// that follow is cued into the play at a seam (a follow-on): the play goes
// on into it without stopping.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "composer/core/song/play_range.h"
#include "composer/core/song/song_model.h"

namespace composer::core {

struct RepeatPasses {
  int StartFrame = 0;  // where the first pass begins
  int First = 0;       // the run of frames every later pass plays
  int Last = 0;
  int Passes = 0;      // passes in the merged file
  // A follow-on of a play under way (no reset file: the synthesizer plays
  // on), and the frame whose channels' parity its first frame takes (0: the
  // start frame's own), so that the channels go on alternating from where
  // the play has come.
  bool FollowOn = false;
  int ParityFrame = 0;
  // 0: every track; 1 to 6: that track alone (a track heading's preview,
  // which has no reset file either).
  int Row = 0;

  bool IsSet() const { return Passes > 0; }
  long FirstPassSteps() const { return long(Last - StartFrame + 1) * FrameSteps; }
  long PassSteps() const { return long(Last - First + 1) * FrameSteps; }
  long TotalSteps() const { return Passes < 1 ? 0 : FirstPassSteps() + long(Passes - 1) * PassSteps(); }
};

// The run a repeated Play from `startFrame` plays: the range when one is
// set and holds the start frame, else the song from the start frame to its
// last frame that holds a phrase. Passes stays 0 when nothing from the
// start frame on holds a phrase.
RepeatPasses PlanRepeat(const Song& song, const PlayRange& range, int startFrame);
// The run a repeated preview of track `row` from `startFrame` plays: from
// the start frame to that track's last frame that holds a phrase.
RepeatPasses PlanTrackRepeat(const Song& song, int row, int startFrame);
// Whether the tracks `passes` plays hold a phrase that can play at this
// cell.
inline bool PlaysCell(const RepeatPasses& passes, const Song& song, int row, int frame) {
  return (passes.Row == 0 || passes.Row == row) && song.IsPlayable(row, frame);
}

// How many passes one merge takes: as many as the merge library's table of
// phrase entries holds (with the reset file's entry), and no more than
// kRepeatMergeBytes of phrase files (kFollowOnMergeBytes for a follow-on),
// so that the merge and the sequencer's load stay short; at least one.
// `phraseBytes` gives a phrase file's size.
inline constexpr long kMergeEntryLimit = 32767;
inline constexpr long long kRepeatMergeBytes = 4ll << 20;
template <typename PhraseBytes>
int RepeatPassesThatFit(const Song& song, const RepeatPasses& passes, PhraseBytes phraseBytes);

// The cells a repeated play merges (frames from the first pass's start or
// the run's first, whichever is earlier, to its last), a phrase that
// cannot play counted as empty: when they change, the merged passes no
// longer sound as the map does.
std::vector<std::string> RunCells(const Song& song, const RepeatPasses& passes);

// Where song time `q` (sixteenth notes after the lead-in) lies: the pass
// (0 the first), the frame of the song map it plays, and the time from the
// start of that frame. Before the first pass (q < 0) the pass is 0 and the
// frame the one before the start frame; past the last pass the pass is
// Passes - 1 and the time runs on in its last frame.
struct PassPlace {
  int pass = 0;
  int frame = 0;
  long inFrame = 0;
};
PassPlace PlaceInPasses(const RepeatPasses& passes, long q);

// Where pass `pass` (0 the first) of a play begins, in sixteenth notes of
// its song time (after the lead-in).
long PassStart(const RepeatPasses& passes, int pass);

// The follow-on that goes on with pass `pass` (1 or later) of `playing`:
// whole passes of its run, its channels alternating on from the frames
// played before it. Its Passes is for the merge to fill.
RepeatPasses FollowOnPasses(const RepeatPasses& playing, int pass);

// Follow-ons are merged while the play goes on and joined into it, so they
// are kept small: passes of at most this many bytes of phrase files (and
// at least one pass).
inline constexpr long long kFollowOnMergeBytes = 256ll << 10;

// --- template ---

template <typename PhraseBytes>
int RepeatPassesThatFit(const Song& song, const RepeatPasses& passes, PhraseBytes phraseBytes) {
  const long long byteLimit = passes.FollowOn ? kFollowOnMergeBytes : kRepeatMergeBytes;
  auto count = [&](int from, long& entries, long long& bytes) {
    entries = 0;
    bytes = 0;
    for (int frame = from; frame <= passes.Last; ++frame)
      for (int row = RowTrack1; row <= RowDrums; ++row)
        if (PlaysCell(passes, song, row, frame)) {
          ++entries;
          bytes += phraseBytes(song.CellPath[row][frame]);
        }
  };
  long firstEntries = 0, entries = 0;
  long long firstBytes = 0, bytes = 0;
  count(passes.StartFrame, firstEntries, firstBytes);
  count(passes.First, entries, bytes);
  long byEntries = entries > 0 ? (kMergeEntryLimit - 1 - firstEntries) / entries : 0;
  long long byBytes = bytes > 0 ? std::max(0ll, byteLimit - firstBytes) / bytes : 0;
  long more = static_cast<long>(std::min<long long>(byEntries, byBytes));
  if (entries == 0) more = 0;
  return static_cast<int>(1 + std::max(0l, more));
}

}  // namespace composer::core
