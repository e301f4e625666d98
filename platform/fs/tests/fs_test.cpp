#include "platform/fs/fs.h"
#include "platform/fs/testing/as_nobody.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>

namespace fs = platform::fs;

namespace {

// Gives each test its own empty root, so tests cannot see each other's files and a check such as
// "one entry in root_" counts only what that test made.
class FsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quavlet-fs-XXXXXX";
    // mkdtemp overwrites the six X's in place, so the template has to be a writable array, and
    // root_ is taken from it only after the call.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    ::chmod(root_.c_str(), 0755);
    // Deleting entries needs write and search permission on the folder that holds them, so the
    // mode is reset before this and not after.
    std::filesystem::remove_all(root_);
  }
  // Joins text only: nothing is resolved or tidied, so odd spellings reach the layer untouched,
  // and an empty `rel` gives the root with a trailing slash.
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }
  // Parent folders are made through std::filesystem exactly as spelled, but the file is written
  // through the layer, which may land on an existing file whose name differs only in case. A
  // failed assertion here ends this helper, not the calling test.
  void Touch(const std::string& rel, const std::string& text = "x") {
    std::filesystem::create_directories(std::filesystem::path(Path(rel)).parent_path());
    ASSERT_TRUE(fs::WriteFile(Path(rel), text));
  }
  std::string root_;
};

TEST_F(FsTest, ResolvesNamesIgnoringCaseAndBothSeparators) {
  Touch("Data/Phrase/dr01.mid");
  // The expected value is the spelling on disk, not the one asked for: case and separators both
  // change on the way.
  EXPECT_EQ(fs::Resolve(root_ + "\\DATA\\phrase\\DR01.MID"), Path("Data/Phrase/dr01.mid"));
  EXPECT_EQ(fs::Resolve(root_ + "/data/PHRASE/Dr01.mid"), Path("Data/Phrase/dr01.mid"));
  EXPECT_TRUE(fs::IsFile(root_ + "\\data\\phrase\\dr01.MID"));
  EXPECT_TRUE(fs::IsDirectory(root_ + "/DATA"));
}

TEST_F(FsTest, ExactSpellingWinsAndOtherwiseFirstInSortedOrder) {
  // Created directly: writing through the layer would resolve the second
  // name onto the first file.
  std::filesystem::create_directories(Path("b"));
  std::ofstream(Path("b/Song.qvl")) << "upper";
  std::ofstream(Path("b/song.qvl")) << "lower";
  // Song.qvl sorts first and also matches when case is ignored, so this passes only if an exact
  // match is tried before the sorted search.
  EXPECT_EQ(fs::Resolve(Path("b/song.qvl")), Path("b/song.qvl"));
  EXPECT_EQ(fs::Resolve(Path("b/SONG.QVL")), Path("b/Song.qvl"));  // 'S' sorts before 's'
}

// Below the first missing component there is nothing to match against, so only MUSIC is corrected
// to Music. A file about to be created thus lands in the existing folder under the name the caller
// chose.
TEST_F(FsTest, MissingTailIsKeptAsWrittenAfterResolvedPrefix) {
  Touch("Music/a.mid");
  EXPECT_EQ(fs::Resolve(Path("MUSIC/New/File.QVL")), Path("Music/New/File.QVL"));
  EXPECT_FALSE(fs::Exists(Path("MUSIC/New/File.QVL")));
}

TEST_F(FsTest, ResolvesEachSpellingOfAPathTheSameWayWhateverPartIsMissing) {
  Touch("Dir/Sub/File.txt");
  // A path longer than a short stack buffer holds.
  const std::string deep = "Dir/" + std::string(200, 'L') + "/" + std::string(120, 'n') + ".txt";
  Touch(deep);
  std::string deepOtherCase = deep;
  // Indexes 0 to 3 are "Dir/", so index 10 falls within the run of L's. One changed letter is
  // enough to make the exact spelling miss.
  deepOtherCase[10] = 'l';
  using Kind = fs::PathKind;
  // Both paths are relative to root_. `kind` is the single expected answer from which the loop
  // derives what IsFile, IsDirectory and Exists must return.
  struct Case {
    std::string written;
    std::string resolved;
    Kind kind;
  };
  // Repeated separators collapse, but ".", ".." and a trailing slash stay as written. Paths are
  // not simplified as text: in Dir/Nope/../Sub/file.txt the search stops at the missing Nope, so
  // file.txt keeps its case and the kind is kNone, although cancelling Nope/.. would lead to a
  // real file.
  const Case cases[] = {
      {"Dir/Sub/File.txt", "Dir/Sub/File.txt", Kind::kFile},
      {"Dir/Sub/file.TXT", "Dir/Sub/File.txt", Kind::kFile},
      {"Dir\\Sub\\file.txt", "Dir/Sub/File.txt", Kind::kFile},
      {"Dir//Sub///FILE.txt", "Dir/Sub/File.txt", Kind::kFile},
      {"Dir/./Sub/file.txt", "Dir/./Sub/File.txt", Kind::kFile},
      {"Dir/Sub/../Sub/file.txt", "Dir/Sub/../Sub/File.txt", Kind::kFile},
      {"DIR/Sub/file.txt", "Dir/Sub/File.txt", Kind::kFile},
      {"Dir/sub/", "Dir/Sub/", Kind::kDirectory},
      {"dir", "Dir", Kind::kDirectory},
      {"Dir/Sub/missing.txt", "Dir/Sub/missing.txt", Kind::kNone},
      {"Dir/SUB/missing.txt", "Dir/Sub/missing.txt", Kind::kNone},
      {"Dir/Sub/File.txt/more", "Dir/Sub/File.txt/more", Kind::kNone},
      {"Dir/Sub/file.txt/more", "Dir/Sub/File.txt/more", Kind::kNone},
      {"Dir/Nope/../Sub/file.txt", "Dir/Nope/../Sub/file.txt", Kind::kNone},
      {deep, deep, Kind::kFile},
      {deepOtherCase, deep, Kind::kFile},
  };
  for (const Case& c : cases) {
    const std::string written = Path(c.written);
    EXPECT_EQ(fs::Resolve(written), Path(c.resolved)) << c.written;
    EXPECT_EQ(fs::IsFile(written), c.kind == Kind::kFile) << c.written;
    EXPECT_EQ(fs::IsDirectory(written), c.kind == Kind::kDirectory) << c.written;
    EXPECT_EQ(fs::Exists(written), c.kind != Kind::kNone) << c.written;
    // Starting with text in the output shows that ResolveKind replaces it, also when the result is
    // kNone.
    std::string resolved = "left over";
    EXPECT_EQ(fs::ResolveKind(written, resolved), c.kind) << c.written;
    EXPECT_EQ(resolved, Path(c.resolved)) << c.written;
  }
  std::string resolved = "left over";
  EXPECT_EQ(fs::ResolveKind("", resolved), Kind::kNone);
  EXPECT_EQ(resolved, "");
  EXPECT_FALSE(fs::Exists(""));
  // A device exists but is neither a regular file nor a folder, which is what kOther is for.
  EXPECT_EQ(fs::ResolveKind("/dev/null", resolved), Kind::kOther);
}

TEST_F(FsTest, WritingThroughOtherCaseReplacesExistingFile) {
  Touch("doc.qvl", "old");
  ASSERT_TRUE(fs::WriteFileAtomic(Path("DOC.QVL"), "new", fs::Target::kAsFound));
  EXPECT_EQ(fs::ReadFileOrThrow(Path("doc.qvl")), "new");
  EXPECT_EQ(fs::ListDirectory(root_).size(), 1u);
}

TEST_F(FsTest, AWriteAsGivenMakesItsNameBesideOneOfAnotherCase) {
  Touch("Out/song.mid", "old");
  using Write = std::function<bool(const std::string&)>;
  struct Case {
    const char* what;
    Write write;
  };
  const Case cases[] = {
      {"whole, replacing", [](const std::string& p) { return fs::WriteFileAtomic(p, "new", fs::Target::kAsGiven); }},
      {"in place", [](const std::string& p) { return fs::WriteFile(p, "new"); }},
      {"copied", [this](const std::string& p) { return fs::CopyFile(Path("Out/song.mid"), p); }},
      {"renamed", [this](const std::string& p) {
         Touch("moved.mid", "new");
         return fs::RenameFile(Path("moved.mid"), p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(fs::ExistsAsGiven(Path("OUT/SONG.MID")));
    EXPECT_FALSE(fs::ExistsAsGiven(Path("Out/SONG.MID")));
    EXPECT_TRUE(fs::Exists(Path("Out/SONG.MID")));  // a read finds the other
    ASSERT_TRUE(c.write(Path("Out/SONG.MID")));
    EXPECT_TRUE(fs::ExistsAsGiven(Path("Out/SONG.MID")));
    EXPECT_EQ(fs::ReadFileOrThrow(Path("Out/song.mid")), "old");
    EXPECT_EQ(fs::ListDirectory(Path("Out")).size(), 2u);
    ASSERT_TRUE(fs::RemoveFile(Path("Out/SONG.MID")));
  }
  // A folder made as given is made beside one of another case, too; one
  // made as found is the folder there.
  ASSERT_TRUE(fs::MakeDirectories(Path("OUT/New"), fs::Target::kAsFound));
  EXPECT_TRUE(fs::IsDirectory(Path("Out/New")));
  ASSERT_TRUE(fs::MakeDirectories(Path("OUT/New"), fs::Target::kAsGiven));
  EXPECT_EQ(fs::ListDirectory(root_).size(), 2u);
  // Removing takes the name as given: the file of another case stays.
  int error = 0;
  EXPECT_FALSE(fs::RemoveFile(Path("Out/SONG.mid"), &error));
  EXPECT_EQ(error, fs::kErrFileNotFound);
  EXPECT_TRUE(fs::IsFile(Path("Out/song.mid")));
}

// A missing last component and a missing folder before it give different numbers, although the
// system reports ENOENT for both.
TEST_F(FsTest, ErrorNumbersTellFileFromPath) {
  std::string out;
  int error = 0;
  EXPECT_FALSE(fs::ReadFile(Path("none.mid"), out, &error));
  EXPECT_EQ(error, fs::kErrFileNotFound);
  EXPECT_FALSE(fs::ReadFile(Path("nodir/none.mid"), out, &error));
  EXPECT_EQ(error, fs::kErrPathNotFound);
  try {
    fs::ReadFileOrThrow(Path("none.mid"));
    FAIL() << "no error thrown";
  } catch (const fs::Error& e) {
    EXPECT_EQ(e.number(), 53);
  }
}

// The numbers are spelled out instead of using the constants, so changing a constant's value fails
// here. Several causes may share a number, as EACCES and EROFS both give 70.
TEST(FsErrno, MapsTheCommonFailures) {
  struct Case { int err; int number; } cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 70}, {EROFS, 70}, {ENOSPC, 61},
      {ENOMEM, 7},  {EIO, 57},     {EMFILE, 67}, {ENAMETOOLONG, 52},
  };
  for (const auto& c : cases) EXPECT_EQ(fs::ErrorNumberFromErrno(c.err), c.number) << c.err;
}

TEST_F(FsTest, AtomicWriteIntoReadOnlyDirectoryLeavesOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
  Touch("ro/doc.qvl", "old");
  ASSERT_EQ(::chmod(Path("ro").c_str(), 0555), 0);
  int error = 0;
  EXPECT_FALSE(fs::WriteFileAtomic(Path("ro/doc.qvl"), "new", fs::Target::kAsGiven, &error));
  EXPECT_EQ(error, fs::kErrPermissionDenied);
  ::chmod(Path("ro").c_str(), 0755);
  EXPECT_EQ(fs::ReadFileOrThrow(Path("ro/doc.qvl")), "old");
}

TEST_F(FsTest, AtomicWriteThatRunsOutOfSpaceLeavesOldFile) {
  Touch("doc.qvl", "old");
  // A file size limit makes the write fail part way, as a full disk does,
  // for root too.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  int error = 0;
  bool ok = fs::WriteFileAtomic(Path("doc.qvl"), std::string(1000, 'n'), fs::Target::kAsGiven, &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, fs::kErrDiskFull);
  EXPECT_EQ(fs::ReadFileOrThrow(Path("doc.qvl")), "old");
  EXPECT_EQ(fs::ListDirectory(root_).size(), 1u);
}

TEST_F(FsTest, AtomicWriteLeavesNoTemporaryFiles) {
  ASSERT_TRUE(fs::WriteFileAtomic(Path("a.mid"), "one", fs::Target::kAsGiven));
  ASSERT_TRUE(fs::WriteFileAtomic(Path("a.mid"), "two", fs::Target::kAsGiven));
  auto entries = fs::ListDirectory(root_, "*.*");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "a.mid");
}

// Uses lstat so that a link is reported as a link and not as its target. A missing path gives 0,
// which none of the S_IS checks accept.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// Names in `dir` that are temporary files of a replacement.
int Temporaries(const std::string& dir) {
  int n = 0;
  // A missing folder lists as empty and so counts as 0.
  for (const fs::DirEntry& e : fs::ListDirectory(dir)) n += fs::IsReplacementTemporary(e.name) ? 1 : 0;
  return n;
}

TEST_F(FsTest, AtomicWriteFollowsLinksToTheFileTheyName) {
  Touch("songs/real.mid", "old");
  ASSERT_EQ(::symlink("songs/real.mid", Path("link.mid").c_str()), 0);
  ASSERT_EQ(::symlink("link.mid", Path("link2.mid").c_str()), 0);  // a chain
  ASSERT_EQ(::symlink("songs/made.mid", Path("dangling.mid").c_str()), 0);
  ASSERT_TRUE(fs::WriteFileAtomic(Path("link2.mid"), "new", fs::Target::kAsGiven));
  EXPECT_TRUE(S_ISLNK(ModeOf(Path("link.mid"))));
  EXPECT_TRUE(S_ISLNK(ModeOf(Path("link2.mid"))));
  EXPECT_EQ(fs::ReadFileOrThrow(Path("songs/real.mid")), "new");
  // A link to nothing gets its file made where it points.
  ASSERT_TRUE(fs::WriteFileAtomic(Path("dangling.mid"), "made", fs::Target::kAsGiven));
  EXPECT_TRUE(S_ISLNK(ModeOf(Path("dangling.mid"))));
  EXPECT_EQ(fs::ReadFileOrThrow(Path("songs/made.mid")), "made");
  EXPECT_EQ(Temporaries(root_) + Temporaries(Path("songs")), 0);
  // A loop of links names no file; a link into a missing folder no path.
  ASSERT_EQ(::symlink("loop.mid", Path("loop.mid").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere/x.mid", Path("lost.mid").c_str()), 0);
  int error = 0;
  EXPECT_FALSE(fs::WriteFileAtomic(Path("loop.mid"), "x", fs::Target::kAsGiven, &error));
  EXPECT_EQ(error, fs::kErrPathFileAccess);
  EXPECT_FALSE(fs::WriteFileAtomic(Path("lost.mid"), "x", fs::Target::kAsGiven, &error));
  EXPECT_EQ(error, fs::kErrPathNotFound);
}

TEST_F(FsTest, AtomicWriteRefusesWhatIsNoRegularFile) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("pipe", Path("to-pipe").c_str()), 0);
  for (const char* name : {"pipe", "folder", "to-pipe", "folder/"}) {
    int error = 0;
    EXPECT_FALSE(fs::WriteFileAtomic(Path(name), "x", fs::Target::kAsGiven, &error)) << name;
    EXPECT_TRUE(error == fs::kErrPathFileAccess || error == fs::kErrBadFileName) << name << " " << error;
  }
  EXPECT_TRUE(S_ISFIFO(ModeOf(Path("pipe"))));
  EXPECT_TRUE(S_ISDIR(ModeOf(Path("folder"))));
  EXPECT_EQ(Temporaries(root_), 0);
  // Root may write anything else, but a device stays a device.
  int error = 0;
  EXPECT_FALSE(fs::WriteFileAtomic("/dev/null", "x", fs::Target::kAsGiven, &error));
  EXPECT_EQ(error, fs::kErrPathFileAccess);
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
}

TEST_F(FsTest, EveryOpenByNameRefusesAPipeAtOnce) {
  // Nobody is at the pipe's other end: an open(2) that waits would wait
  // for ever. The watchdog ends the test instead.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0644), 0);
  ::alarm(10);
  using Open = std::function<bool(const std::string&, int*)>;
  struct Case {
    const char* what;
    Open open;
  };
  auto withFile = [](fs::File::Mode mode) {
    return [mode](const std::string& p, int* e) {
      fs::File file;
      return file.Open(p, mode, e);
    };
  };
  const Case cases[] = {
      {"whole read", [](const std::string& p, int* e) {
         std::string out;
         return fs::ReadFile(p, out, e);
       }},
      {"read of a prefix", [](const std::string& p, int* e) {
         std::string out;
         return fs::ReadFilePrefix(p, 4, out, e);
       }},
      {"regular file to read", [](const std::string& p, int* e) {
         fs::File file;
         return file.OpenRegularForRead(p, nullptr, e);
       }},
      {"stream to read", withFile(fs::File::Mode::kRead)},
      {"stream to write", withFile(fs::File::Mode::kWrite)},
      {"stream to append", withFile(fs::File::Mode::kAppend)},
      {"stream to read and write", withFile(fs::File::Mode::kReadWrite)},
      {"write in place", [](const std::string& p, int* e) { return fs::WriteFile(p, "x", e); }},
      {"copy from it", [this](const std::string& p, int* e) { return fs::CopyFile(p, Path("copy"), e); }},
      {"flush", [](const std::string& p, int* e) { return fs::FlushToDisk(p, e); }},
  };
  for (const Case& c : cases) {
    // Every one but the write in place, which makes the name given, finds
    // the pipe under another case too.
    const bool asGiven = std::string_view(c.what) == "write in place";
    for (const char* name : {"pipe", "PIPE"}) {
      if (asGiven && name[0] == 'P') continue;
      int error = -1;
      EXPECT_FALSE(c.open(Path(name), &error)) << c.what << " " << name;
      if (std::string_view(c.what) != "flush") {
        EXPECT_EQ(error, fs::kErrPathFileAccess) << c.what << " " << name;
      }
    }
  }
  ::alarm(0);
  EXPECT_TRUE(S_ISFIFO(ModeOf(Path("pipe"))));
  EXPECT_FALSE(fs::Exists(Path("copy")));
  // A device is no file to read either.
  std::string out;
  int error = -1;
  EXPECT_FALSE(fs::ReadFile("/dev/zero", out, &error));
  EXPECT_EQ(error, fs::kErrPathFileAccess);
}

TEST_F(FsTest, AtomicWriteKeepsTheModeOfTheFileItReplaces) {
  for (mode_t mode : {0600, 0640, 0604, 0755}) {
    Touch("doc.qvl", "old");
    ASSERT_EQ(::chmod(Path("doc.qvl").c_str(), mode), 0);
    ASSERT_TRUE(fs::WriteFileAtomic(Path("doc.qvl"), "new", fs::Target::kAsGiven));
    EXPECT_EQ(ModeOf(Path("doc.qvl")) & 07777, mode);
    EXPECT_EQ(fs::ReadFileOrThrow(Path("doc.qvl")), "new");
  }
  // A new file gets the usual mode: 0666 less the umask.
  mode_t mask = ::umask(027);
  bool ok = fs::WriteFileAtomic(Path("new.qvl"), "x", fs::Target::kAsGiven);
  ::umask(mask);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ModeOf(Path("new.qvl")) & 07777, 0640u);
}

TEST_F(FsTest, AtomicWriteRefusesWhatTheUserMayNotWrite) {
  // The folder is the user's; the files and folders below are made for
  // each case and checked as "nobody".
  ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
  Touch("ro.qvl", "old");
  ASSERT_EQ(::chmod(Path("ro.qvl").c_str(), 0444), 0);
  Touch("shut/doc.qvl", "old");
  ASSERT_EQ(::chmod(Path("shut").c_str(), 0555), 0);
  ASSERT_EQ(::chmod(Path("shut/doc.qvl").c_str(), 0666), 0);
  Touch("open/doc.qvl", "old");
  ASSERT_EQ(::chmod(Path("open").c_str(), 0777), 0);
  ASSERT_EQ(::chmod(Path("open/doc.qvl").c_str(), 0666), 0);
  struct Case {
    const char* name;
    int error;
  } cases[] = {
      {"ro.qvl", fs::kErrPermissionDenied},        // the file is read-only
      {"shut/doc.qvl", fs::kErrPermissionDenied},  // no file may be made beside it
      {"shut/new.qvl", fs::kErrPermissionDenied},
      {"open/doc.qvl", fs::kErrNone},              // both allowed
  };
  for (const Case& c : cases) {
    const std::string path = Path(c.name);
    int rc = fs::testing::AsNobody([&path](std::string&) {
      int error = -1;
      fs::WriteFileAtomic(path, "new", fs::Target::kAsGiven, &error);
      return error;
    });
    EXPECT_EQ(rc, c.error) << c.name;
  }
  EXPECT_EQ(fs::ReadFileOrThrow(Path("ro.qvl")), "old");
  EXPECT_EQ(fs::ReadFileOrThrow(Path("shut/doc.qvl")), "old");
  EXPECT_EQ(fs::ReadFileOrThrow(Path("open/doc.qvl")), "new");
  EXPECT_EQ(Temporaries(Path("open")) + Temporaries(Path("shut")) + Temporaries(root_), 0);
  ::chmod(Path("shut").c_str(), 0755);
}

TEST_F(FsTest, TemporaryFilesNameTheirProcessAndThoseOfDeadOnesGo) {
  fs::ReplacingFile file;
  ASSERT_TRUE(file.Begin(Path("song.mid"), fs::Target::kAsGiven));
  long pid = 0;
  EXPECT_TRUE(fs::IsReplacementTemporary(fs::EntryName(file.temporary()), &pid)) << file.temporary();
  EXPECT_EQ(pid, static_cast<long>(::getpid()));
  EXPECT_EQ(fs::FolderOf(file.temporary()), root_);

  // A process that is gone, and one that lives (this one, and init).
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = ".quavlet-" + std::to_string(child) + "-AbC123.tmp";
  const std::string alive = ".quavlet-1-AbC123.tmp";
  Touch(dead);
  Touch(alive);
  Touch(".quavlet-notapid-AbC123.tmp");
  Touch("other" + dead);
  Touch("songs/" + dead);  // another folder is not written
  file.Abandon();
  EXPECT_FALSE(fs::Exists(file.temporary()));
  ASSERT_TRUE(fs::WriteFileAtomic(Path("song.mid"), "x", fs::Target::kAsGiven));
  EXPECT_FALSE(fs::Exists(Path(dead)));
  for (std::string kept : {alive, std::string(".quavlet-notapid-AbC123.tmp"), "other" + dead, "songs/" + dead})
    EXPECT_TRUE(fs::Exists(Path(kept))) << kept;

  struct Name {
    const char* name;
    bool ours;
  } names[] = {{".quavlet-42-abcDE9.tmp", true}, {".quavlet--abcDE9.tmp", false}, {".quavlet-42-abcDE.tmp", false},
               {".quavlet-42-abc/E9.tmp", false}, {".quavlet-42-abcDE9.tm", false}, {"quavlet-42-abcDE9.tmp", false},
               {".quavlet-0-abcDE9.tmp", false}, {".quavlet-12345678901-abcDE9.tmp", false}};
  for (const Name& n : names) EXPECT_EQ(fs::IsReplacementTemporary(n.name), n.ours) << n.name;
}

TEST_F(FsTest, AReplacementMayBeWrittenByNameAndIsRemovedUnlessCommitted) {
  Touch("out.mid", "old");
  ASSERT_EQ(::chmod(Path("out.mid").c_str(), 0640), 0);
  {
    fs::ReplacingFile file;
    ASSERT_TRUE(file.Begin(Path("out.mid"), fs::Target::kAsGiven));
    EXPECT_EQ(file.mode(), 0640u);
    // Something else replaces the temporary file by name, as the merge does.
    ASSERT_TRUE(fs::WriteFileAtomic(file.temporary(), "merged", fs::Target::kAsGiven));
    file.SetMode(0750);
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(fs::ReadFileOrThrow(Path("out.mid")), "merged");
  EXPECT_EQ(ModeOf(Path("out.mid")) & 07777, 0750u);
  {
    fs::ReplacingFile file;
    ASSERT_TRUE(file.Begin(Path("out.mid"), fs::Target::kAsGiven));
    ASSERT_TRUE(file.Write("never"));
  }
  EXPECT_EQ(fs::ReadFileOrThrow(Path("out.mid")), "merged");
  EXPECT_EQ(Temporaries(root_), 0);
}

TEST(FsPattern, MatchesDosWildcardsIgnoringCase) {
  struct Case { const char* name; const char* pattern; bool match; } cases[] = {
      {"dr01.mid", "*.mid", true},   {"DR01.MID", "*.mid", true},  {"dr01.midi", "*.mid", false},
      {"readme", "*.*", true},       {"temp001a.mid", "temp???a.mid", true},
      {"temp01a.mid", "temp???a.mid", false}, {"a.mid.bak", "*.mid", false},
      {"song", "song.*", true},      {"x", "*", true},  {"", "*.mid", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fs::MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST_F(FsTest, ListsSortedMatchesWithKinds) {
  Touch("db/b.mid");
  Touch("db/A.MID");
  Touch("db/c.txt");
  std::filesystem::create_directories(Path("db/sub.mid"));
  auto entries = fs::ListDirectory(Path("DB"), "*.mid");
  // The pattern applies to folders too, so sub.mid is the third match and only c.txt drops out.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "A.MID");
  EXPECT_EQ(entries[1].name, "b.mid");
  EXPECT_TRUE(entries[2].isDirectory);
  EXPECT_TRUE(fs::ListDirectory(Path("missing")).empty());
}

TEST_F(FsTest, ReadsPrefixAndSizes) {
  Touch("f.bin", "0123456789");
  std::string out;
  ASSERT_TRUE(fs::ReadFilePrefix(Path("F.BIN"), 4, out));
  EXPECT_EQ(out, "0123");
  // Asking for more bytes than the file holds is no error; the output is simply shorter, and the
  // four bytes from before are replaced.
  ASSERT_TRUE(fs::ReadFilePrefix(Path("f.bin"), 256, out));
  EXPECT_EQ(out, "0123456789");
  EXPECT_EQ(fs::FileSize(Path("f.bin")), 10u);
  EXPECT_FALSE(fs::FileSize(root_).has_value());
}

TEST_F(FsTest, MakesDirectoriesAndMeasuresFreeSpaceOfNearestExisting) {
  ASSERT_TRUE(fs::MakeDirectories(Path("x/y/z"), fs::Target::kAsGiven));
  EXPECT_TRUE(fs::IsDirectory(Path("x/y/z")));
  int error = 0;
  EXPECT_FALSE(fs::MakeDirectory(Path("p/q"), fs::Target::kAsGiven, &error));
  EXPECT_EQ(error, fs::kErrPathNotFound);
  auto free = fs::FreeSpace(Path("not/yet/there"));
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
}

// What df and stat call the mount point of a path ("%m").
std::string StatMountPoint(const std::string& path) {
  // The quotes keep a path with spaces as one argument. If stat fails, its message is dropped and
  // the result is empty, which the caller checks for.
  std::string command = "stat --format=%m '" + path + "' 2>/dev/null";
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST_F(FsTest, MountPointOfThePathOrItsNearestExistingFolder) {
  EXPECT_EQ(fs::MountPoint("/"), "/");
  // /proc is a file system of its own wherever this runs; a symbolic link
  // (/proc/self) is followed.
  EXPECT_EQ(fs::MountPoint("/proc/self/fd"), "/proc");
  EXPECT_EQ(fs::MountPoint("/proc/no such/folder"), "/proc");
  ASSERT_TRUE(fs::MakeDirectories(Path("My Songs"), fs::Target::kAsGiven));
  const std::string want = StatMountPoint(root_);
  ASSERT_FALSE(want.empty());
  for (const char* rel : {"", "My Songs", "My Songs/Quavlet Inst/bin"}) {
    SCOPED_TRACE(rel);
    EXPECT_EQ(fs::MountPoint(Path(rel)), want);
  }
  EXPECT_EQ(fs::MountPoint(".."), StatMountPoint(".."));
}

TEST_F(FsTest, ModificationTimeRoundTrips) {
  Touch("t.mid");
  // Set under one spelling and read under another, so both calls have to resolve the name to the
  // same file.
  ASSERT_TRUE(fs::SetModificationTime(Path("T.MID"), 700000000));
  EXPECT_EQ(fs::ModificationTime(Path("t.mid")), std::time_t{700000000});
}

TEST(FsPaths, JoinsAndSplits) {
  EXPECT_EQ(fs::PathIn("/a", "b.mid"), "/a/b.mid");
  EXPECT_EQ(fs::PathIn("/a/", "b.mid"), "/a/b.mid");
  EXPECT_EQ(fs::PathIn("c:\\a\\", "b.mid"), "c:\\a\\b.mid");
  EXPECT_EQ(fs::FolderOf("a\\b/c.mid"), "a\\b");
  EXPECT_EQ(fs::EntryName("a\\b/c.mid"), "c.mid");
  EXPECT_EQ(fs::FolderOf("/c.mid"), "/");
  EXPECT_EQ(fs::FolderOf("c.mid"), "");
  // The file layer's own rules, which differ from the composer's JoinPath
  // and BaseName: an empty folder is the current one, and the last name
  // keeps its extension.
  EXPECT_EQ(fs::PathIn("", "b.mid"), "b.mid");
  EXPECT_EQ(fs::EntryName("/a/b.tar.gz"), "b.tar.gz");
  EXPECT_EQ(fs::EntryName("/a/"), "");
  EXPECT_EQ(fs::ToNative("a\\b\\c"), "a/b/c");
}

TEST_F(FsTest, EntersFoldersFoundIgnoringCaseAndTellsProgramsFromFiles) {
  Touch("Songs/run.sh", "#!/bin/sh\n");
  Touch("Songs/notes.txt");
  ASSERT_EQ(::chmod(Path("Songs/run.sh").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(Path("Songs/notes.txt").c_str(), 0644), 0);
  EXPECT_TRUE(fs::IsExecutable(Path("songs/RUN.sh")));
  EXPECT_FALSE(fs::IsExecutable(Path("Songs/notes.txt")));
  EXPECT_FALSE(fs::IsExecutable(Path("Songs")));  // a folder may be entered, not run
  EXPECT_FALSE(fs::IsExecutable(Path("Songs/none")));

  const std::string before = fs::CurrentDirectory();
  int error = -1;
  ASSERT_TRUE(fs::SetCurrentDirectory(Path("SONGS"), &error));
  EXPECT_EQ(error, fs::kErrNone);
  EXPECT_EQ(fs::CurrentDirectory(), Path("Songs"));
  EXPECT_FALSE(fs::SetCurrentDirectory(Path("None"), &error));
  EXPECT_EQ(error, fs::kErrPathNotFound);
  EXPECT_FALSE(fs::SetCurrentDirectory(Path("Songs/notes.txt"), &error));
  EXPECT_EQ(error, fs::kErrPathNotFound);
  EXPECT_EQ(fs::CurrentDirectory(), Path("Songs"));
  ASSERT_TRUE(fs::SetCurrentDirectory(before));
}

TEST(FsPaths, ExecutableDirectoryHoldsThisTest) {
  std::string dir = fs::ExecutableDirectory();
  EXPECT_TRUE(fs::IsFile(fs::PathIn(dir, "platform_fs_test")));
}

}  // namespace
