#include "composer/core/song/song_model.h"

#include <gtest/gtest.h>

#include <string>

#include "composer/core/common/paths.h"
#include "composer/core/song/instruments.h"
#include "composer/core/testing/fake_views.h"

namespace composer::core {
namespace {

using testing::FakeSongMap;
using testing::RecordingPointer;

TEST(SongTablesTest, TrackNamesAndCategories) {
  const char* names[] = {"frame", "Track1", "Track2", "Track3", "Track4", "Bass", "Drums"};
  for (int row = 0; row < MapRows; ++row) EXPECT_EQ(TrackName(row), names[row]);
  EXPECT_EQ(TrackName(7), "");
  for (int cat = 0; cat < CategoryCount; ++cat) {
    for (int row = 1; row < MapRows; ++row) {
      bool expected = cat == CatDrums ? row == RowDrums
                      : cat == CatBass ? row != RowDrums
                                       : row <= RowTrack4;
      EXPECT_EQ(TrackAccepts(cat, row), expected) << cat << "/" << row;
    }
    EXPECT_FALSE(TrackAccepts(cat, 0));
  }
  EXPECT_FALSE(TrackAccepts(8, 1));
}

TEST(SongTablesTest, ChannelsAreAPermutation) {
  const int expected[16] = {0, 2, 3, 4, 5, 1, 9, 7, 8, 6, 10, 11, 12, 13, 14, 15};
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(TrackChannel(row), expected[row]);
    EXPECT_EQ(RowOfChannel(expected[row]), row);
  }
  EXPECT_EQ(RowOfChannel(16), -1);
  EXPECT_EQ(FrameStartStep(1), 0);
  EXPECT_EQ(FrameStartStep(40), 39 * 64);
}

TEST(SongTablesTest, GridHeadings) {
  FakeSongMap grid;
  ShowMapHeadings(grid);
  EXPECT_EQ(grid.text[0][0], "frame");
  EXPECT_EQ(grid.text[5][0], "Bass");
  EXPECT_EQ(grid.text[6][0], "Drums");
  EXPECT_EQ(grid.text[0][1], "1");
  EXPECT_EQ(grid.text[0][40], "40");
  EXPECT_EQ(grid.text[1][1], "");
}

class SongModelTest : public ::testing::Test {
 protected:
  // Puts a phrase into a cell the way the song map shows it.
  void Place(int row, int col, const std::string& path, int category, int instrument) {
    song.CellPath[row][col] = path;
    song.CellCategory[row][col] = static_cast<int16_t>(category);
    song.CellIcon[row][col] = static_cast<int16_t>(instrument);
    grid.SetCellText(row, col, DisplayName(path));
    grid.SetCellPicture(row, col, IconPicture(instrument));
  }
  void ExpectCell(int row, int col, const std::string& path, int instrument) {
    EXPECT_EQ(song.CellPath[row][col], path) << row << "," << col;
    EXPECT_EQ(grid.text[row][col], DisplayName(path)) << row << "," << col;
    EXPECT_EQ(grid.picture[row][col], path.empty() ? "" : IconPicture(instrument)) << row << "," << col;
  }
  void ExpectFrameEmpty(int col) {
    for (int row = 1; row < MapRows; ++row) ExpectCell(row, col, "", 0);
  }
  Song song;
  FakeSongMap grid;
  RecordingPointer pointer;
};

TEST_F(SongModelTest, NewSongEmptiesEverythingButCategories) {
  Place(1, 1, "/d/gtfunky.mid", CatGuitar, 26);
  Place(6, 40, "/d/dr8beat1.mid", CatDrums, 1000);
  song.SongTitle = "My Song";
  song.SavedTitle = "Old";
  song.MapChanged = 1;
  grid.SetCurrentCell(4, 17);
  grid.SetScrollPosition(3, 20);
  NewSong(song, grid);
  for (int col = 1; col < MapColumns; ++col) ExpectFrameEmpty(col);
  EXPECT_EQ(song.CellCategory[1][1], CatGuitar);
  EXPECT_EQ(song.SongTitle, "");
  EXPECT_EQ(song.SavedTitle, "");
  EXPECT_EQ(song.MapChanged, 0);
  EXPECT_EQ(grid.topRow, 1);
  EXPECT_EQ(grid.leftColumn, 1);
  EXPECT_EQ(grid.row, 1);
  EXPECT_EQ(grid.column, 1);
}

// Emptying the song empties every cell of the map, the last ones too, and
// leaves the headings as they are.
TEST_F(SongModelTest, NewSongKeepsTheHeadings) {
  ShowMapHeadings(grid);
  Place(1, 1, "/d/gtfunky.mid", CatGuitar, 26);
  Place(6, 40, "/d/dr8beat1.mid", CatDrums, 1000);
  Place(1, 40, "/d/gtfunky.mid", CatGuitar, 26);
  Place(6, 1, "/d/dr8beat1.mid", CatDrums, 1000);
  song.CellMissing[6][40] = true;
  FakeSongMap headings;
  ShowMapHeadings(headings);
  NewSong(song, grid);
  EXPECT_FALSE(song.CellMissing[6][40]);
  for (int row = 0; row < MapRows; ++row) {
    for (int col = 0; col < MapColumns; ++col) {
      EXPECT_EQ(grid.text[row][col], headings.text[row][col]) << row << "," << col;
      EXPECT_EQ(grid.picture[row][col], "") << row << "," << col;
      EXPECT_EQ(song.CellPath[row][col], "") << row << "," << col;
    }
  }
}

TEST_F(SongModelTest, DeleteFrameShiftsLeftAndEmptiesTheLast) {
  Place(1, 1, "/d/gta.mid", CatGuitar, 24);
  Place(2, 2, "/d/syb.mid", CatSynth, 82);
  Place(5, 3, "/d/bsc.mid", CatBass, 33);
  Place(6, 40, "/d/drz.mid", CatDrums, 1016);
  grid.SetCurrentCell(3, 9);
  DeleteFrame(song, grid, pointer, 1);
  ExpectCell(2, 1, "/d/syb.mid", 82);
  ExpectCell(5, 2, "/d/bsc.mid", 33);
  ExpectCell(6, 39, "/d/drz.mid", 1016);
  EXPECT_EQ(song.CellCategory[5][2], CatBass);
  ExpectCell(1, 1, "", 0);
  ExpectCell(2, 2, "", 0);
  ExpectFrameEmpty(3);
  ExpectFrameEmpty(40);
  EXPECT_EQ(grid.row, 3);
  EXPECT_EQ(grid.column, 9);
  EXPECT_EQ(pointer.shapes, (std::vector<int>{PointerBusy, PointerDefault}));
}

TEST_F(SongModelTest, DeleteLastFrameOnlyEmptiesIt) {
  Place(1, 39, "/d/gta.mid", CatGuitar, 24);
  Place(1, 40, "/d/gtb.mid", CatGuitar, 25);
  DeleteFrame(song, grid, pointer, 40);
  ExpectCell(1, 39, "/d/gta.mid", 24);
  ExpectFrameEmpty(40);
}

TEST_F(SongModelTest, InsertFrameShiftsRightAndKeepsFrameF) {
  Place(1, 5, "/d/gta.mid", CatGuitar, 24);
  Place(6, 6, "/d/drb.mid", CatDrums, 1000);
  Place(3, 39, "/d/kbc.mid", CatKeys, 0);
  grid.SetCurrentCell(2, 5);
  EXPECT_EQ(InsertFrame(song, grid, pointer, 5), 1);
  ExpectCell(1, 5, "/d/gta.mid", 24);
  ExpectCell(1, 6, "/d/gta.mid", 24);
  ExpectCell(6, 6, "", 0);
  ExpectCell(6, 7, "/d/drb.mid", 1000);
  ExpectCell(3, 40, "/d/kbc.mid", 0);
  EXPECT_EQ(song.CellCategory[3][40], CatKeys);
  ExpectFrameEmpty(4);
  EXPECT_EQ(grid.row, 2);
  EXPECT_EQ(grid.column, 5);
  EXPECT_EQ(pointer.shapes, (std::vector<int>{PointerBusy, PointerDefault}));
}

TEST_F(SongModelTest, InsertFrameRefusesWhenTheLastFrameHoldsAPhrase) {
  for (int row = 1; row < MapRows; ++row) {
    Song before;
    song = before;
    grid = FakeSongMap();
    pointer.shapes.clear();
    Place(row, 40, "/d/xxx.mid", row == RowDrums ? CatDrums : CatBass, 33);
    Place(row, 1, "/d/yyy.mid", row == RowDrums ? CatDrums : CatBass, 33);
    EXPECT_EQ(InsertFrame(song, grid, pointer, 1), -1) << row;
    ExpectCell(row, 1, "/d/yyy.mid", 33);
    ExpectCell(row, 2, "", 0);
    ExpectCell(row, 40, "/d/xxx.mid", 33);
    EXPECT_EQ(pointer.shapes, (std::vector<int>{PointerBusy, PointerDefault}));
  }
}

TEST_F(SongModelTest, InsertAtTheLastFrameChangesNothing) {
  Place(1, 39, "/d/gta.mid", CatGuitar, 24);
  EXPECT_EQ(InsertFrame(song, grid, pointer, 40), 1);
  ExpectCell(1, 39, "/d/gta.mid", 24);
  ExpectFrameEmpty(40);
}

TEST_F(SongModelTest, MissingPhrasePictureMovesWithItsText) {
  // A cell whose file was missing shows its name and icon 128 with an
  // empty path; moving frames carries the picture along.
  song.CellIcon[1][3] = kInstrumentNone;
  grid.SetCellText(1, 3, "gtGone");
  grid.SetCellPicture(1, 3, IconPicture(kInstrumentNone));
  DeleteFrame(song, grid, pointer, 2);
  EXPECT_EQ(grid.picture[1][2], "inst128");
  EXPECT_EQ(grid.text[1][2], "");
}

TEST_F(SongModelTest, FrameNumbersOutsideTheMapChangeNothing) {
  Place(1, 1, "/d/gta.mid", CatGuitar, 24);
  for (int f : {0, -1, 41, 1000}) {
    DeleteFrame(song, grid, pointer, f);
    EXPECT_EQ(InsertFrame(song, grid, pointer, f), -1);
  }
  ExpectCell(1, 1, "/d/gta.mid", 24);
  ExpectFrameEmpty(2);
  EXPECT_TRUE(pointer.shapes.empty());
}

}  // namespace
}  // namespace composer::core

#include "composer/core/song/merged_range.h"

namespace composer::core {
namespace {

TEST(MergedRange, ChangesInsideOrBeforeTheRangeInvalidateIt) {
  struct Case {
    bool shift;
    int frame;
    int16_t valid;
  } cases[] = {
      {false, 4, 0}, {false, 2, 0}, {false, 6, 0}, {false, 1, 1}, {false, 7, 1},
      {true, 1, 0},  {true, 6, 0},  {true, 7, 1},
  };
  for (const auto& c : cases) {
    Song song;
    MergedRange range{2, 6, 1};
    if (c.shift) MarkFramesChangedFrom(song, range, c.frame);
    else MarkFrameChanged(song, range, c.frame);
    EXPECT_EQ(range.MixValid, c.valid) << c.shift << " " << c.frame;
    EXPECT_EQ(song.MapChanged, 1);
  }
}

}  // namespace
}  // namespace composer::core
