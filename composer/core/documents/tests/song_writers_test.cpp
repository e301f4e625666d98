#include "composer/core/documents/song_writers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "composer/core/playback/repeat_passes.h"
#include "composer/core/testing/fake_views.h"

namespace composer::core {
namespace {

using testing::RecordingPrompter;

class SongWritersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.HomePath = "/home/q/quavlet";
    settings.ModuleInit = "/home/q/quavlet/kt_reset.mid";
    settings.TPQN = 480;
    texts.TxtFrame = "Frame";
    texts.TxtTrack = "Track";
  }
  void Put(int row, int frame, const std::string& path) { song.CellPath[row][frame] = path; }
  ErrorReporter Reporter() { return ErrorReporter(texts, prompter); }
  Settings settings;
  Texts texts;
  Song song;
  RecordingPrompter prompter;
};

TEST_F(SongWritersTest, ExportShiftsEvenFramesAndStartsWithTheResetFile) {
  song.SongTitle = "My Song";
  Put(1, 2, "/home/q/quavlet/data/gta.mid");
  Put(RowDrums, 2, "/home/q/quavlet/data/dra.mid");
  Put(RowBass, 1, "/other/bsa.mid");
  std::string out;
  EXPECT_EQ(SaveSong(out, kSaveExport, song, settings, 90, Reporter()), 1);
  EXPECT_EQ(out,
            "@ title \"My Song\"\r\n"
            "@ tempo  90\r\n"
            "@ tpqn  480\r\n"
            "# 0 0 \"/home/q/quavlet/kt_reset.mid\"\r\n"
            "#  1  0 \"/other/bsa.mid\"\r\n"
            "#  9  64 \"/home/q/quavlet/data/dra.mid\"\r\n"
            "#  12  64 \"/home/q/quavlet/data/gta.mid\"\r\n"
            "\r\n");
  EXPECT_EQ(song.SavedTitle, "My Song");
}

// The song's text alone leaves the saved title; SaveSong writes the same
// text and marks the title saved, in both modes, also when the title was
// emptied.
TEST_F(SongWritersTest, SongTextLeavesTheSavedTitleThatSaveSongSets) {
  Put(1, 2, "/home/q/quavlet/data/gta.mid");
  for (int mode : {kSaveDocument, kSaveExport})
    for (const char* title : {"New Name", ""}) {
      SCOPED_TRACE(std::to_string(mode) + title);
      song.SongTitle = title;
      song.SavedTitle = "Old Name";
      std::string text, saved;
      EXPECT_EQ(SongText(text, mode, song, settings, 100, Reporter()), 1);
      EXPECT_EQ(song.SavedTitle, "Old Name");
      EXPECT_EQ(SaveSong(saved, mode, song, settings, 100, Reporter()), 1);
      EXPECT_EQ(saved, text);
      EXPECT_EQ(song.SavedTitle, title);
    }
}

TEST_F(SongWritersTest, DocumentKeepsChannelsAndStoresPathsBelowHomeRelative) {
  Put(1, 2, "/home/q/quavlet/data/gta.mid");
  Put(RowDrums, 2, "/home/q/quavlet/data/dra.mid");
  Put(2, 3, "/elsewhere/home/q/quavlet/x/syb.mid");
  Put(3, 3, "/home/q/quavletx/kbc.mid");
  std::string out;
  EXPECT_EQ(SaveSong(out, kSaveDocument, song, settings, 120, Reporter()), 1);
  EXPECT_EQ(out,
            "@ tempo  120\r\n"
            "@ tpqn  480\r\n"
            "#  9  64 \"data/dra.mid\"\r\n"
            "#  2  64 \"data/gta.mid\"\r\n"
            "#  4  128 \"/home/q/quavletx/kbc.mid\"\r\n"
            "#  3  128 \"/elsewhere/home/q/quavlet/x/syb.mid\"\r\n"
            "\r\n");
}

TEST_F(SongWritersTest, EmptySongWritesSettingsOnlyAndReturnsMinusOne) {
  std::string out;
  settings.ModuleInit.clear();
  EXPECT_EQ(SaveSong(out, kSaveExport, song, settings, 120, Reporter()), -1);
  EXPECT_EQ(out, "@ tempo  120\r\n@ tpqn  480\r\n\r\n");
}

TEST_F(SongWritersTest, FrameRangeTrackAndFrameWriters) {
  for (int frame : {3, 4, 39, 40}) {
    Put(1, frame, "/p/t1f" + std::to_string(frame) + ".mid");
    Put(RowDrums, frame, "/p/drf" + std::to_string(frame) + ".mid");
  }
  struct Case {
    const char* name;
    std::function<int(std::string&)> write;
    const char* expected;
  } cases[] = {
      {"frames 3-3", [&](std::string& o) { return SaveFrames(o, 3, 3, song, settings, 100, texts, Reporter()); },
       "@ tempo  100\r\n@ tpqn  480\r\n# 0 0 \"/home/q/quavlet/kt_reset.mid\"\r\n"
       "#  9  0 \"/p/drf3.mid\"\r\n#  2  0 \"/p/t1f3.mid\"\r\n\r\n"},
      {"frames 4-4", [&](std::string& o) { return SaveFrames(o, 4, 4, song, settings, 100, texts, Reporter()); },
       "@ tempo  100\r\n@ tpqn  480\r\n# 0 0 \"/home/q/quavlet/kt_reset.mid\"\r\n"
       "#  9  0 \"/p/drf4.mid\"\r\n#  12  0 \"/p/t1f4.mid\"\r\n\r\n"},
      {"frames 39-50", [&](std::string& o) { return SaveFrames(o, 39, 50, song, settings, 100, texts, Reporter()); },
       "@ tempo  100\r\n@ tpqn  480\r\n# 0 0 \"/home/q/quavlet/kt_reset.mid\"\r\n"
       "#  9  0 \"/p/drf39.mid\"\r\n#  2  0 \"/p/t1f39.mid\"\r\n#  9  64 \"/p/drf40.mid\"\r\n#  12  64 \"/p/t1f40.mid\"\r\n\r\n"},
      {"track 1 from 39", [&](std::string& o) { return SaveTrack(o, 1, 39, song, settings, 100, texts, Reporter()); },
       "@ tempo  100\r\n@ tpqn  480\r\n#  2  0 \"/p/t1f39.mid\"\r\n#  12  64 \"/p/t1f40.mid\"\r\n\r\n"},
      {"frame 4", [&](std::string& o) { return SaveFrame(o, 4, song, settings, 100, texts, Reporter()); },
       "@ tempo  100\r\n@ tpqn  480\r\n#  9 0 \"/p/drf4.mid\"\r\n#  2 0 \"/p/t1f4.mid\"\r\n\r\n"},
      {"empty frame", [&](std::string& o) { return SaveFrame(o, 5, song, settings, 100, texts, Reporter()); },
       "@ tempo  100\r\n@ tpqn  480\r\n\r\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    int result = c.write(out);
    EXPECT_EQ(out, c.expected) << c.name;
    EXPECT_EQ(result, std::string(c.expected).find("/p/") == std::string::npos ? -1 : 1) << c.name;
  }
  // Without a reset file, no reset line.
  settings.ModuleInit.clear();
  std::string out;
  SaveFrames(out, 3, 3, song, settings, 100, texts, Reporter());
  EXPECT_EQ(out.find("# 0 0"), std::string::npos);
}

// Passes of a range of frames follow one another step for step; the shift
// alternates across each seam, so a range of odd length moves its first
// frame in the second pass. One pass of the whole map is the export.
TEST_F(SongWritersTest, PassesOfFramesFollowOnAndKeepTheShiftAlternating) {
  song.SongTitle = "Loop";
  Put(1, 2, "/p/t1f2.mid");
  Put(RowDrums, 3, "/p/drf3.mid");
  Put(RowBass, 4, "/p/bsf4.mid");
  Put(2, 5, "/p/t2f5.mid");
  const std::string head = "@ title \"Loop\"\r\n@ tempo  130\r\n@ tpqn  480\r\n# 0 0 \"/home/q/quavlet/kt_reset.mid\"\r\n";
  struct Case {
    int first, last, passes;
    const char* entries;
  } cases[] = {
      // Odd length: 2 3 4 | 2 3 4, places 2 3 4 5 6 7.
      {2, 4, 2,
       "#  12  0 \"/p/t1f2.mid\"\r\n#  9  64 \"/p/drf3.mid\"\r\n#  11  128 \"/p/bsf4.mid\"\r\n"
       "#  2  192 \"/p/t1f2.mid\"\r\n#  9  256 \"/p/drf3.mid\"\r\n#  1  320 \"/p/bsf4.mid\"\r\n"},
      // Even length: every pass as the first.
      {4, 5, 3,
       "#  11  0 \"/p/bsf4.mid\"\r\n#  3  64 \"/p/t2f5.mid\"\r\n#  11  128 \"/p/bsf4.mid\"\r\n"
       "#  3  192 \"/p/t2f5.mid\"\r\n#  11  256 \"/p/bsf4.mid\"\r\n#  3  320 \"/p/t2f5.mid\"\r\n"},
      // Only frames first to last; a last frame past 40 stops at 40.
      {5, 50, 1, "#  3  0 \"/p/t2f5.mid\"\r\n"},
      {3, 3, 1, "#  9  0 \"/p/drf3.mid\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last) + " x" + std::to_string(c.passes));
    std::string out;
    EXPECT_EQ(SongPassesText(out, c.first, c.last, c.passes, song, settings, 130, Reporter()), 1);
    EXPECT_EQ(out, head + c.entries + "\r\n");
  }
  std::string whole, exported;
  SongPassesText(whole, 1, LastFrame, 1, song, settings, 130, Reporter());
  SongText(exported, kSaveExport, song, settings, 130, Reporter());
  EXPECT_EQ(whole, exported);
  // Frames without phrases: the head alone, and nothing written counts -1.
  std::string none;
  EXPECT_EQ(SongPassesText(none, 6, 9, 4, song, settings, 130, Reporter()), -1);
  EXPECT_EQ(none, head + "\r\n");
}

TEST_F(SongWritersTest, TitlesAndNamesAreQuotedWhateverTheyHold) {
  song.SongTitle = "Live @ Joe's #2 & \"more\" \xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91";
  settings.HomePath = "/home/q/My Music #1";
  settings.ModuleInit = "/home/q/My Music #1/kt_reset.mid";
  Put(1, 1, "/home/q/My Music #1/data @ home/gt funky.mid");
  Put(RowDrums, 2, "/x/it's; a & b/\xE6\xAD\x8C.mid");
  const std::string title = "@ title \"Live @ Joe's #2 & \xEF\xBC\x82more\xEF\xBC\x82 \xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91\"\r\n";
  std::string exported;
  EXPECT_EQ(SaveSong(exported, kSaveExport, song, settings, 120, Reporter()), 1);
  EXPECT_EQ(exported, title + "@ tempo  120\r\n@ tpqn  480\r\n"
                      "# 0 0 \"/home/q/My Music #1/kt_reset.mid\"\r\n"
                      "#  2  0 \"/home/q/My Music #1/data @ home/gt funky.mid\"\r\n"
                      "#  9  64 \"/x/it's; a & b/\xE6\xAD\x8C.mid\"\r\n\r\n");
  std::string document;
  EXPECT_EQ(SaveSong(document, kSaveDocument, song, settings, 120, Reporter()), 1);
  EXPECT_EQ(document, title + "@ tempo  120\r\n@ tpqn  480\r\n"
                      "#  2  0 \"data @ home/gt funky.mid\"\r\n"
                      "#  9  64 \"/x/it's; a & b/\xE6\xAD\x8C.mid\"\r\n\r\n");
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(TitleFromSongFile("a \xEF\xBC\x82" "b\xEF\xBC\x82"), "a \"b\"");
  EXPECT_EQ(QuotedTitle("two\r\nlines"), "\"two  lines\"");
}

TEST_F(SongWritersTest, ANameNoSongFileCanHoldIsReportedAndNothingIsWritten) {
  // Every writer, whether the bad name is a cell's or the reset file's:
  // the message names the file, and the writer leaves no song file behind.
  struct Case {
    const char* bad;
    bool reset;
  } names[] = {{"/p/say \"hi\".mid", false}, {"/p/cr\r.mid", false}, {"/p/lf\n.mid", false},
               {"/home/q/\"reset\".mid", true}};
  for (const Case& n : names) {
    Song bad;
    Settings s = settings;
    if (n.reset) s.ModuleInit = n.bad;
    bad.CellPath[1][3] = n.reset ? "/p/good.mid" : n.bad;
    struct Writer {
      const char* procedure;
      std::function<int(std::string&)> write;
      bool writesReset;
    } writers[] = {
        {"SaveSong", [&](std::string& o) { return SaveSong(o, kSaveExport, bad, s, 120, Reporter()); }, true},
        {"SaveSong", [&](std::string& o) { return SaveSong(o, kSaveDocument, bad, s, 120, Reporter()); }, false},
        {"SaveFrame", [&](std::string& o) { return SaveFrame(o, 3, bad, s, 120, texts, Reporter()); }, false},
        {"SaveFrames", [&](std::string& o) { return SaveFrames(o, 1, 40, bad, s, 120, texts, Reporter()); }, true},
        {"SaveTrack", [&](std::string& o) { return SaveTrack(o, 1, 1, bad, s, 120, texts, Reporter()); }, false},
    };
    for (const Writer& w : writers) {
      if (n.reset && !w.writesReset) continue;
      prompter.shown.clear();
      std::string out = "kept";
      EXPECT_EQ(w.write(out), -1) << w.procedure << " " << n.bad;
      EXPECT_EQ(out, "kept") << w.procedure << " " << n.bad;
      ASSERT_EQ(prompter.shown.size(), 1u) << w.procedure << " " << n.bad;
      EXPECT_EQ(prompter.shown[0].title, std::string("Quavlet:") + w.procedure);
      const std::string bad(n.bad);
      EXPECT_NE(prompter.shown[0].text.find("(" + bad + ") (52)"), std::string::npos)
          << prompter.shown[0].text;
    }
  }
}

TEST(ShiftedChannel, FiveTracksMoveInEvenFrames) {
  const int odd[] = {0, 2, 3, 4, 5, 1, 9};
  const int even[] = {0, 12, 13, 14, 15, 11, 9};
  for (int row = 1; row <= RowDrums; ++row) {
    EXPECT_EQ(ShiftedChannel(row, 1), odd[row]);
    EXPECT_EQ(ShiftedChannel(row, 40), even[row]);
  }
}

TEST(DocumentPath, OnlyPathsBelowHomeAreShortened) {
  struct Case { const char* path; const char* home; const char* stored; } cases[] = {
      {"/home/q/data/a.mid", "/home/q", "data/a.mid"},
      {"/home/q/data/a.mid", "/home/q/", "data/a.mid"},
      {"/home/qq/a.mid", "/home/q", "/home/qq/a.mid"},
      {"/x/home/q/a.mid", "/home/q", "/x/home/q/a.mid"},
      {"/a.mid", "/", "a.mid"},
      {"/home/q", "/home/q", "/home/q"},
  };
  for (const auto& c : cases) EXPECT_EQ(DocumentPath(c.path, c.home), c.stored) << c.path;
}

}  // namespace
}  // namespace composer::core

namespace composer::core {
namespace {

class RepeatWriterTest : public SongWritersTest {};

TEST_F(RepeatWriterTest, PassesFollowOnOneTimeLineAndChannelsAlternateAcrossSeams) {
  // A range of three frames (odd length) played from its middle frame:
  // frames 4 5 | 3 4 5 | 3 4 5 at steps 0, 64, ... ; the parity runs on
  // along the time line, so the first frame after each seam never takes
  // the channels of the frame before it.
  Put(1, 3, "/p/gt3.mid");
  Put(1, 4, "/p/gt4.mid");
  Put(RowDrums, 5, "/p/dr5.mid");
  Put(1, 5, "/p/gt5.mid");
  RepeatPasses passes;
  passes.StartFrame = 4;
  passes.First = 3;
  passes.Last = 5;
  passes.Passes = 3;
  std::string out;
  EXPECT_EQ(SaveRepeatedFrames(out, passes, song, settings, 100, texts, Reporter()), 1);
  EXPECT_EQ(out,
            "@ tempo  100\r\n"
            "@ tpqn  480\r\n"
            "# 0 0 \"/home/q/quavlet/kt_reset.mid\"\r\n"
            "#  12  0 \"/p/gt4.mid\"\r\n"
            "#  9  64 \"/p/dr5.mid\"\r\n"
            "#  2  64 \"/p/gt5.mid\"\r\n"
            "#  12  128 \"/p/gt3.mid\"\r\n"
            "#  2  192 \"/p/gt4.mid\"\r\n"
            "#  9  256 \"/p/dr5.mid\"\r\n"
            "#  12  256 \"/p/gt5.mid\"\r\n"
            "#  2  320 \"/p/gt3.mid\"\r\n"
            "#  12  384 \"/p/gt4.mid\"\r\n"
            "#  9  448 \"/p/dr5.mid\"\r\n"
            "#  2  448 \"/p/gt5.mid\"\r\n"
            "\r\n");
  EXPECT_EQ(passes.FirstPassSteps(), 128);
  EXPECT_EQ(passes.PassSteps(), 192);
  EXPECT_EQ(passes.TotalSteps(), 128 + 2 * 192);
}

TEST_F(RepeatWriterTest, ATracksPassesHoldThatTrackAloneWithoutTheResetFile) {
  Put(1, 3, "/p/gt3.mid");
  Put(2, 3, "/p/kb3.mid");
  Put(2, 4, "/p/kb4.mid");
  RepeatPasses passes;
  passes.StartFrame = 3;
  passes.First = 3;
  passes.Last = 4;
  passes.Passes = 2;
  passes.Row = 2;
  std::string out;
  EXPECT_EQ(SaveRepeatedFrames(out, passes, song, settings, 100, texts, Reporter()), 1);
  EXPECT_EQ(out,
            "@ tempo  100\r\n"
            "@ tpqn  480\r\n"
            "#  3  0 \"/p/kb3.mid\"\r\n"
            "#  13  64 \"/p/kb4.mid\"\r\n"
            "#  3  128 \"/p/kb3.mid\"\r\n"
            "#  13  192 \"/p/kb4.mid\"\r\n"
            "\r\n");
}

TEST_F(RepeatWriterTest, AnEmptyRunWritesNothingToMerge) {
  RepeatPasses passes{3, 3, 5, 2};
  std::string out;
  EXPECT_EQ(SaveRepeatedFrames(out, passes, song, settings, 100, texts, Reporter()), -1);
}

}  // namespace
}  // namespace composer::core
