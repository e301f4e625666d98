#include "composer/core/documents/song_document.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "composer/core/common/paths.h"
#include "composer/core/documents/song_writers.h"
#include "composer/core/editing/edit_history.h"
#include "composer/core/export/song_export.h"
#include "composer/core/song/instruments.h"
#include "composer/core/testing/session_fixture.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace composer::core {
namespace {

using testing::SessionTest;

class DocumentTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    gt = Phrase("gtclean.mid", testing::ShortPhrase(2, 27));
    dr = Phrase("drrock.mid", testing::ShortPhrase(9, 16));
    bs = Phrase("bsfunk.mid", testing::ShortPhrase(1, 33));
  }
  // A second composer that reads what the first wrote.
  struct Reader {
    Reader(const Settings& settings, const Texts& texts) {
      state.settings = settings;
      state.texts = texts;
      state.views.songMap = &grid;
      state.views.prompter = &prompter;
      state.views.tempoSlider = &slider;
    }
    CoreState state;
    testing::FakeSongMap grid;
    testing::ScriptedPrompter prompter;
    testing::FakeTempoSlider slider;
    int savedTempo = 0;
    HeldCaption caption;
  };
  std::string gt, dr, bs;
};

TEST_F(DocumentTest, SavedMapReadsBackTheSame) {
  state.song.SongTitle = "Round Trip";
  slider.value = 96;
  Place(1, 1, gt, CatGuitar);
  Place(RowDrums, 2, dr, CatDrums);
  Place(RowBass, 2, bs, CatBass);
  Place(4, 40, gt, CatGuitar);
  state.song.MapChanged = 1;
  int savedTempo = 120;
  HeldCaption caption;
  std::string doc = dir + "/song.qvl";
  ASSERT_TRUE(SaveFile(doc, 1, state, savedTempo, caption));
  EXPECT_EQ(caption.caption, "Quavlet : " + doc);
  EXPECT_EQ(savedTempo, 96);
  EXPECT_EQ(state.song.MapChanged, 0);
  EXPECT_FALSE(IsDocumentChanged(state.song, slider.value, savedTempo));
  EXPECT_EQ(ReadFile(doc),
            "@ title \"Round Trip\"\r\n@ tempo  96\r\n@ tpqn  480\r\n"
            "#  2  0 \"data/gtclean.mid\"\r\n"
            "#  9  64 \"data/drrock.mid\"\r\n#  1  64 \"data/bsfunk.mid\"\r\n"
            "#  5  2496 \"data/gtclean.mid\"\r\n\r\n");

  Reader r(state.settings, state.texts);
  r.state.song.CellPath[3][3] = "/stale.mid";
  ASSERT_TRUE(OpenFile(doc, r.state, r.savedTempo, r.caption));
  EXPECT_EQ(r.state.song.CellPath, state.song.CellPath);
  for (auto [row, frame, category] : {std::tuple{1, 1, CatGuitar}, {RowDrums, 2, CatDrums}, {RowBass, 2, CatBass}})
    EXPECT_EQ(r.state.song.CellCategory[row][frame], category);
  EXPECT_EQ(r.grid.picture[1][1], IconPicture(27));
  EXPECT_EQ(r.grid.picture[RowDrums][2], IconPicture(InstrumentNumber(9016)));
  EXPECT_EQ(r.grid.text[RowBass][2], "bsFunk");
  EXPECT_EQ(r.state.song.SongTitle, "Round Trip");
  EXPECT_EQ(r.state.song.SavedTitle, "Round Trip");
  EXPECT_EQ(r.slider.value, 96);
  EXPECT_EQ(r.savedTempo, 96);
  EXPECT_EQ(r.caption.caption, "Quavlet : " + doc);
  EXPECT_EQ(r.grid.row, 1);
  EXPECT_EQ(r.grid.column, 1);
  EXPECT_TRUE(r.prompter.shown.empty());

  // Opening it again while unchanged does nothing.
  r.state.song.CellPath[1][1] = "/kept.mid";
  EXPECT_TRUE(OpenFile(doc, r.state, r.savedTempo, r.caption));
  EXPECT_EQ(r.state.song.CellPath[1][1], "/kept.mid");
}

TEST_F(DocumentTest, ReplacingAskedAndRefused) {
  std::string doc = dir + "/song.qvl";
  WriteFile(doc, "old");
  prompter.answers = {kIdNo};
  int savedTempo = 120;
  HeldCaption caption;
  EXPECT_FALSE(SaveFile(doc, 1, state, savedTempo, caption));
  EXPECT_EQ(ReadFile(doc), "old");
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "Do you want to overwrite this file ?\n\n" + doc);
  EXPECT_EQ(prompter.shown[0].style, kMbYesNo | kMbIconQuestion | 256);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet");
  // Without the flag there is no question.
  EXPECT_TRUE(SaveFile(doc, 0, state, savedTempo, caption));
  EXPECT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(ReadFile(doc).substr(0, 8), "@ tempo ");
}

// Save and Save As alike: the song keeps its steps, and the state just
// saved is the one undo and redo count as unchanged.
TEST_F(DocumentTest, SavingUnderItsNameOrAnotherKeepsTheHistory) {
  for (const char* name : {"first.qvl", "other.qvl"}) {
    SCOPED_TRACE(name);
    NewSong(state.song, grid);
    state.history.Reset(state.song);
    int savedTempo = slider.value;
    HeldCaption caption;
    ASSERT_TRUE(SaveFile(dir + "/first.qvl", 0, state, savedTempo, caption));
    for (int frame : {1, 2}) {
      EditScope edit(state.history, state.song);
      FillCell(state.song, grid, 1, frame, gt, CatGuitar, 27);
      state.song.MapChanged = 1;
    }
    ASSERT_EQ(state.history.UndoCount(), 2u);
    ASSERT_TRUE(SaveFile(dir + "/" + name, 0, state, savedTempo, caption));
    EXPECT_EQ(caption.caption, std::string(kCaptionPrefix) + dir + "/" + name);
    EXPECT_EQ(state.song.MapChanged, 0);
    EXPECT_EQ(state.history.UndoCount(), 2u);
    MergedRange range;
    ASSERT_TRUE(state.history.Undo(state.song, grid, range));
    EXPECT_TRUE(state.song.IsEmpty(1, 2));
    EXPECT_EQ(state.song.MapChanged, 1);
    ASSERT_TRUE(state.history.Redo(state.song, grid, range));
    EXPECT_EQ(state.song.MapChanged, 0);  // back at the map just saved
    ASSERT_TRUE(state.history.Undo(state.song, grid, range));
    ASSERT_TRUE(state.history.Undo(state.song, grid, range));
    EXPECT_TRUE(state.song.IsEmpty(1, 1));
  }
}

TEST_F(DocumentTest, MissingPhraseAskedYesThenNo) {
  std::string doc = dir + "/missing.qvl";
  WriteFile(doc,
            "@ tempo  100\r\n"
            "#  2  0 data/gone1.mid\r\n"
            "#  2  64 data/gtclean.mid\r\n"
            "#  2  128 data/gone2.mid\r\n"
            "#  2  192 data/gtclean.mid\r\n");
  prompter.answers = {kIdYes, kIdNo};
  int savedTempo = 0;
  HeldCaption caption;
  ASSERT_TRUE(OpenFile(doc, state, savedTempo, caption));
  ASSERT_EQ(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[0].text, "This file is not found.(" + data + "/gone1.mid)\nContinue Loading ?");
  EXPECT_EQ(prompter.shown[0].style, kMbYesNo | kMbIconExclamation);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet");
  // The cells keep the phrases they name, shown with the "none" icon.
  EXPECT_EQ(state.song.CellPath[1][1], data + "/gone1.mid");
  EXPECT_TRUE(state.song.CellMissing[1][1]);
  EXPECT_EQ(grid.picture[1][1], "inst128");
  EXPECT_EQ(grid.text[1][1], "goNe1");
  EXPECT_EQ(state.song.CellPath[1][2], gt);
  EXPECT_FALSE(state.song.CellMissing[1][2]);
  EXPECT_EQ(state.song.CellPath[1][3], data + "/gone2.mid");
  EXPECT_TRUE(state.song.CellMissing[1][3]);
  EXPECT_TRUE(state.song.IsEmpty(1, 4));  // No ended the reading
  EXPECT_EQ(state.song.MapChanged, 0);
  EXPECT_FALSE(IsDocumentChanged(state.song, slider.value, savedTempo));
}

// Frame 2 holds two phrases whose files are missing, frame 3 one that is
// there. Cut Frame 2 as the Edit menu does it, then Undo drawing into a grid
// that never showed the song: every cell the undo puts back is drawn from
// the song alone, the missing ones with the "none" icon and their names.
TEST_F(DocumentTest, UndoneCutFrameOverMissingPhrasesIsDrawnFromTheSong) {
  const std::string doc = dir + "/cut.qvl";
  WriteFile(doc,
            "@ tempo  100\r\n"
            "#  9  0 data/drrock.mid\r\n"
            "#  9  64 data/drgone.mid\r\n"
            "#  2  64 data/gtgone.mid\r\n"
            "#  2  128 data/gtclean.mid\r\n");
  prompter.rest = kIdYes;
  int savedTempo = 0;
  HeldCaption caption;
  ASSERT_TRUE(OpenFile(doc, state, savedTempo, caption));
  ASSERT_TRUE(state.song.CellMissing[RowDrums][2] && state.song.CellMissing[1][2]);
  const testing::FakeSongMap loaded = grid;
  const Song before = state.song;
  {
    EditScope cut(state.history, state.song);
    for (int row = 1; row < MapRows; ++row) ClearCell(state.song, grid, row, 2);
    DeleteFrame(state.song, grid, pointer, 2);
    state.song.MapChanged = 1;
  }
  ASSERT_EQ(state.song.CellPath[1][2], gt);
  ASSERT_TRUE(state.song.IsEmpty(RowDrums, 2));

  testing::FakeSongMap redrawn;
  MergedRange range;
  ASSERT_TRUE(state.history.Undo(state.song, redrawn, range));
  EXPECT_TRUE(SameCells(state.song, before));
  EXPECT_EQ(state.song.MapChanged, 0);
  EXPECT_EQ(redrawn.picture[1][2], "inst128");
  EXPECT_EQ(redrawn.text[1][2], "gtGone");
  EXPECT_EQ(redrawn.picture[RowDrums][2], "inst128");
  EXPECT_EQ(redrawn.text[RowDrums][2], "drGone");
  for (int row = 1; row < MapRows; ++row)
    for (int col = 2; col <= 3; ++col) {
      EXPECT_EQ(redrawn.picture[row][col], loaded.picture[row][col]) << row << "," << col;
      EXPECT_EQ(redrawn.text[row][col], loaded.text[row][col]) << row << "," << col;
    }
  EXPECT_EQ(redrawn.picture[1][3], IconPicture(InstrumentNumber(27)));
  // Frame 1 did not change: the undo leaves it to the grid that shows it.
  EXPECT_TRUE(redrawn.picture[RowDrums][1].empty());

  // Redone, frame 2 shows what frame 3 held, frame 3 nothing.
  ASSERT_TRUE(state.history.Redo(state.song, redrawn, range));
  EXPECT_EQ(redrawn.picture[1][2], loaded.picture[1][3]);
  EXPECT_EQ(redrawn.text[1][2], "gtClean");
  EXPECT_TRUE(redrawn.picture[RowDrums][2].empty() && redrawn.text[RowDrums][2].empty());
  EXPECT_TRUE(redrawn.picture[1][3].empty() && redrawn.text[1][3].empty());
}

TEST_F(DocumentTest, MissingPhraseIsKeptThroughSaveAndLeftOutOfMerges) {
  const std::string doc = dir + "/kept.qvl", again = dir + "/again.qvl";
  const std::string text =
      "@ title \"Kept\"\r\n@ tempo  100\r\n@ tpqn  480\r\n"
      "#  9  0 \"data/drgone.mid\"\r\n#  2  0 \"data/gtclean.mid\"\r\n"
      "#  1  64 \"/elsewhere/bsgone.mid\"\r\n#  5  2496 \"data/gtgone.mid\"\r\n\r\n";
  WriteFile(doc, text);
  prompter.answers = {kIdYes, kIdYes, kIdYes};
  int savedTempo = 0;
  HeldCaption caption;
  ASSERT_TRUE(OpenFile(doc, state, savedTempo, caption));
  EXPECT_EQ(prompter.shown.size(), 3u);
  EXPECT_EQ(state.song.MapChanged, 0);
  EXPECT_FALSE(IsDocumentChanged(state.song, slider.value, savedTempo));
  // Each keeps a category its track takes.
  EXPECT_EQ(state.song.CellCategory[RowDrums][1], CatDrums);
  EXPECT_EQ(state.song.CellCategory[RowBass][2], CatBass);
  EXPECT_TRUE(TrackAccepts(state.song.CellCategory[4][40], 4));

  // Saved back byte for byte.
  ASSERT_TRUE(SaveFile(again, 0, state, savedTempo, caption));
  EXPECT_EQ(ReadFile(again), text);

  // Merged songs leave the missing phrases out: export, frames, one frame,
  // one track.
  std::string song;
  SaveSong(song, kSaveExport, state.song, state.settings, 100, state.Reporter());
  EXPECT_EQ(song.find("gone"), std::string::npos) << song;
  EXPECT_NE(song.find(gt), std::string::npos);
  std::string frames, frame, track;
  SaveFrames(frames, 1, 40, state.song, state.settings, 100, state.texts, state.Reporter());
  SaveFrame(frame, 1, state.song, state.settings, 100, state.texts, state.Reporter());
  EXPECT_EQ(SaveTrack(track, RowBass, 1, state.song, state.settings, 100, state.texts, state.Reporter()), -1);
  for (const std::string* written : {&frames, &frame, &track}) EXPECT_EQ(written->find("gone"), std::string::npos);
  // So the export succeeds with what is there.
  prompter.answers = {kIdYes};
  const std::string mid = dir + "/kept.mid";
  EXPECT_TRUE(ExportSMF(mid, state, libs.songWeld));
  EXPECT_EQ(ReadFile(mid).substr(0, 4), "MThd");
  // It still holds frame 40 against an inserted frame.
  EXPECT_EQ(InsertFrame(state.song, grid, pointer, 1), -1);
}

TEST_F(DocumentTest, ANonDocumentIsRefusedLeavingTheSongAsItWas) {
  Place(1, 3, gt, CatGuitar);
  state.song.SongTitle = "Mine";
  state.song.SavedTitle = "Mine";
  state.song.MapChanged = 1;
  slider.value = 150;
  int savedTempo = 140;
  HeldCaption caption;
  caption.caption = "Quavlet : mine.qvl";
  const std::string binary("\x00\x01\xFF\xFE random\r\n bytes \x80\x81\n\n", 22);
  for (const std::string& bytes : {binary, std::string("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\n# 2 0 x.mid\n", 29),
                                   std::string("just some text\nwith lines\n"), std::string("\r\n\r\n  \n")}) {
    const std::string name = dir + "/not a song #1.qvl";
    WriteFile(name, bytes);
    prompter.shown.clear();
    EXPECT_FALSE(OpenFile(name, state, savedTempo, caption));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "This is not a Quavlet song file.(" + name + ")");
    EXPECT_EQ(prompter.shown[0].style, kMbOk | kMbIconExclamation);
    EXPECT_EQ(caption.caption, "Quavlet : mine.qvl");
    EXPECT_EQ(state.song.CellPath[1][3], gt);
    EXPECT_EQ(state.song.SongTitle, "Mine");
    EXPECT_EQ(state.song.MapChanged, 1);
    EXPECT_EQ(slider.value, 150);
    EXPECT_EQ(savedTempo, 140);
  }
  // Japanese names it the same way.
  LoadJapaneseTexts(state.texts, NullCaptions(), NullMessageBar());
  prompter.shown.clear();
  EXPECT_FALSE(OpenFile(dir + "/not a song #1.qvl", state, savedTempo, caption));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "Quavlet のソングファイルではありません。(" + dir + "/not a song #1.qvl)");
  // An empty file and any file with a setting or an entry line still open.
  for (const std::string& bytes : {std::string(), std::string("\x01\x02\n  @ tempo 90\n"), std::string("\t# 2 0 x\n")}) {
    WriteFile(dir + "/ok.qvl", bytes);
    caption.caption.clear();
    EXPECT_TRUE(OpenFile(dir + "/ok.qvl", state, savedTempo, caption)) << bytes;
  }
}

TEST_F(DocumentTest, WindowsDocumentsAndHandWrittenOnes) {
  MakeDir(home + "/Phrases");
  WriteFile(home + "/Phrases/KBPIANO.MID", testing::ShortPhrase(3, 0));
  std::string title = platform::text::Utf8ToCp932("夏の歌");
  struct Case {
    std::string text;
    std::string title;
    std::vector<std::tuple<int, int, std::string>> cells;
  } cases[] = {
      {"@ title \"" + title + "\"\r\n#  4  32 PHRASES\\KBPIANO.MID\r\n", "夏の歌",
       {{3, 2, home + "/PHRASES/KBPIANO.MID"}}},
      {"@ title Two Words\n@ path " + data + "/\n#  2  96 gtclean.mid\n#  9  2560 drrock.mid\n"
       "#  0  0 kt_reset.mid\n#  12  64 gtclean.mid\n",
       "Two", {{1, 2, gt}}},
      {"@ tempo  100\r\nMThd\r\n#  2  0 data/gtclean.mid\r\n", "", {}},
      {"@ title \"" + std::string(200, 'x') + "\"\n", std::string(127, 'x'), {}},
  };
  for (const Case& c : cases) {
    std::string doc = dir + "/case.qvl";
    WriteFile(doc, c.text);
    int savedTempo = 0;
    HeldCaption caption;
    ASSERT_TRUE(OpenFile(doc, state, savedTempo, caption));
    EXPECT_EQ(state.song.SongTitle, c.title);
    int filled = 0;
    for (int row = 1; row <= RowDrums; ++row)
      for (int frame = 1; frame <= LastFrame; ++frame) filled += state.song.IsEmpty(row, frame) ? 0 : 1;
    EXPECT_EQ(filled, static_cast<int>(c.cells.size())) << c.text;
    for (const auto& [row, frame, path] : c.cells) EXPECT_EQ(state.song.CellPath[row][frame], path) << c.text;
    EXPECT_TRUE(prompter.shown.empty()) << prompter.shown.front().text;
  }
}

TEST_F(DocumentTest, UnreadableDocumentIsReported) {
  int savedTempo = 0;
  HeldCaption caption;
  EXPECT_FALSE(OpenFile(dir + "/none.qvl", state, savedTempo, caption));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:OpenFile");
  EXPECT_NE(prompter.shown[0].text.find("(" + dir + "/none.qvl) (53)"), std::string::npos);
  EXPECT_EQ(caption.caption, "");
}

// A disk that fills up: writes beyond `limit` bytes fail as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(DocumentTest, AFullDiskLeavesTheOldDocumentAndTheOldExport) {
  std::string doc = dir + "/song.qvl";
  std::string mid = dir + "/song.mid";
  const std::string old = "@ tempo  120\r\n#  2  0 data/gtclean.mid\r\n\r\n";
  WriteFile(doc, old);
  WriteFile(mid, "old midi");
  for (int frame = 1; frame <= LastFrame; ++frame) Place(1, frame, gt, CatGuitar);
  state.song.MapChanged = 1;
  int savedTempo = 120;
  HeldCaption caption;
  {
    FileSizeLimit limit(64);
    EXPECT_FALSE(SaveFile(doc, 0, state, savedTempo, caption));
    prompter.answers = {kIdYes};
    EXPECT_FALSE(ExportSMF(mid, state, libs.songWeld));
  }
  EXPECT_EQ(ReadFile(doc), old);
  EXPECT_EQ(ReadFile(mid), "old midi");
  EXPECT_EQ(state.song.MapChanged, 1);
  ASSERT_GE(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:SaveFile");
  EXPECT_NE(prompter.shown[0].text.find("(61)"), std::string::npos) << prompter.shown[0].text;
  EXPECT_EQ(prompter.shown.back().title.rfind("Quavlet:ExportSMF", 0), 0u);
  // Nothing is left beside them.
  for (const auto& e : platform::fs::ListDirectory(dir))
    EXPECT_TRUE(e.name == "song.qvl" || e.name == "song.mid" || e.name == "quavlet" || e.name == "windows")
        << e.name;
}

TEST_F(DocumentTest, AReadOnlyPlaceLeavesTheOldDocument) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  std::string locked = dir + "/locked";
  MakeDir(locked);
  std::string doc = locked + "/song.qvl";
  WriteFile(doc, "old");
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  int savedTempo = 120;
  HeldCaption caption;
  EXPECT_FALSE(SaveFile(doc, 0, state, savedTempo, caption));
  ::chmod(locked.c_str(), 0755);
  EXPECT_EQ(ReadFile(doc), "old");
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:SaveFile");
}

}  // namespace
}  // namespace composer::core
