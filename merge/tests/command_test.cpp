// The songweld command and the demo song.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "merge/tests/test_support.h"
#include "platform/fs/fs.h"
#include "platform/testing/shell.h"

namespace songweld {
namespace {

using testing::Entry;
using testing::Track;
using test::BinPath;
using test::RunCommand;
using test::SourceDir;
using test::TempDir;
using platform::testing::ShellQuote;

// Quoted because the command goes through a shell, where a blank in the build path would split it.
std::string Songweld() { return ShellQuote(BinPath("songweld")); }

TEST(Command, HelpAndUsage) {
  std::string out;
  EXPECT_EQ(RunCommand(Songweld() + " --help", &out), 0);
  EXPECT_NE(out.find("Usage: songweld SONGFILE"), std::string::npos);
  EXPECT_NE(out.find("relative to the song"), std::string::npos);
  // Wrong usage, with no argument or with two, exits with 2, which callers can tell from the 1 of
  // a failed merge.
  EXPECT_EQ(RunCommand(Songweld(), &out), 2);
  EXPECT_NE(out.find("Usage: songweld SONGFILE"), std::string::npos);
  EXPECT_EQ(RunCommand(Songweld() + " a b", &out), 2);
}

TEST(Command, FailurePrintsTheMessageAndExitsNonZero) {
  TempDir dir;
  std::string out;
  EXPECT_EQ(RunCommand(Songweld() + " " + ShellQuote(dir.PathOf("none.sng")), &out), 1);
  EXPECT_EQ(out, "songweld: File 'none.sng' Not Found. (-101)\n");
  // The song exists here but its phrase does not, so the message must name the phrase and not the
  // song.
  dir.Write("song.sng", "#1 0 gone.mid\n");
  EXPECT_EQ(RunCommand(Songweld() + " " + ShellQuote(dir.PathOf("song.sng")), &out), 1);
  EXPECT_EQ(out, "songweld: File 'gone.mid' Not Found. (-101)\n");
  EXPECT_EQ(RunCommand(Songweld() + " /no/such/folder/x.sng", &out), 1);
  EXPECT_EQ(out, "songweld: File '/no/such/folder/x.sng' Not Found. (-101)\n");
}

TEST(Command, APipeIsRefusedAtOnce) {
  // Nobody writes into the pipe: a program that opened it to read would
  // wait there for ever. The watchdog ends such a run (exit status 124).
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.PathOf("song.sng").c_str(), 0644), 0);
  std::string out;
  EXPECT_EQ(RunCommand("timeout 10 " + Songweld() + " " + ShellQuote(dir.PathOf("song.sng")), &out), 1);
  EXPECT_EQ(out, "songweld: File 'song.sng' Not Found. (-101)\n");
  // A phrase file that is a pipe is refused the same way.
  ASSERT_EQ(::mkfifo(dir.PathOf("bass.mid").c_str(), 0644), 0);
  dir.Write("other.sng", Entry(1, 0, "bass.mid"));
  EXPECT_EQ(RunCommand("timeout 10 " + Songweld() + " " + ShellQuote(dir.PathOf("other.sng")), &out), 1);
  EXPECT_EQ(out, "songweld: File 'bass.mid' Not Found. (-101)\n");
}

TEST(Command, RelativePhraseNamesAreTakenBesideTheSongFile) {
  TempDir dir;
  // On disk the names are lower case with a forward slash. The entry below spells them with
  // capitals and a backslash, so the lookup has to bridge both differences.
  dir.Write("songs/phrases/bass.mid", test::Phrase(Track().Event(0, {0x90, 40, 90}).EndOfTrack()));
  dir.Write("songs/my song.sng", "@tempo 90\n" + Entry(1, 0, "PHRASES\\Bass.mid"));
  std::string out;
  // Running from the root folder makes sure the phrase cannot be found through the working
  // directory.
  ASSERT_EQ(RunCommand("cd / && " + Songweld() + " " + ShellQuote(dir.PathOf("songs/my song.sng")), &out), 0) << out;
  EXPECT_EQ(out, "");
  Track expected;
  // 60,000,000 / 90 is 666,666.67 microseconds per quarter note, cut to 666666. The phrase's
  // status 0x90 becomes 0x91 through the entry's channel 1.
  test::TempoEvent(expected, 666666).Event(0, {0x91, 40, 90}).EndOfTrack();
  EXPECT_EQ(dir.Read("songs/my song.sng"), test::ExpectedSmf(480, expected));
}

TEST(Command, TheDemoPhrasesAreWhatTheGeneratorMakes) {
  TempDir dir;
  ASSERT_EQ(RunCommand(ShellQuote(BinPath("merge_fixtures")) + " demo " + ShellQuote(dir.path())), 0);
  auto made = platform::fs::ListDirectory(dir.path(), "*.mid");
  // Without this check, a generator that wrote nothing would pass, as the loop would have no files
  // to compare.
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
  // The merge writes its result over the song file, so it must not run on the source tree. The
  // trailing "/." copies the folder's contents rather than the folder itself.
  ASSERT_EQ(RunCommand("cp -r " + ShellQuote(SourceDir() + "/merge/demo/.") + " " + ShellQuote(dir.path())), 0);
  std::string out;
  ASSERT_EQ(RunCommand("cd " + ShellQuote(SourceDir()) + " && " + Songweld() + " " + ShellQuote(dir.PathOf("demo.sng")), &out), 0) << out;
  // midicsv reads it as a valid format 0 file with drums, bass on both
  // channels and the title.
  ASSERT_EQ(RunCommand("midicsv " + ShellQuote(dir.PathOf("demo.sng")), &out), 0) << out;
  // The last three fields are format 0, one track and 480 ticks per quarter note.
  EXPECT_NE(out.find("0, 0, Header, 0, 1, 480"), std::string::npos) << out.substr(0, 200);
  EXPECT_NE(out.find("Title_t, \"Quavlet Demo\""), std::string::npos);
  EXPECT_NE(out.find("Note_on_c, 9, 36"), std::string::npos);
  // The comma after the channel matters: without it, a note on channel 11 would satisfy the search
  // for channel 1.
  EXPECT_NE(out.find("Note_on_c, 1, "), std::string::npos);
  EXPECT_NE(out.find("Note_on_c, 11, "), std::string::npos);
  EXPECT_NE(out.find("System_exclusive"), std::string::npos);
  EXPECT_EQ(out.find("Time_signature"), std::string::npos);  // phrase meta events are dropped
  EXPECT_NE(out.find("End_track"), std::string::npos);
}

// A song file whose only phrase is `bass.mid` beside it.
std::string OnePhraseSong(const TempDir& dir, const std::string& name) {
  dir.Write("bass.mid", test::Phrase(Track().Event(0, {0x90, 40, 90}).EndOfTrack()));
  return dir.Write(name, Entry(1, 0, "bass.mid"));
}

TEST(Command, AStandardMidiFileIsRefusedAndKept) {
  TempDir dir;
  std::string song = OnePhraseSong(dir, "song.sng");
  std::string out;
  ASSERT_EQ(RunCommand(Songweld() + " " + ShellQuote(song), &out), 0) << out;
  // Kept to show that the refused second run leaves every byte in place.
  const std::string merged = dir.Read("song.sng");
  ASSERT_EQ(merged.substr(0, 4), "MThd");
  // Run again on its own result, it would become an empty song.
  EXPECT_EQ(RunCommand(Songweld() + " " + ShellQuote(song), &out), 1);
  EXPECT_EQ(out, "songweld: Song File 'song.sng' Invarid Form. (-104)\n");
  EXPECT_EQ(dir.Read("song.sng"), merged);
}

TEST(Command, TheResultReplacesTheSongFileWhereALinkPointsWithItsMode) {
  TempDir dir;
  OnePhraseSong(dir, "song.sng");
  // Set before the merge, so that the mode check at the end shows whether the replacement took
  // over the old file's permissions.
  ASSERT_EQ(::chmod(dir.PathOf("song.sng").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("song.sng", dir.PathOf("link.sng").c_str()), 0);
  std::string out;
  ASSERT_EQ(RunCommand(Songweld() + " " + ShellQuote(dir.PathOf("link.sng")), &out), 0) << out;
  struct stat st;
  // lstat looks at the link itself. With stat, a link overwritten by a regular file would go
  // unnoticed.
  ASSERT_EQ(::lstat(dir.PathOf("link.sng").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat(dir.PathOf("song.sng").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(dir.Read("song.sng").substr(0, 4), "MThd");
  // The folder must also hold no leftover temporary from the replacement.
  for (const auto& e : platform::fs::ListDirectory(dir.path()))
    EXPECT_FALSE(platform::fs::IsReplacementTemporary(e.name)) << e.name;
}

TEST(Command, MoreEntriesThanTheCountHoldsAreMemoryShort) {
  TempDir dir;
  OnePhraseSong(dir, "song.sng");
  struct Case {
    const char* name;
    std::string script;
  } cases[] = {
      {"40000.sng", [] {
         std::string s;
         // Each line is a valid entry for the same existing phrase, with steps running from 0 to
         // 63 over and over, so only the number of entries can cause the refusal.
         for (int i = 0; i < 40000; ++i) s += "#1 " + std::to_string(i % 64) + " bass.mid\n";
         return s;
       }()},
      // 50 MB of number signs: refused at the first entry too many.
      {"hashes.sng", std::string(50u << 20, '#')},
  };
  for (const Case& c : cases) {
    std::string song = dir.Write(c.name, c.script);
    std::string out;
    EXPECT_EQ(RunCommand(Songweld() + " " + ShellQuote(song), &out), 1) << c.name;
    EXPECT_EQ(out, "songweld: Memory Short. (-100)\n") << c.name;
    // A refused song must stay as it was, since the result would have gone into the same file.
    EXPECT_EQ(dir.Read(c.name), c.script) << c.name;
  }
  // Nothing beyond the file itself and a little working memory was held
  // (the merge of each entry would take far more).
  struct rusage usage;
  // For children, ru_maxrss is the largest peak of any single child waited for so far, not a sum.
  // Commands run by earlier tests in the same process count too. Linux gives it in kilobytes, so
  // the limit is 400 MB.
  ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
  EXPECT_LT(usage.ru_maxrss, 400L * 1024) << "kilobytes";
}

// A song file of many entries naming one long phrase (by several names)
// asks for an output far past what a merge may have: it is memory short,
// and the phrase is read once, so the command never holds more than the
// phrase and a little working memory, where a copy and a decoding per
// entry would take half a gigabyte (and thousands of entries, as many).
TEST(Command, ManyEntriesOfOneLongPhraseAreMemoryShortWithoutTakingMemory) {
  TempDir dir;
  constexpr std::size_t kPhraseBytes = 2400000;
  const std::string phrase = dir.Write("long.mid", test::PhraseOfSize(kPhraseBytes));
  ASSERT_EQ(::symlink(phrase.c_str(), dir.PathOf("link.mid").c_str()), 0);
  const std::string names[] = {"long.mid", "LONG.MID", "./long.mid", "link.mid"};
  std::string script;
  for (int i = 0; i < 40; ++i) script += Entry(i % 16, i % 64, names[i % 4]);
  const std::string song = dir.Write("song.sng", script);
  // The command alone, its own peak (not that of every child so far).
  const std::string errors = dir.PathOf("errors.txt");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::freopen(errors.c_str(), "w", stderr);
    const std::string command = BinPath("songweld");
    ::execl(command.c_str(), command.c_str(), song.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage;
  ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(dir.Read("errors.txt"), "songweld: Memory Short. (-100)\n");
  EXPECT_EQ(dir.Read("song.sng"), script);
  EXPECT_LT(usage.ru_maxrss, static_cast<long>((4 * kPhraseBytes + (64u << 20)) / 1024)) << "kilobytes";
}

}  // namespace
}  // namespace songweld
