#include "composer/core/editing/edit_history.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "composer/core/common/paths.h"
#include "composer/core/editing/random_shaker.h"
#include "composer/core/testing/fake_palette.h"
#include "composer/core/testing/fake_views.h"
#include "composer/core/testing/scripted_random.h"

namespace composer::core {
namespace {

using testing::FakePalette;
using testing::FakeSongMap;
using testing::RecordingPointer;
using testing::ScriptedRandom;

class EditHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.DataPath = "/data";
    const char* names[CategoryCount] = {"drrock.mid", "bsfunk.mid", "gtclean.mid", "sypad.mid",
                                        "kbpiano.mid", "stslow.mid", "wdflute.mid", "otbell.mid"};
    for (int k = 0; k < CategoryCount; ++k) {
      palette.menus[k].AddEntry(names[k], k == 0 ? 1000 : 10 * k);
      palette.menus[k].AddEntry(std::string("x") + names[k], 10 * k + 1);
    }
    // A small song: frames 1 to 3 and frame 40.
    Place(1, 1, "/data/gtclean.mid", CatGuitar, "inst24");
    Place(5, 1, "/data/bsfunk.mid", CatBass, "inst33");
    Place(6, 2, "/data/drrock.mid", CatDrums, "inst1000");
    Place(2, 3, "/data/kbpiano.mid", CatKeys, "inst0");
    Place(3, 3, "/data/sypad.mid", CatSynth, "inst88");
    history.Reset(song);
  }

  void Place(int row, int col, const std::string& path, int category, const Picture& picture) {
    song.CellPath[row][col] = path;
    song.CellCategory[row][col] = static_cast<int16_t>(category);
    song.CellIcon[row][col] = static_cast<int16_t>(std::stoi(picture.substr(4)));  // "inst<N>"
    grid.SetCellPicture(row, col, picture);
    grid.SetCellText(row, col, DisplayName(path));
  }
  void Clear(int row, int col) {
    song.CellPath[row][col].clear();
    song.CellIcon[row][col] = kNoIcon;
    grid.SetCellPicture(row, col, {});
    grid.SetCellText(row, col, {});
  }
  // An edit as the windows make one: inside one scope, marking its frame.
  void Edit(const std::function<void()>& change) {
    EditScope scope(history, song);
    change();
    song.MapChanged = 1;
  }

 public:
  // The song and what the grid shows of it.
  struct Shown {
    Song song;
    std::array<std::array<Picture, MapColumns>, MapRows> picture;
    std::array<std::array<std::string, MapColumns>, MapRows> text;
  };
  Shown Now() const { return Shown{song, grid.picture, grid.text}; }

 protected:

  Song song;
  FakeSongMap grid;
  RecordingPointer pointer;
  FakePalette palette;
  Settings settings;
  MergedRange range;
  EditHistory history;
};

bool Same(const EditHistoryTest::Shown& a, const EditHistoryTest::Shown& b) {
  for (int row = 1; row < MapRows; ++row)
    for (int col = 1; col < MapColumns; ++col)
      if (a.picture[row][col] != b.picture[row][col] || a.text[row][col] != b.text[row][col]) return false;
  return SameCells(a.song, b.song) && a.song.SongTitle == b.song.SongTitle;
}

// Every kind of edit the song map knows, each made as the windows make it.
TEST_F(EditHistoryTest, EveryKindOfEditIsUndoneAndRedoneToTheSameMap) {
  struct Kind {
    const char* name;
    std::function<void()> change;
  };
  std::vector<double> draws;
  for (int i = 0; i < 2000; ++i) draws.push_back(std::fmod(0.37 * i + 0.11, 1.0));
  ScriptedRandom random(draws, 0.6);
  const std::vector<Kind> kinds = {
      {"drop from the palette", [&] { Place(4, 1, "/data/stslow.mid", CatStrings, "inst48"); }},
      {"move of a cell",
       [&] {
         Clear(1, 1);
         Place(1, 5, "/data/gtclean.mid", CatGuitar, "inst24");
       }},
      {"Ctrl-copy of a cell", [&] { Place(2, 6, "/data/gtclean.mid", CatGuitar, "inst24"); }},
      {"eraser dropped on a cell", [&] { Clear(5, 1); }},
      {"cell dropped on the eraser", [&] { Clear(6, 2); }},
      {"cut of a cell", [&] { Clear(2, 3); }},
      {"paste into a cell", [&] { Place(3, 8, "/data/sypad.mid", CatSynth, "inst88"); }},
      {"cell phrase menu", [&] { Place(1, 1, "/data/xgtclean.mid", CatGuitar, "inst21"); }},
      {"shaker on a frame", [&] { MakeRandomFrame(song, grid, palette, settings, random, 2, 1); }},
      {"shaker on the song", [&] { ShakeSong(song, grid, pointer, random); }},
      {"cut frame",
       [&] {
         for (int r = 1; r < MapRows; ++r) Clear(r, 1);
         DeleteFrame(song, grid, pointer, 1);
       }},
      {"paste to frame",
       [&] {
         Place(1, 3, "/data/wdflute.mid", CatWind, "inst73");
         Clear(2, 3);
         Clear(3, 3);
       }},
      {"insert to frame",
       [&] {
         ASSERT_EQ(InsertFrame(song, grid, pointer, 2), 1);
         for (int r = 1; r < MapRows; ++r) Clear(r, 2);
         Place(6, 2, "/data/drrock.mid", CatDrums, "inst1000");
       }},
      {"title editor", [&] { song.SongTitle = "Sunset"; }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const Shown before = Now();
    const std::size_t steps = history.UndoCount();
    Edit(kind.change);
    const Shown after = Now();
    ASSERT_FALSE(Same(before, after));
    ASSERT_EQ(history.UndoCount(), steps + 1);
    ASSERT_TRUE(history.Undo(song, grid, range));
    EXPECT_TRUE(Same(Now(), before));
    ASSERT_TRUE(history.Redo(song, grid, range));
    EXPECT_TRUE(Same(Now(), after));
    EXPECT_FALSE(history.CanRedo());
  }
  // And all of them back, one by one, to the song as it was loaded.
  while (history.Undo(song, grid, range)) {
  }
  history.Reset(song);
  Shown loaded = Now();
  EXPECT_EQ(loaded.song.CellPath[1][1], "/data/gtclean.mid");
  EXPECT_EQ(loaded.text[1][1], DisplayName("/data/gtclean.mid"));
  EXPECT_EQ(loaded.picture[6][2], "inst1000");
  EXPECT_EQ(song.SongTitle, "");
  EXPECT_EQ(song.MapChanged, 0);
}

TEST_F(EditHistoryTest, AnEditThatChangesNothingIsNoStep) {
  Edit([&] { Place(1, 1, "/data/gtclean.mid", CatGuitar, "inst24"); });
  EXPECT_FALSE(history.CanUndo());
  // Nested edits are one step.
  {
    EditScope outer(history, song);
    Place(1, 9, "/data/gtclean.mid", CatGuitar, "inst24");
    Edit([&] { Place(2, 9, "/data/gtclean.mid", CatGuitar, "inst24"); });
  }
  EXPECT_EQ(history.UndoCount(), 1u);
  history.Undo(song, grid, range);
  EXPECT_TRUE(song.IsEmpty(1, 9));
  EXPECT_TRUE(song.IsEmpty(2, 9));
}

TEST_F(EditHistoryTest, UndoingToTheSavedStateMakesTheMapUnchanged) {
  Edit([&] { Clear(1, 1); });
  history.MarkSaved(song);
  song.MapChanged = 0;
  Edit([&] { Place(4, 4, "/data/stslow.mid", CatStrings, "inst48"); });
  Edit([&] { Clear(3, 3); });
  ASSERT_EQ(song.MapChanged, 1);
  history.Undo(song, grid, range);
  EXPECT_EQ(song.MapChanged, 1);
  history.Undo(song, grid, range);
  EXPECT_EQ(song.MapChanged, 0);  // the cells as saved
  history.Undo(song, grid, range);
  EXPECT_EQ(song.MapChanged, 1);  // before the save
  history.Redo(song, grid, range);
  EXPECT_EQ(song.MapChanged, 0);
  history.Redo(song, grid, range);
  EXPECT_EQ(song.MapChanged, 1);  // a redo away from it
}

TEST_F(EditHistoryTest, TheTitleComesBackOnlyWithItsOwnStep) {
  song.SavedTitle = "Old";
  song.SongTitle = "Old";
  Edit([&] { song.SongTitle = "New"; });
  Edit([&] { Clear(1, 1); });
  // Something that is no edit renames the song meanwhile (an export of an
  // untitled song names it).
  song.SongTitle = "Exported";
  history.Undo(song, grid, range);
  EXPECT_EQ(song.SongTitle, "Exported");
  EXPECT_EQ(song.CellPath[1][1], "/data/gtclean.mid");
  history.Undo(song, grid, range);
  EXPECT_EQ(song.SongTitle, "Old");
  EXPECT_EQ(song.SavedTitle, "Old");
  EXPECT_EQ(song.MapChanged, 0);  // a title step leaves the cells as saved
  history.Redo(song, grid, range);
  EXPECT_EQ(song.SongTitle, "New");
  EXPECT_EQ(song.MapChanged, 0);
}

TEST_F(EditHistoryTest, UndoAndRedoMarkTheFramesTheyChange) {
  struct Case {
    int first, last;
    int frame;  // the edited frame
    int valid;  // MixValid after undo
  } cases[] = {{3, 5, 4, 0}, {3, 5, 6, 1}, {3, 5, 3, 0}, {1, 2, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    Edit([&] { Place(1, c.frame, "/data/otbell.mid", CatOthers, "inst9"); });
    range = MergedRange{static_cast<int16_t>(c.first), static_cast<int16_t>(c.last), 1};
    history.Undo(song, grid, range);
    EXPECT_EQ(range.MixValid, c.valid);
    range.MixValid = 1;
    history.Redo(song, grid, range);
    EXPECT_EQ(range.MixValid, c.valid);
    history.Undo(song, grid, range);
  }
  // A cut frame shifts everything after it: undoing it marks them all.
  Edit([&] {
    for (int r = 1; r < MapRows; ++r) Clear(r, 1);
    DeleteFrame(song, grid, pointer, 1);
  });
  range = MergedRange{2, 2, 1};
  history.Undo(song, grid, range);
  EXPECT_EQ(range.MixValid, 0);
}

TEST_F(EditHistoryTest, ANewEditDropsWhatCouldBeRedone) {
  Edit([&] { Clear(1, 1); });
  Edit([&] { Clear(5, 1); });
  history.Undo(song, grid, range);
  ASSERT_TRUE(history.CanRedo());
  Edit([&] { Clear(6, 2); });
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Redo(song, grid, range));
  EXPECT_EQ(history.UndoCount(), 2u);
  EXPECT_FALSE(song.IsEmpty(5, 1));
}

TEST_F(EditHistoryTest, ResetStartsAFreshHistory) {
  Edit([&] { Clear(1, 1); });
  history.Undo(song, grid, range);
  Edit([&] { Clear(5, 1); });
  Edit([&] { Clear(6, 2); });
  history.Undo(song, grid, range);
  ASSERT_TRUE(history.CanUndo() && history.CanRedo());
  NewSong(song, grid);
  history.Reset(song);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_FALSE(history.Undo(song, grid, range));
  // The new song is the saved state.
  Edit([&] { Place(1, 1, "/data/gtclean.mid", CatGuitar, "inst24"); });
  history.Undo(song, grid, range);
  EXPECT_EQ(song.MapChanged, 0);
}

TEST_F(EditHistoryTest, KeepsTheLastHundredSteps) {
  for (int i = 1; i <= 130; ++i) Edit([&] { Place(1, 10, "/data/p" + std::to_string(i) + ".mid", CatGuitar, "inst24"); });
  EXPECT_EQ(history.UndoCount(), EditHistory::kMaxSteps);
  int undone = 0;
  while (history.Undo(song, grid, range)) ++undone;
  EXPECT_EQ(undone, 100);
  // The oldest steps dropped off: the map goes back to step 30, not further.
  EXPECT_EQ(song.CellPath[1][10], "/data/p30.mid");
  EXPECT_EQ(history.RedoCount(), 100u);
  while (history.Redo(song, grid, range)) {
  }
  EXPECT_EQ(song.CellPath[1][10], "/data/p130.mid");
}

}  // namespace
}  // namespace composer::core
