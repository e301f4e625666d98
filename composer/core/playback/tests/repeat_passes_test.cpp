#include "composer/core/playback/repeat_passes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace composer::core {
namespace {

TEST(RepeatPasses, PlanTakesTheRangeOrTheSongFromTheStartFrame) {
  Song song;
  song.CellPath[1][2] = "/p/a.mid";
  song.CellPath[6][7] = "/p/b.mid";
  struct Case {
    PlayRange range;
    int start;
    int first, last, passes;
  };
  const Case cases[] = {
      {{3, 5}, 4, 3, 5, 1},   // a range that holds the start: the range
      {{3, 5}, 3, 3, 5, 1},
      {{}, 2, 2, 7, 1},       // none: from the start to the last phrase
      {{3, 5}, 6, 6, 7, 1},   // a range elsewhere plays the song
      {{}, 8, 8, 0, 0},       // nothing from the start on: nothing to play
  };
  for (const Case& c : cases) {
    RepeatPasses p = PlanRepeat(song, c.range, c.start);
    EXPECT_EQ(p.StartFrame, c.start);
    EXPECT_EQ(p.First, c.first) << c.start;
    EXPECT_EQ(p.Last, c.last) << c.start;
    EXPECT_EQ(p.Passes, c.passes) << c.start;
  }
}

TEST(RepeatPasses, ATracksPlanRunsToThatTracksLastPhraseAndFollowOnsKeepTheTrack) {
  Song song;
  song.CellPath[2][3] = "/p/a.mid";
  song.CellPath[2][9] = "/p/b.mid";
  song.CellPath[5][20] = "/p/c.mid";  // another track, later
  struct Case {
    int row, start;
    int last, passes;
  };
  const Case cases[] = {
      {2, 1, 9, 1},   // to the track's last phrase, not the song's
      {2, 9, 9, 1},
      {2, 10, 0, 0},  // nothing of it from the start on
      {5, 4, 20, 1},
      {7, 1, 0, 0},   // no such track
  };
  for (const Case& c : cases) {
    RepeatPasses p = PlanTrackRepeat(song, c.row, c.start);
    EXPECT_EQ(p.Passes, c.passes) << c.row << " " << c.start;
    if (c.passes == 0) continue;
    EXPECT_EQ(p.Row, c.row);
    EXPECT_EQ(p.StartFrame, c.start);
    EXPECT_EQ(p.First, c.start);
    EXPECT_EQ(p.Last, c.last);
  }
  // Only the track's cells are what its play is made of, and a follow-on
  // goes on with the same track.
  RepeatPasses p = PlanTrackRepeat(song, 2, 1);
  const std::vector<std::string> before = RunCells(song, p);
  song.CellPath[4][5] = "/p/d.mid";
  EXPECT_EQ(RunCells(song, p), before);
  song.CellPath[2][5] = "/p/d.mid";
  EXPECT_NE(RunCells(song, p), before);
  p.Passes = 3;
  EXPECT_EQ(FollowOnPasses(p, 2).Row, 2);
}

TEST(RepeatPasses, PlacesFollowEachPass) {
  // Frames 4 5, then 3 4 5 again and again.
  RepeatPasses p{4, 3, 5, 3};
  struct Case {
    long q;
    int pass, frame;
    long inFrame;
  };
  const Case cases[] = {
      {-16, 0, 3, 48},  // the lead-in: the frame before the start frame
      {0, 0, 4, 0},
      {70, 0, 5, 6},
      {127, 0, 5, 63},
      {128, 1, 3, 0},   // the first seam
      {128 + 64 + 1, 1, 4, 1},
      {128 + 191, 1, 5, 63},
      {128 + 192, 2, 3, 0},
      {128 + 2 * 192 + 10, 2, 5, 64 + 10},  // past the end: the last frame runs on
  };
  for (const Case& c : cases) {
    PassPlace at = PlaceInPasses(p, c.q);
    EXPECT_EQ(at.pass, c.pass) << c.q;
    EXPECT_EQ(at.frame, c.frame) << c.q;
    EXPECT_EQ(at.inFrame, c.inFrame) << c.q;
  }
}

TEST(RepeatPasses, AsManyPassesAsOneMergeHolds) {
  Song song;
  for (int f = 3; f <= 5; ++f)
    for (int row = 1; row <= 6; ++row) song.CellPath[row][f] = "/p/x.mid";
  RepeatPasses p{4, 3, 5, 1};
  // 18 entries a pass, 12 in the first, one for the reset file.
  auto small = [](const std::string&) { return 100ll; };
  EXPECT_EQ(RepeatPassesThatFit(song, p, small), 1 + (kMergeEntryLimit - 1 - 12) / 18);
  // Large phrase files: the byte budget decides.
  auto large = [](const std::string&) { return 64ll << 10; };
  EXPECT_EQ(RepeatPassesThatFit(song, p, large), 1 + int((kRepeatMergeBytes - 12 * (64ll << 10)) / (18 * (64ll << 10))));
  // Files larger than the budget still play once.
  auto huge = [](const std::string&) { return kRepeatMergeBytes; };
  EXPECT_EQ(RepeatPassesThatFit(song, p, huge), 1);
}

}  // namespace
}  // namespace composer::core
