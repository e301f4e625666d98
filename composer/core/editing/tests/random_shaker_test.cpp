#include "composer/core/editing/random_shaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "composer/core/testing/fake_palette.h"
#include "composer/core/testing/fake_views.h"
#include "composer/core/testing/scripted_random.h"

namespace composer::core {
namespace {

using testing::FakePalette;
using testing::FakeSongMap;
using testing::RecordingPointer;
using testing::ScriptedRandom;

constexpr double kZero = 0.0;

// Counts the cell exchanges by their picture writes (two per exchange).
class CountingSongMap : public FakeSongMap {
 public:
  void SetCellPicture(int r, int c, const Picture& p) override {
    ++pictureWrites;
    FakeSongMap::SetCellPicture(r, c, p);
  }
  int pictureWrites = 0;
};

TEST(RandomShakerNumbers, MelodicTrackCountFollowsTheCube) {
  struct Case { int x; int m; } cases[] = {
      {0, 0}, {3, 0}, {4, 1}, {8, 1}, {9, 2}, {20, 2}, {31, 2}, {32, 3}, {36, 3}, {37, 4}, {39, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(MelodicTrackCount(c.x), c.m) << c.x;
}

TEST(RandomShakerNumbers, CategoryWeightIsTheSquareRootOfTenTimesTheEntries) {
  struct Case { int n; int w; } cases[] = {{0, 0}, {1, 3}, {2, 4}, {5, 7}, {10, 10}, {100, 31}};
  for (const auto& c : cases) EXPECT_EQ(CategoryWeight(c.n), c.w) << c.n;
}

TEST(RandomShakerNumbers, RandomBelowTakesTheIntegerPart) {
  ScriptedRandom random({0.0, 0.999999, 0.5, 0.7});
  EXPECT_EQ(RandomBelow(random, 40), 0);
  EXPECT_EQ(RandomBelow(random, 40), 39);
  EXPECT_EQ(RandomBelow(random, 3), 1);
  EXPECT_EQ(RandomBelow(random, 0), 0);  // still uses up a value
  EXPECT_EQ(random.drawn, 4);
}

TEST(RandomShakerNumbers, ClockRandomStaysBelowOne) {
  ClockRandom random;
  random.Reseed();
  for (int i = 0; i < 10000; ++i) {
    double r = random.Next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

class RandomFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { settings.DataPath = "/data/phrase"; }
  void Add(int category, const std::string& name, int instrument) {
    palette.menus[static_cast<size_t>(category)].AddEntry(name, instrument);
  }
  int FilledMelodic(int frame) const {
    int n = 0;
    for (int row = RowTrack1; row <= RowTrack4; ++row) n += song.IsEmpty(row, frame) ? 0 : 1;
    return n;
  }
  void Place(int row, int frame, const std::string& path) {
    song.CellPath[row][frame] = path;
    song.CellIcon[row][frame] = 0;
    grid.picture[row][frame] = "inst0";
    grid.text[row][frame] = "old";
  }
  Settings settings;
  Song song;
  FakeSongMap grid;
  FakePalette palette;
};

TEST_F(RandomFrameTest, FillsTheFirstMMelodicTracksAndReplacesTheWholeFrame) {
  Add(CatGuitar, "gtA.mid", 25);
  Add(CatGuitar, "gtB.mid", 27);
  Add(CatBass, "bsFunk.mid", 33);
  Add(CatDrums, "drRock.mid", 1000);
  struct Case { int x; int filled; } cases[] = {
      {0, 0}, {3, 0}, {4, 1}, {8, 1}, {9, 2}, {31, 2}, {32, 3}, {36, 3}, {37, 4}, {39, 4},
  };
  for (const auto& c : cases) {
    for (int row = 1; row <= RowDrums; ++row) Place(row, 7, "/user/ktOld.mid");
    ScriptedRandom random({ScriptedRandom::Pick(c.x, 40)}, kZero);
    MakeRandomFrame(song, grid, palette, settings, random, 7, 3);
    EXPECT_EQ(FilledMelodic(7), c.filled) << "x = " << c.x;
    for (int row = RowTrack1; row <= c.filled; ++row) {
      EXPECT_EQ(song.CellCategory[row][7], CatGuitar);
      EXPECT_EQ(song.CellPath[row][7].rfind("/data/phrase/gt", 0), 0u) << song.CellPath[row][7];
    }
    for (int row = c.filled + 1; row <= RowTrack4; ++row) {
      EXPECT_TRUE(grid.picture[row][7].empty());
      EXPECT_TRUE(grid.text[row][7].empty());
    }
    EXPECT_EQ(song.CellPath[RowBass][7], "/data/phrase/bsfunk.mid");
    EXPECT_EQ(grid.text[RowBass][7], "bsFunk");
    EXPECT_EQ(grid.picture[RowBass][7], "inst33");
    EXPECT_EQ(song.CellCategory[RowBass][7], CatBass);
    EXPECT_EQ(song.CellPath[RowDrums][7], "/data/phrase/drrock.mid");
    EXPECT_EQ(song.CellCategory[RowDrums][7], CatDrums);
    EXPECT_EQ(random.reseeds, 1);
    EXPECT_EQ(grid.row, 3);
    EXPECT_EQ(grid.column, 7);
    // Nothing outside the frame moves.
    EXPECT_EQ(song.CellPath[1][6], "");
    EXPECT_EQ(song.CellPath[1][8], "");
  }
}

TEST_F(RandomFrameTest, MissingPhrasesAreLeftAloneTheOthersFilledAsEver) {
  Add(CatGuitar, "gtA.mid", 25);
  Add(CatGuitar, "gtB.mid", 27);
  Add(CatBass, "bsFunk.mid", 33);
  Add(CatDrums, "drRock.mid", 1000);
  // The same frame built with and without missing cells on tracks 2 and 6.
  auto run = [&](bool missing) {
    song = Song{};
    Place(2, 5, "/user/gtGone.mid");
    Place(RowDrums, 5, "/user/drGone.mid");
    song.CellMissing[2][5] = missing;
    song.CellMissing[RowDrums][5] = missing;
    ScriptedRandom random({ScriptedRandom::Pick(39, 40)}, 0.25);
    MakeRandomFrame(song, grid, palette, settings, random, 5, 1);
    return song.CellPath;
  };
  const auto plain = run(false);
  const auto kept = run(true);
  EXPECT_EQ(kept[2][5], "/user/gtGone.mid");
  EXPECT_EQ(kept[RowDrums][5], "/user/drGone.mid");
  EXPECT_TRUE(song.CellMissing[2][5]);
  EXPECT_EQ(grid.text[2][5], "old");
  for (int row : {1, 3, 4, RowBass}) EXPECT_EQ(kept[row][5], plain[row][5]) << row;
  EXPECT_NE(plain[2][5], "/user/gtGone.mid");
  EXPECT_NE(plain[RowDrums][5], "/user/drGone.mid");
}

TEST_F(RandomFrameTest, ARepeatedPhraseIsDrawnAgainOncePerEarlierTrack) {
  Add(CatGuitar, "gtA.mid", 25);
  Add(CatGuitar, "gtB.mid", 27);
  const double r0 = ScriptedRandom::Pick(0, 4);  // weight 4: guitar
  ScriptedRandom random({ScriptedRandom::Pick(9, 40),                      // two melodic tracks
                         r0, ScriptedRandom::Pick(0, 2),                   // track 1: gtA
                         r0, ScriptedRandom::Pick(0, 2), ScriptedRandom::Pick(1, 2),  // track 2: gtA, again: gtB
                         r0, r0,                                           // tracks 3 and 4
                         0.99, 0.99});                                     // no bass, no drums
  MakeRandomFrame(song, grid, palette, settings, random, 1, 1);
  EXPECT_EQ(song.CellPath[1][1], "/data/phrase/gta.mid");
  EXPECT_EQ(song.CellPath[2][1], "/data/phrase/gtb.mid");
  EXPECT_EQ(grid.picture[2][1], "inst27");
  EXPECT_EQ(grid.text[2][1], "gtB");
  EXPECT_EQ(random.next, random.values.size());
  EXPECT_TRUE(song.IsEmpty(RowBass, 1));
  EXPECT_TRUE(song.IsEmpty(RowDrums, 1));
}

TEST_F(RandomFrameTest, ASinglePhraseMayLieOnTwoTracks) {
  Add(CatWind, "wdFlute.mid", 73);
  // r = 1 passes the empty categories of weight 0 and lands on wind.
  const double wind = ScriptedRandom::Pick(1, 3);
  ScriptedRandom random({ScriptedRandom::Pick(9, 40), wind, kZero, wind, kZero}, kZero);
  MakeRandomFrame(song, grid, palette, settings, random, 2, 1);
  EXPECT_EQ(song.CellPath[1][2], "/data/phrase/wdflute.mid");
  EXPECT_EQ(song.CellPath[2][2], "/data/phrase/wdflute.mid");
  EXPECT_EQ(song.CellCategory[2][2], CatWind);
}

TEST_F(RandomFrameTest, AnEmptyCategoryFallsBackToAnotherDraw) {
  Add(CatSynth, "syPad.mid", 88);
  // Guitar has weight 0, so r = 0 picks it; the fallback draw 2 + 1 gives synth
  // on track 1, 2 + 0 gives the empty guitar again on track 2.
  ScriptedRandom random({ScriptedRandom::Pick(9, 40), 0.0, ScriptedRandom::Pick(1, 6), 0.0, 0.0,
                         ScriptedRandom::Pick(0, 6)},
                        0.99);
  MakeRandomFrame(song, grid, palette, settings, random, 5, 1);
  EXPECT_EQ(song.CellPath[1][5], "/data/phrase/sypad.mid");
  EXPECT_EQ(song.CellCategory[1][5], CatSynth);
  EXPECT_TRUE(song.IsEmpty(2, 5));
}

TEST_F(RandomFrameTest, NoMelodicPhrasesClearTheMelodicTracks) {
  Add(CatBass, "bsFunk.mid", 33);
  for (int row = 1; row <= RowDrums; ++row) Place(row, 40, "/user/ktOld.mid");
  ScriptedRandom random({ScriptedRandom::Pick(39, 40)}, 0.5);
  MakeRandomFrame(song, grid, palette, settings, random, 40, 6);
  EXPECT_EQ(FilledMelodic(40), 0);
  EXPECT_FALSE(song.IsEmpty(RowBass, 40));
  EXPECT_TRUE(song.IsEmpty(RowDrums, 40));  // no drum phrases
}

TEST_F(RandomFrameTest, BassAndDrumsAreLeftOutAtThreeInAHundred) {
  Add(CatBass, "bsFunk.mid", 33);
  Add(CatDrums, "drRock.mid", 1000);
  ScriptedRandom random({0.0, 0.0, 0.0, 0.0, 0.0, 0.96999, 0.0, 0.97});
  MakeRandomFrame(song, grid, palette, settings, random, 3, 1);
  EXPECT_FALSE(song.IsEmpty(RowBass, 3));
  EXPECT_TRUE(song.IsEmpty(RowDrums, 3));
}

// A song with phrases in the first frames of every group.
class ShakeSongTest : public ::testing::Test {
 protected:
  void Place(int row, int frame, const std::string& name, int category) {
    song.CellPath[row][frame] = "/data/" + name + ".mid";
    song.CellCategory[row][frame] = static_cast<int16_t>(category);
    song.CellIcon[row][frame] = static_cast<int16_t>(row * 100 + frame);
    grid.picture[row][frame] = "inst" + std::to_string(row * 100 + frame);
    grid.text[row][frame] = name;
  }
  using Cell = std::tuple<std::string, int, std::string, std::string>;
  std::multiset<Cell> Group(int firstRow, int lastRow) const {
    std::multiset<Cell> cells;
    for (int row = firstRow; row <= lastRow; ++row)
      for (int frame = 1; frame <= LastFrame; ++frame)
        if (!song.IsEmpty(row, frame))
          cells.insert({song.CellPath[row][frame], song.CellCategory[row][frame], grid.picture[row][frame],
                        grid.text[row][frame]});
    return cells;
  }
  Song song;
  CountingSongMap grid;
  RecordingPointer pointer;
};

TEST_F(ShakeSongTest, PhrasesStayInTheirGroupAndEmptyCellsStayEmpty) {
  Place(1, 1, "gtA", CatGuitar);
  Place(2, 1, "syB", CatSynth);
  Place(4, 2, "kbC", CatKeys);
  Place(3, 3, "wdD", CatWind);
  Place(1, 3, "bsE", CatBass);  // bass phrases may lie on melodic tracks
  Place(RowBass, 1, "bsA", CatBass);
  Place(RowBass, 3, "bsB", CatBass);
  Place(RowDrums, 2, "drA", CatDrums);
  Place(RowDrums, 3, "drB", CatDrums);
  Place(RowDrums, 1, "drC", CatDrums);
  auto melodic = Group(1, 4), bass = Group(RowBass, RowBass), drums = Group(RowDrums, RowDrums);
  std::vector<std::pair<int, int>> filled;
  for (int row = 1; row <= RowDrums; ++row)
    for (int frame = 1; frame <= LastFrame; ++frame)
      if (!song.IsEmpty(row, frame)) filled.push_back({row, frame});
  grid.row = 5;
  grid.column = 17;
  bool moved = false;
  for (int run = 0; run < 30; ++run) {
    auto before = song.CellPath;
    ShakeSong(song, grid, pointer, ProgramRandom());
    moved = moved || before != song.CellPath;
    EXPECT_EQ(Group(1, 4), melodic);
    EXPECT_EQ(Group(RowBass, RowBass), bass);
    EXPECT_EQ(Group(RowDrums, RowDrums), drums);
    std::vector<std::pair<int, int>> now;
    for (int row = 1; row <= RowDrums; ++row)
      for (int frame = 1; frame <= LastFrame; ++frame) {
        if (!song.IsEmpty(row, frame)) {
          now.push_back({row, frame});
          EXPECT_TRUE(TrackAccepts(song.CellCategory[row][frame], row)) << row << "," << frame;
        }
      }
    EXPECT_EQ(now, filled);
    EXPECT_EQ(grid.row, 5);
    EXPECT_EQ(grid.column, 17);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(pointer.shapes.front(), PointerBusy);
  EXPECT_EQ(pointer.shapes.back(), PointerDefault);
}

TEST_F(ShakeSongTest, ThreeMelodicPhrasesGetAtMostTwoExchanges) {
  Place(1, 1, "gtA", CatGuitar);
  Place(2, 1, "gtB", CatGuitar);
  Place(1, 2, "gtC", CatGuitar);
  // Every draw exchanges (1, 1) with (2, 1).
  std::vector<double> values;
  for (int i = 0; i < 50; ++i) {
    values.insert(values.end(), {ScriptedRandom::Pick(0, 2), ScriptedRandom::Pick(0, 2), ScriptedRandom::Pick(0, 4),
                                 ScriptedRandom::Pick(1, 4)});
  }
  ScriptedRandom random(values);
  ShakeSong(song, grid, pointer, random);
  EXPECT_EQ(grid.pictureWrites, 4);  // two exchanges
  EXPECT_EQ(random.drawn, 8);
  EXPECT_EQ(random.reseeds, 1);
}

TEST_F(ShakeSongTest, ASparseGroupEndsAtItsTryLimit) {
  Place(RowBass, 1, "bsA", CatBass);
  Place(RowBass, 40, "bsB", CatBass);
  ScriptedRandom random({}, 0.0);  // always frame 1 with itself
  ShakeSong(song, grid, pointer, random);
  EXPECT_EQ(random.drawn, 80 * 2);
  EXPECT_EQ(grid.pictureWrites, 0);
}

TEST_F(ShakeSongTest, AGroupOfOneIsLeftAlone) {
  Place(RowDrums, 4, "drA", CatDrums);
  Place(3, 9, "gtA", CatGuitar);
  ScriptedRandom random({}, 0.5);
  ShakeSong(song, grid, pointer, random);
  EXPECT_EQ(random.drawn, 0);
  EXPECT_EQ(song.CellPath[RowDrums][4], "/data/drA.mid");
  EXPECT_EQ(song.CellPath[3][9], "/data/gtA.mid");
}

TEST_F(ShakeSongTest, MissingPhrasesStayWhereTheyAre) {
  Place(1, 1, "gtA", CatGuitar);
  Place(2, 1, "gtGone", CatOthers);
  Place(1, 2, "gtB", CatGuitar);
  Place(3, 2, "gtC", CatGuitar);
  Place(RowDrums, 1, "drGone", CatDrums);
  Place(RowDrums, 2, "drA", CatDrums);
  song.CellMissing[2][1] = true;
  song.CellMissing[RowDrums][1] = true;
  bool moved = false;
  for (int run = 0; run < 30; ++run) {
    auto before = song.CellPath;
    ShakeSong(song, grid, pointer, ProgramRandom());
    moved = moved || before != song.CellPath;
    EXPECT_EQ(song.CellPath[2][1], "/data/gtGone.mid");
    EXPECT_TRUE(song.CellMissing[2][1]);
    EXPECT_EQ(song.CellPath[RowDrums][1], "/data/drGone.mid");
    EXPECT_EQ(song.CellPath[RowDrums][2], "/data/drA.mid");  // alone in its group now
    for (int row = 1; row <= RowDrums; ++row)
      for (int frame = 1; frame <= LastFrame; ++frame)
        if (song.CellMissing[row][frame]) {
          EXPECT_TRUE((row == 2 || row == RowDrums) && frame == 1);
        }
  }
  EXPECT_TRUE(moved);  // the others still move
}

TEST_F(ShakeSongTest, SwapCellsExchangesEverything) {
  Place(1, 1, "gtA", CatGuitar);
  Place(4, 9, "bsB", CatBass);
  SwapCells(song, grid, 1, 1, 4, 9);
  EXPECT_EQ(song.CellPath[1][1], "/data/bsB.mid");
  EXPECT_EQ(song.CellCategory[1][1], CatBass);
  EXPECT_EQ(grid.picture[1][1], "inst409");
  EXPECT_EQ(grid.text[1][1], "bsB");
  EXPECT_EQ(song.CellPath[4][9], "/data/gtA.mid");
  EXPECT_EQ(song.CellCategory[4][9], CatGuitar);
  EXPECT_EQ(grid.picture[4][9], "inst101");
  EXPECT_EQ(grid.text[4][9], "gtA");
}

}  // namespace
}  // namespace composer::core
