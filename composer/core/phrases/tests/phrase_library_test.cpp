#include "composer/core/phrases/phrase_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "composer/core/phrases/midi_file_utils.h"
#include "composer/core/song/instruments.h"
#include "composer/core/testing/fake_palette.h"
#include "composer/core/testing/fake_views.h"
#include "composer/core/testing/temp_dir.h"

namespace composer::core {
namespace {

using testing::RecordingPrompter;
using testing::TempDirTest;

using testing::FakeMenu;
using testing::FakePalette;

std::string Be(uint32_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// A phrase file whose first program change is `program` on `channel`, or
// none when program < 0.
std::string PhraseBytes(int channel, int program) {
  std::string ev = std::string("\x00\xFF\x51\x03", 4) + Be(500000, 3);
  if (program >= 0) ev += std::string(1, '\x00') + static_cast<char>(0xC0 | channel) + static_cast<char>(program);
  ev += std::string("\x00\xFF\x2F\x00", 4);
  return "MThd" + Be(6, 4) + Be(0, 2) + Be(1, 2) + Be(480, 2) + "MTrk" + Be(static_cast<uint32_t>(ev.size()), 4) + ev;
}

TEST(ProgramCategoryTable, CoversEveryProgramAsListed) {
  struct Case { int program; int category; } cases[] = {
      {0, CatKeys}, {23, CatKeys}, {22, CatOthers}, {24, CatGuitar}, {33, CatGuitar}, {37, CatGuitar},
      {38, CatSynth}, {85, CatOthers}, {91, CatOthers}, {103, CatSynth}, {40, CatStrings}, {47, CatOthers},
      {55, CatStrings}, {110, CatStrings}, {56, CatWind}, {79, CatWind}, {111, CatWind}, {121, CatWind},
      {104, CatGuitar}, {120, CatGuitar}, {127, CatOthers}, {8, CatOthers},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramCategoryTable()[c.program], c.category) << c.program;
  for (int8_t c : ProgramCategoryTable()) {
    EXPECT_NE(c, CatDrums);
    EXPECT_NE(c, CatBass);
  }
}

TEST(CategoryOfProgramChange, ChannelDecidesDrumsAndBass) {
  struct Case { int value; int category; int instrument; } cases[] = {
      {9025, CatDrums, 1025}, {9060, CatDrums, 128}, {9000, CatDrums, 1000},
      {1000 + 60, CatBass, 60}, {33, CatGuitar, 33}, {4111, CatWind, 68},
      {-1, CatOthers, 128}, {2, CatKeys, 0},
  };
  for (const auto& c : cases) {
    int n = -5;
    EXPECT_EQ(CategoryOfProgramChange(c.value, n), c.category) << c.value;
    EXPECT_EQ(n, c.instrument) << c.value;
  }
}

class PhraseLibraryTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    settings.DataPath = dir + "/phrase";
    MakeDir(settings.DataPath);
    texts.MsgSetDataDir = "Please set Data Base Directory.";
    texts.MsgNoHeaderChunk = "No Header Chanck in SMF.";
  }
  Settings settings;
  Texts texts;
  RecordingPrompter prompter;
  ErrorReporter Reporter() { return ErrorReporter(texts, prompter); }
};

TEST_F(PhraseLibraryTest, ScanSortsFilesIntoCategoriesInLowerCase) {
  WriteFile(settings.DataPath + "/DRROCK1.MID", PhraseBytes(9, 16));
  WriteFile(settings.DataPath + "/bsfunk.mid", PhraseBytes(1, 33));
  WriteFile(settings.DataPath + "/gtclean.mid", PhraseBytes(2, 27));
  WriteFile(settings.DataPath + "/otnone.mid", PhraseBytes(3, -1));
  WriteFile(settings.DataPath + "/notes.txt", "not a phrase");
  WriteFile(settings.DataPath + "/.hidden.mid", PhraseBytes(2, 27));
  MakeDir(settings.DataPath + "/sub.mid");
  FakePalette palette;
  ScanPhraseFiles(settings, texts, prompter, Reporter(), palette, NullPlayDevice());
  ASSERT_EQ(palette.menus[CatDrums].Count(), 1);
  EXPECT_EQ(palette.menus[CatDrums].EntryText(0), "drRock1.mid");
  EXPECT_EQ(palette.menus[CatDrums].EntryData(0), 1016);
  EXPECT_EQ(palette.menus[CatBass].EntryData(0), 33);
  EXPECT_EQ(palette.menus[CatGuitar].EntryText(0), "gtClean.mid");
  EXPECT_EQ(palette.menus[CatOthers].EntryData(0), 128);
  int total = 0;
  for (auto& m : palette.menus) total += m.Count();
  EXPECT_EQ(total, 4);
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(PhraseLibraryTest, AnEntryNamesItsFileAsTheDiskSpellsIt) {
  // A database of the user's own, in a folder with capitals and blanks.
  settings.DataPath = dir + "/My Phrases #1";
  MakeDir(settings.DataPath);
  WriteFile(settings.DataPath + "/MyBass Line.MID", PhraseBytes(1, 33));
  WriteFile(settings.DataPath + "/gtclean.mid", PhraseBytes(2, 27));
  FakePalette palette;
  ScanPhraseFiles(settings, texts, prompter, Reporter(), palette, NullPlayDevice());
  ASSERT_EQ(palette.menus[CatBass].Count(), 1);
  EXPECT_EQ(palette.menus[CatBass].EntryText(0), "myBass line.mid");
  EXPECT_EQ(PhraseEntryPath(settings, palette.menus[CatBass].EntryText(0)), settings.DataPath + "/MyBass Line.MID");
  EXPECT_EQ(PhraseEntryPath(settings, "gtClean.mid"), settings.DataPath + "/gtclean.mid");
  // A name no longer on disk keeps the menu's spelling, in lower case.
  EXPECT_EQ(PhraseEntryPath(settings, "gtGone.mid"), settings.DataPath + "/gtgone.mid");
}

TEST_F(PhraseLibraryTest, SetPhraseSelectsEntryZeroOrShowsNone) {
  WriteFile(settings.DataPath + "/gtb.mid", PhraseBytes(2, 27));
  WriteFile(settings.DataPath + "/gta.mid", PhraseBytes(2, 25));
  FakePalette palette;
  PhraseLibrary library;
  library.SelectedPhrase[CatKeys] = "/old/kbold.mid";
  palette.menus[CatGuitar].onSelect = [&](int i) {
    library.SelectedPhrase[CatGuitar] = settings.DataPath + "/" + palette.menus[CatGuitar].EntryText(i);
  };
  SetPhrase(library, settings, texts, prompter, Reporter(), palette, NullPlayDevice());
  EXPECT_EQ(palette.menus[CatGuitar].selected, 0);
  EXPECT_EQ(library.SelectedPhrase[CatGuitar], settings.DataPath + "/gtA.mid");
  EXPECT_TRUE(library.SelectedPhrase[CatKeys].empty());
  EXPECT_EQ(palette.none.size(), 7u);
}

TEST_F(PhraseLibraryTest, MissingDirectoryIsReported) {
  settings.DataPath = dir + "/nowhere";
  FakePalette palette;
  PhraseLibrary library;
  library.SelectedPhrase[CatGuitar] = "/old/gtold.mid";
  SetPhrase(library, settings, texts, prompter, Reporter(), palette, NullPlayDevice());
  // No phrases to offer: every category shows "none", and the user is told why.
  EXPECT_EQ(palette.none.size(), 8u);
  EXPECT_TRUE(library.SelectedPhrase[CatGuitar].empty());
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:SetPhrase");
  EXPECT_NE(prompter.shown[0].text.find("Please set Data Base Directory.\n(" + settings.DataPath + ")"),
            std::string::npos);
  EXPECT_NE(prompter.shown[0].text.find("(76)"), std::string::npos);
}

TEST_F(PhraseLibraryTest, FileThatIsNoMidiJoinsOthersAfterItsMessage) {
  WriteFile(settings.DataPath + "/kbjunk.mid", "RIFF junk");
  FakePalette palette;
  ScanPhraseFiles(settings, texts, prompter, Reporter(), palette, NullPlayDevice());
  ASSERT_EQ(palette.menus[CatOthers].Count(), 1);
  EXPECT_EQ(palette.menus[CatOthers].EntryData(0), 128);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:GetProgChange");
  EXPECT_EQ(prompter.shown[0].text, "No Header Chanck in SMF.\n(" + settings.DataPath + "/kbjunk.mid)");
}

TEST(PhraseMenus, CopyAndSelect) {
  FakeMenu source, target;
  target.AddEntry("stale.mid", 1);
  EXPECT_EQ(CopyPhraseMenu(source, target), 0);
  EXPECT_EQ(target.Count(), 0);
  source.AddEntry("gtB.mid", 27);
  source.AddEntry("gtA.mid", 25);
  EXPECT_EQ(CopyPhraseMenu(source, target), 2);
  EXPECT_EQ(target.EntryText(1), "gtB.mid");
  EXPECT_EQ(target.EntryData(1), 27);
  SelectPhraseEntry(target, "/data/GTB.MID");
  EXPECT_EQ(target.selected, 1);
  SelectPhraseEntry(target, "/data/none.mid");
  EXPECT_EQ(target.selected, 1);
}

}  // namespace
}  // namespace composer::core
