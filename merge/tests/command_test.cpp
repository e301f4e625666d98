// The songweld command and the demo song.
#include <string>

#include <gtest/gtest.h>

#include "merge/tests/test_support.h"
#include "platform/fs/fs.h"

namespace songweld {
namespace {

using testing::Entry;
using testing::Track;
using test::BinPath;
using test::RunCommand;
using test::SourceDir;
using test::TempDir;

std::string Songweld() { return BinPath("songweld"); }

TEST(Command, HelpAndUsage) {
  std::string out;
  EXPECT_EQ(RunCommand(Songweld() + " --help", &out), 0);
  EXPECT_NE(out.find("Usage: songweld SONGFILE"), std::string::npos);
  EXPECT_NE(out.find("relative to the song"), std::string::npos);
  EXPECT_EQ(RunCommand(Songweld(), &out), 2);
  EXPECT_NE(out.find("Usage: songweld SONGFILE"), std::string::npos);
  EXPECT_EQ(RunCommand(Songweld() + " a b", &out), 2);
}

TEST(Command, FailurePrintsTheMessageAndExitsNonZero) {
  TempDir dir;
  std::string out;
  EXPECT_EQ(RunCommand(Songweld() + " " + dir.PathOf("none.sng"), &out), 1);
  EXPECT_EQ(out, "songweld: File 'none.sng' Not Found. (-101)\n");
  dir.Write("song.sng", "#1 0 gone.mid\n");
  EXPECT_EQ(RunCommand(Songweld() + " " + dir.PathOf("song.sng"), &out), 1);
  EXPECT_EQ(out, "songweld: File 'gone.mid' Not Found. (-101)\n");
  EXPECT_EQ(RunCommand(Songweld() + " /no/such/folder/x.sng", &out), 1);
  EXPECT_EQ(out, "songweld: File '/no/such/folder/x.sng' Not Found. (-101)\n");
}

TEST(Command, RelativePhraseNamesAreTakenBesideTheSongFile) {
  TempDir dir;
  dir.Write("songs/phrases/bass.mid", test::Phrase(Track().Event(0, {0x90, 40, 90}).EndOfTrack()));
  dir.Write("songs/my song.sng", "@tempo 90\n" + Entry(1, 0, "PHRASES\\Bass.mid"));
  std::string out;
  ASSERT_EQ(RunCommand("cd / && " + Songweld() + " '" + dir.PathOf("songs/my song.sng") + "'", &out), 0) << out;
  EXPECT_EQ(out, "");
  Track expected;
  test::TempoEvent(expected, 666666).Event(0, {0x91, 40, 90}).EndOfTrack();
  EXPECT_EQ(dir.Read("songs/my song.sng"), test::ExpectedSmf(480, expected));
}

TEST(Command, TheDemoPhrasesAreWhatTheGeneratorMakes) {
  TempDir dir;
  ASSERT_EQ(RunCommand(BinPath("merge_fixtures") + " demo " + dir.path()), 0);
  auto made = platform::fs::ListDirectory(dir.path(), "*.mid");
  ASSERT_FALSE(made.empty());
  for (const auto& entry : made) {
    std::string committed;
    ASSERT_TRUE(platform::fs::ReadFile(SourceDir() + "/merge/demo/" + entry.name, committed)) << entry.name;
    EXPECT_EQ(dir.Read(entry.name), committed) << entry.name << " is out of date: run merge_fixtures demo merge/demo";
  }
}

TEST(Command, TheDemoSongMergesFromACopy) {
  // As the start script does: copy the demo folder away, merge it there.
  TempDir dir;
  ASSERT_EQ(RunCommand("cp -r '" + SourceDir() + "/merge/demo/.' " + dir.path()), 0);
  std::string out;
  ASSERT_EQ(RunCommand("cd '" + SourceDir() + "' && " + Songweld() + " " + dir.PathOf("demo.sng"), &out), 0) << out;
  // midicsv reads it as a valid format 0 file with drums, bass on both
  // channels and the title.
  ASSERT_EQ(RunCommand("midicsv " + dir.PathOf("demo.sng"), &out), 0) << out;
  EXPECT_NE(out.find("0, 0, Header, 0, 1, 480"), std::string::npos) << out.substr(0, 200);
  EXPECT_NE(out.find("Title_t, \"Quavlet Demo\""), std::string::npos);
  EXPECT_NE(out.find("Note_on_c, 9, 36"), std::string::npos);
  EXPECT_NE(out.find("Note_on_c, 1, "), std::string::npos);
  EXPECT_NE(out.find("Note_on_c, 11, "), std::string::npos);
  EXPECT_NE(out.find("System_exclusive"), std::string::npos);
  EXPECT_EQ(out.find("Time_signature"), std::string::npos);  // phrase meta events are dropped
  EXPECT_NE(out.find("End_track"), std::string::npos);
}

}  // namespace
}  // namespace songweld
