#include "composer/core/song/play_range.h"

#include <gtest/gtest.h>

#include "composer/core/song/song_model.h"

namespace composer::core {
namespace {

TEST(PlayRange, ShiftClickSetsFromTheStartFrameInEitherOrderAndClearsInside) {
  struct Case {
    PlayRange before;
    int start;
    int frame;
    RangeClick done;
    PlayRange after;
  };
  const Case cases[] = {
      {{}, 3, 5, RangeClick::kSet, {3, 5}},
      {{}, 5, 3, RangeClick::kSet, {3, 5}},
      {{}, 4, 4, RangeClick::kSet, {4, 4}},
      {{3, 5}, 3, 3, RangeClick::kCleared, {}},
      {{3, 5}, 3, 5, RangeClick::kCleared, {}},
      {{3, 5}, 3, 4, RangeClick::kCleared, {}},
      {{3, 5}, 3, 9, RangeClick::kSet, {3, 9}},   // outside: a new range
      {{3, 5}, 3, 2, RangeClick::kSet, {2, 3}},
      {{3, 5}, 3, 0, RangeClick::kNone, {3, 5}},  // the corner heading
      {{3, 5}, 3, LastFrame + 1, RangeClick::kNone, {3, 5}},
  };
  for (const Case& c : cases) {
    PlayRange range = c.before;
    EXPECT_EQ(ShiftClickHeading(range, c.start, c.frame), c.done) << c.start << "/" << c.frame;
    EXPECT_EQ(range.RangeFirst, c.after.RangeFirst) << c.start << "/" << c.frame;
    EXPECT_EQ(range.RangeLast, c.after.RangeLast) << c.start << "/" << c.frame;
  }
}

TEST(PlayRange, PlayStopsAtTheRangesEndOnlyWhenItHoldsTheStart) {
  PlayRange none;
  EXPECT_FALSE(none.IsSet());
  EXPECT_EQ(PlayLastFrame(none, 3), LastFrame);
  PlayRange range{3, 5};
  EXPECT_EQ(PlayLastFrame(range, 3), 5);
  EXPECT_EQ(PlayLastFrame(range, 5), 5);
  EXPECT_EQ(PlayLastFrame(range, 2), LastFrame);
  EXPECT_EQ(PlayLastFrame(range, 6), LastFrame);
}

}  // namespace
}  // namespace composer::core
