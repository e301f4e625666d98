// Every result code and its message, through the built libsongweld.so.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "merge/core/current_file.h"
#include "merge/core/result_message.h"
#include "merge/tests/test_support.h"
#include "platform/fs/fs.h"

namespace songweld {
namespace {

using testing::Bytes;
using testing::Entry;
using testing::Track;
using test::Phrase;
using test::SharedSongWeld;
using test::TempDir;
using test::Weld;
using test::WeldResult;

// Calls the entry point of the built library, so these tests cover the exported function as well
// as the merge behind it.
WeldResult WeldShared(const std::string& song) { return Weld(song, SharedSongWeld()); }

std::string GoodPhrase() { return Phrase(Track().Event(0, {0x90, 60, 100}).EndOfTrack()); }

// The merged MIDI data replaces the song file under the same name, which is why the output is read
// back from song.sng. The message buffer is written for failures, not for success.
TEST(Result, SuccessLeavesTheBufferUntouched) {
  TempDir dir;
  dir.Write("p.mid", GoodPhrase());
  std::string song = dir.Write("song.sng", Entry(9, 0, dir.PathOf("p.mid")));
  WeldResult r = WeldShared(song);
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.bufferUntouched);
  std::string out = dir.Read("song.sng");
  // Format 0, one track, and a division of 0x01E0, which is 480.
  EXPECT_EQ(out.substr(0, 14), Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}));
}

TEST(Result, MissingSongFile) {
  TempDir dir;
  WeldResult r = WeldShared(dir.PathOf("none.sng"));
  EXPECT_EQ(r.code, -101);
  EXPECT_EQ(r.message, "File '" + dir.PathOf("none.sng") + "' Not Found.");
}

TEST(Result, MissingPhraseNamesThePhraseAndKeepsTheSongFile) {
  TempDir dir;
  dir.Write("a.mid", GoodPhrase());
  // The first phrase exists, so the message has to name the entry that failed and not the first
  // one. The song file must survive, because it is also the output and would otherwise be lost.
  const std::string text = Entry(1, 0, dir.PathOf("a.mid")) + Entry(2, 0, dir.PathOf("gone.mid"));
  std::string song = dir.Write("song.sng", text);
  WeldResult r = WeldShared(song);
  EXPECT_EQ(r.code, -101);
  EXPECT_EQ(r.message, "File '" + dir.PathOf("gone.mid") + "' Not Found.");
  EXPECT_EQ(dir.Read("song.sng"), text);
}

TEST(Result, FoldersAndDevicesAreNotPhraseFiles) {
  TempDir dir;
  dir.Write("sub/x", "");
  // A folder can't be read as data and /dev/zero has no end, so both must be turned down before
  // any reading starts.
  for (std::string name : {dir.PathOf("sub"), std::string("/dev/zero")}) {
    std::string song = dir.Write("song.sng", Entry(1, 0, name));
    WeldResult r = WeldShared(song);
    EXPECT_EQ(r.code, -101) << name;
    EXPECT_EQ(r.message, "File '" + name + "' Not Found.");
  }
  // A pipe would never end: it is refused, not waited on.
  ASSERT_EQ(::mkfifo(dir.PathOf("fifo").c_str(), 0600), 0);
  std::string song = dir.Write("song.sng", Entry(1, 0, dir.PathOf("fifo")));
  EXPECT_EQ(WeldShared(song).code, -101);
}

TEST(Result, SongFileNameLongerThanAPathIsNotOpened) {
  TempDir dir;
  // Deeper than any path the file system takes: refused before anything is
  // opened or written (cut to its field it would name another file).
  std::string song = dir.path() + "/" + std::string(200, 'd') + "/" + std::string(4096, 'n');
  WeldResult r = WeldShared(song);
  EXPECT_EQ(r.code, -101);
  // Only the first byte past the longest path is read; the message quotes
  // the end of what was read.
  EXPECT_EQ(r.message, "File '..." + std::string(60, 'n') + "' Not Found.");
}

TEST(Result, LongPathsNameTheirFiles) {
  // Under a deep directory the song file's name and the phrases' full paths
  // run far past the 63 and 127 characters of the original fields.
  TempDir dir;
  std::string deep = dir.path();
  for (int i = 0; i < 6; ++i) {
    deep += '/';
    deep.append(40, static_cast<char>('a' + i));
    ASSERT_EQ(::mkdir(deep.c_str(), 0755), 0);
  }
  std::string phrase = deep + "/drrock1.mid";
  ASSERT_GT(phrase.size(), 200u);
  {
    std::ofstream out(phrase, std::ios::binary);
    out << std::string("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\x08\0\x99\x24\x64\0\xFF\x2F\0", 30);
  }
  std::string songName = deep + "/" + std::string(100, 's') + ".sng";
  {
    std::ofstream out(songName, std::ios::binary);
    out << "@tempo 100\n# 9 0 " << phrase << "\n";
  }
  WeldResult r = WeldShared(songName);
  EXPECT_EQ(r.code, 0) << r.message;
  std::ifstream in(songName, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "MThd");
}

// The song has no phrases, so the failure can come just from opening the output. The directory is
// opened to other users first, since the child may give up root and must still reach the file. It
// drops the group before the user, because after setuid it would no longer have the right to. Exit
// code 3 means the drop failed, 1 a wrong result.
TEST(Result, OutputThatCannotBeCreated) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  std::string song = dir.Write("song.sng", "@tempo 100");
  ::chmod(song.c_str(), 0444);
  // Fetched before the child starts, so that loading the library does not depend on the rights of
  // the lesser user.
  auto entry = SharedSongWeld();
  ASSERT_NE(entry, nullptr);
  // Root may write any file; the check runs as an ordinary user then.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        WeldResult r = Weld(song, entry);
        ::_exit(r.code == -101 && r.message == "File '" + song + "' Not Found." ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The refused open must not have emptied the file.
  EXPECT_EQ(dir.Read("song.sng"), "@tempo 100");
}

TEST(Result, FileThatCannotBeReadWhole) {
  // sysfs files claim a length they do not deliver.
  std::string file;
  for (const char* candidate : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/devices/system/cpu/online",
                                "/sys/kernel/uevent_seqnum"}) {
    std::string bytes;
    auto size = platform::fs::FileSize(candidate);
    // A candidate counts when it states a length above zero, can be opened and read, and still
    // yields fewer bytes. That is the case between "Not Found" and a good read.
    if (size && *size > 0 && platform::fs::ReadFile(candidate, bytes) && bytes.size() < *size) {
      file = candidate;
      break;
    }
  }
  // Which of these files exist depends on the kernel and the container, so finding none is no
  // failure.
  if (file.empty()) GTEST_SKIP() << "no file here reads shorter than its length";
  TempDir dir;
  std::string song = dir.Write("song.sng", Entry(1, 0, file));
  WeldResult r = WeldShared(song);
  EXPECT_EQ(r.code, -102);
  EXPECT_EQ(r.message, "File '" + file + "' Can't Read.");
}

// Files this process writes stop growing at `bytes`; writing past that fails.
void LimitFileSize(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  // Going over the limit raises SIGXFSZ, which ends the process by default; with the signal
  // ignored, the write returns an error that the code can report. The hard limit drops too and an
  // ordinary process can't raise it again, so call this in a child process.
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

TEST(Result, OutputWrittenShort) {
  TempDir dir;
  // Written before the limit is set, in the parent. The output needs at least 14 bytes of header
  // and 8 of track header, so 16 bytes let it be created but not completed.
  std::string song = dir.Write("song.sng", "@title \"A title long enough to pass the limit\"");
  auto entry = SharedSongWeld();
  ASSERT_NE(entry, nullptr);
  EXPECT_EXIT(
      {
        LimitFileSize(16);
        WeldResult r = Weld(song, entry);
        ::_exit(r.code == -103 && r.message == "File '" + song + "' Can't Write." ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Result, MemoryShortForABlockPastTheLimit) {
  TempDir dir;
  std::string big = dir.PathOf("big.mid");
  int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // 2147483648 bytes is one more than a signed 32-bit size can hold.
  ASSERT_EQ(::ftruncate(fd, off_t{1} << 31), 0);  // sparse: takes no room
  ::close(fd);
  std::string song = dir.Write("song.sng", Entry(1, 0, big));
  WeldResult r = WeldShared(song);
  EXPECT_EQ(r.code, -100);
  // This message names no file, unlike those for -101 to -105.
  EXPECT_EQ(r.message, "Memory Short.");
}

// The output block holds 1.5 times 1,024 plus the bytes of each entry's
// file, a file counted once for every entry that names it. The largest
// that may be asked for is 64 MiB: a song one byte past that is memory
// short, before its output block (or the file that takes it past) is had.
TEST(Result, AnOutputPast64MiBIsMemoryShort) {
  constexpr std::int64_t kLargestTotal = 44739243;  // 1.5 times that, truncated, is 64 MiB
  static_assert(kLargestTotal + kLargestTotal / 2 == std::int64_t{64} << 20);
  constexpr std::int64_t kBig = 14000000;  // named three times
  for (std::int64_t past : {0, 1}) {
    SCOPED_TRACE(past ? "one byte past" : "the largest");
    TempDir dir;
    const std::string big = dir.Write("big.mid", test::PhraseOfSize(kBig));
    const std::string small =
        dir.Write("small.mid", test::PhraseOfSize(static_cast<std::size_t>(kLargestTotal + past - 1024 - 3 * kBig)));
    const std::string script = Entry(1, 0, big) + Entry(2, 64, small) + Entry(3, 128, big) +
                               Entry(4, 192, dir.PathOf("BIG.MID"));
    const std::string song = dir.Write("song.sng", script);
    WeldResult r = WeldShared(song);
    if (past) {
      EXPECT_EQ(r.code, -100);
      EXPECT_EQ(r.message, "Memory Short.");
      EXPECT_EQ(dir.Read("song.sng"), script);
    } else {
      EXPECT_EQ(r.code, 0) << r.message;
      // Each entry's event: its phrase file but the headers, its delta and
      // its end of track; then the delta before it (the first 0, the
      // others 7,680 ticks in two bytes); tempo event and end of track
      // around them.
      const std::int64_t events = 3 * (kBig - 22 - 1 - 4) + (kLargestTotal - 1024 - 3 * kBig - 22 - 1 - 4);
      EXPECT_EQ(static_cast<std::int64_t>(dir.Read("song.sng").size()), 22 + 7 + 1 + 3 * 2 + events + 4);
    }
  }
}

TEST(Result, InvalidSongFile) {
  // The allowed range is 1 to 480. The reader takes '-' as a digit worth -3, so "-96" becomes -300
  // + 96 = -204, which is still below 1.
  for (const char* text : {"@tpqn 0", "@tpqn 481", "@tpqn -96"}) {
    TempDir dir;
    std::string song = dir.Write("song.sng", text);
    WeldResult r = WeldShared(song);
    EXPECT_EQ(r.code, -104) << text;
    EXPECT_EQ(r.message, "Song File '" + song + "' Invarid Form.") << text;
    EXPECT_EQ(dir.Read("song.sng"), text);
  }
}

TEST(Result, InvalidPhraseFiles) {
  std::string cutNote = Phrase(Track().Event(0, {0x90, 60, 100}).EndOfTrack());
  // The five bytes are the velocity and the four of the end of track.
  cutNote.resize(cutNote.size() - 5);  // ends after the status and key
  struct Case {
    const char* what;
    std::string file;
    // Steps are 120 ticks each. The last case starts at 17000000 * 120 = 2040000000, and its delta
    // of 268435455 takes the time past 2147483647, the signed 32-bit maximum.
    int step = 0;
  } cases[] = {
      {"empty file", ""},
      {"no header", "just some text that is not a MIDI file"},
      {"MThd without MTrk", Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0})},
      {"header chunk of another length", "MThd" + Bytes({0, 0, 0, 8, 0, 0, 0, 1, 1, 0xE0, 0, 0}) + testing::Chunk("MTrk", "")},
      {"division 0", Phrase(Track().EndOfTrack(), 0)},
      {"delta of five bytes", Phrase(Track().Raw(Bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 1, 1})))},
      {"data ends inside a note", cutNote},
      {"meta event longer than the data", Phrase(Track().Raw(Bytes({0, 0xFF, 0x01, 0x40, 'a', 'b'})))},
      {"meta length of five bytes", Phrase(Track().Raw(Bytes({0, 0xFF, 0x01, 0x81, 0x81, 0x81, 0x81, 0x01})))},
      {"sysex longer than the data", Phrase(Track().Raw(Bytes({0, 0xF0, 0x10, 1, 2, 0xF7})))},
      {"sysex length cut off", Phrase(Track().Raw(Bytes({0, 0xF0, 0x81})))},
      {"time past the end time", Phrase(Track().Event(0x0FFFFFFF, {0x90, 1, 1}).EndOfTrack()), 17000000},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("ok.mid", GoodPhrase());
    dir.Write("bad.mid", c.file);
    // The good phrase comes first, so a message that named the first entry, or the song file,
    // would fail here.
    std::string song = dir.Write("song.sng", Entry(1, 0, dir.PathOf("ok.mid")) + Entry(1, c.step, dir.PathOf("bad.mid")));
    WeldResult r = WeldShared(song);
    EXPECT_EQ(r.code, -105) << c.what;
    EXPECT_EQ(r.message, "Standard MIDI File '" + dir.PathOf("bad.mid") + "' Invarid Form.") << c.what;
  }
}

// The first note is whole, so the phrase loads and the error appears once merging is under way. By
// then another phrase was the last one loaded, and the current file name has to be set back to the
// phrase being read.
TEST(Result, AFailureDuringTheMergeNamesTheFailingPhrase) {
  TempDir dir;
  std::string cut = Phrase(Track().Event(0, {0x90, 60, 100}).Event(10, {0x80, 60, 0}).EndOfTrack());
  cut.resize(cut.size() - 6);  // the note-off loses its last data byte
  dir.Write("cut.mid", cut);
  dir.Write("ok.mid", GoodPhrase());  // loaded last, so its name was current
  std::string song = dir.Write("song.sng", Entry(1, 0, dir.PathOf("cut.mid")) + Entry(1, 0, dir.PathOf("ok.mid")));
  WeldResult r = WeldShared(song);
  EXPECT_EQ(r.code, -105);
  EXPECT_EQ(r.message, "Standard MIDI File '" + dir.PathOf("cut.mid") + "' Invarid Form.");
}

TEST(Result, SystemErrors) {
  // Each event takes 3 bytes in and 6 out (running status expanded, deltas
  // of 127 ticks at division 1 need three bytes): the output runs full.
  Track growing;
  growing.Event(0, {0x90, 1, 1});
  // The file is 9030 bytes, so the output gets 1024 + 9030 = 10054 and half again, 15081 bytes.
  // The 3000 events alone need 18000: 127 * 480 = 60960 takes three delta bytes, and the full
  // event three more.
  for (int i = 0; i < 3000; ++i) growing.Event(127, {1, 1});
  struct Case {
    const char* what;
    std::string file;
    int division = 480;
    // 3000000 steps are 360000000 ticks, above the 268435455 that a four-byte delta can hold.
    int step = 0;
  } cases[] = {
      {"status 0xF1", Phrase(Track().Event(0, {0x90, 1, 1}).Event(0, {0xF1, 0}).EndOfTrack())},
      {"status 0xF8", Phrase(Track().Event(0, {0xF8}).EndOfTrack())},
      {"data byte before any status", Phrase(Track().Event(0, {0x40, 0x40}).EndOfTrack())},
      {"output full", Phrase(growing, 1)},
      {"start before time 0", GoodPhrase(), 480, -1},
      {"delta beyond four bytes", GoodPhrase(), 480, 3000000},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.Write("p.mid", c.file);
    std::string song = dir.Write("song.sng", Entry(1, c.step, dir.PathOf("p.mid")));
    WeldResult r = WeldShared(song);
    // These failures share one code and a message without a name, so neither tells which phrase
    // was at fault.
    EXPECT_EQ(r.code, -1) << c.what;
    EXPECT_EQ(r.message, "System Error! Maybe BUG.") << c.what;
  }
}

TEST(Result, MessagesQuoteTheNameOrItsEndWithinTheBuffer) {
  // Each message has room for a name of 98 bytes less its own text (80 for
  // "File '%s' Not Found.", 63 for the longest); a longer name is quoted as
  // "..." and its last 60 bytes, which hold the file's own name.
  const std::string kana = "\xE3\x81\x82";  // one character, three bytes
  // With another kana before it, the last 60 bytes of the name start on the third byte of that
  // character. The cut then moves on by one and quotes 59 bytes.
  const std::string tail59 = std::string(56, 't') + kana;  // 59 bytes
  struct Case {
    int code;
    std::string name;
    std::string expected;
  } cases[] = {
      {-101, "/p/a.mid", "File '/p/a.mid' Not Found."},
      {-101, std::string(80, 'n'), "File '" + std::string(80, 'n') + "' Not Found."},
      {-101, "/" + std::string(80, 'n'), "File '..." + std::string(60, 'n') + "' Not Found."},
      {-102, std::string(77, 'n'), "File '" + std::string(77, 'n') + "' Can't Read."},
      {-103, std::string(90, 'd') + "/" + std::string(55, 'w') + ".mid",
       "File '.../" + std::string(55, 'w') + ".mid' Can't Write."},
      {-105, std::string(63, 'n'), "Standard MIDI File '" + std::string(63, 'n') + "' Invarid Form."},
      {-105, std::string(64, 'n'), "Standard MIDI File '..." + std::string(60, 'n') + "' Invarid Form."},
      {-104, std::string(100, 'n'), "Song File '..." + std::string(60, 'n') + "' Invarid Form."},
      // The cut moves past the rest of a character it would split.
      {-101, "/" + std::string(80, 'd') + kana + tail59, "File '..." + tail59 + "' Not Found."},
      // Text that is not UTF-8 is cut by bytes.
      {-101, std::string(80, 'd') + "\x82\xA0" + std::string(59, 's'),
       "File '...\xA0" + std::string(59, 's') + "' Not Found."},
  };
  for (const Case& c : cases) {
    // The formatter takes no name as an argument: it quotes the current file name, which must be
    // set first. This test calls both functions directly, without the library.
    SetCurrentFileName(c.name);
    char message[128];
    // The fill shows any byte written after the message's terminator, such as padding or the rest
    // of a longer name.
    std::memset(message, 0x5A, sizeof message);
    FormatResultMessage(c.code, message);
    EXPECT_EQ(std::string(message), c.expected) << c.code << " " << c.name.size();
    EXPECT_LE(std::strlen(message), 98u);
    for (std::size_t i = std::strlen(message) + 1; i < sizeof message; ++i)
      ASSERT_EQ(message[i], 0x5A) << c.expected;
  }
}

TEST(Result, AMissingPhraseDeepDownIsNamedByItsOwnName) {
  TempDir dir;
  std::string deep = dir.path();
  for (int i = 0; i < 4; ++i) deep += "/" + std::string(40, static_cast<char>('a' + i));
  const std::string phrase = deep + "/Mein Lied #2.mid";
  // The quotes are needed: without them the path would end at its first space, and the '#' in it
  // would count as another entry. The directories are never created, so the phrase is missing.
  std::string song = dir.Write("song.sng", "# 2 0 \"" + phrase + "\"\r\n");
  WeldResult r = WeldShared(song);
  EXPECT_EQ(r.code, -101);
  // The file's own name with its slash is 17 bytes, so the other 43 quoted bytes come from the
  // directories above it.
  EXPECT_EQ(r.message, "File '..." + phrase.substr(phrase.size() - 60) + "' Not Found.");
  EXPECT_TRUE(r.tailUntouched);
}

TEST(Result, UnknownSongFileNameArgumentsAreHandled) {
  auto entry = SharedSongWeld();
  ASSERT_NE(entry, nullptr);
  char message[128] = "";
  // A null name is reported like an empty one. The entry point is called directly because a
  // std::string can't carry a null pointer.
  EXPECT_EQ(entry(nullptr, message), -101);
  EXPECT_STREQ(message, "File '' Not Found.");
  EXPECT_EQ(entry("", message), -101);
}

}  // namespace
}  // namespace songweld
