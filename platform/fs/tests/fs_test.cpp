#include "platform/fs/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <sys/resource.h>

namespace fs = platform::fs;

namespace {

class FsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/quavlet-fs-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override {
    ::chmod(root_.c_str(), 0755);
    std::filesystem::remove_all(root_);
  }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }
  void Touch(const std::string& rel, const std::string& text = "x") {
    std::filesystem::create_directories(std::filesystem::path(Path(rel)).parent_path());
    ASSERT_TRUE(fs::WriteFile(Path(rel), text));
  }
  std::string root_;
};

TEST_F(FsTest, ResolvesNamesIgnoringCaseAndBothSeparators) {
  Touch("Data/Phrase/dr01.mid");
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
  EXPECT_EQ(fs::Resolve(Path("b/song.qvl")), Path("b/song.qvl"));
  EXPECT_EQ(fs::Resolve(Path("b/SONG.QVL")), Path("b/Song.qvl"));  // 'S' sorts before 's'
}

TEST_F(FsTest, MissingTailIsKeptAsWrittenAfterResolvedPrefix) {
  Touch("Music/a.mid");
  EXPECT_EQ(fs::Resolve(Path("MUSIC/New/File.QVL")), Path("Music/New/File.QVL"));
  EXPECT_FALSE(fs::Exists(Path("MUSIC/New/File.QVL")));
}

TEST_F(FsTest, WritingThroughOtherCaseReplacesExistingFile) {
  Touch("doc.qvl", "old");
  ASSERT_TRUE(fs::WriteFileAtomic(Path("DOC.QVL"), "new"));
  EXPECT_EQ(fs::ReadFileOrThrow(Path("doc.qvl")), "new");
  EXPECT_EQ(fs::ListDirectory(root_).size(), 1u);
}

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
  EXPECT_FALSE(fs::WriteFileAtomic(Path("ro/doc.qvl"), "new", &error));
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
  bool ok = fs::WriteFileAtomic(Path("doc.qvl"), std::string(1000, 'n'), &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, fs::kErrDiskFull);
  EXPECT_EQ(fs::ReadFileOrThrow(Path("doc.qvl")), "old");
  EXPECT_EQ(fs::ListDirectory(root_).size(), 1u);
}

TEST_F(FsTest, AtomicWriteLeavesNoTemporaryFiles) {
  ASSERT_TRUE(fs::WriteFileAtomic(Path("a.mid"), "one"));
  ASSERT_TRUE(fs::WriteFileAtomic(Path("a.mid"), "two"));
  auto entries = fs::ListDirectory(root_, "*.*");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "a.mid");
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
  ASSERT_TRUE(fs::ReadFilePrefix(Path("f.bin"), 256, out));
  EXPECT_EQ(out, "0123456789");
  EXPECT_EQ(fs::FileSize(Path("f.bin")), 10u);
  EXPECT_FALSE(fs::FileSize(root_).has_value());
}

TEST_F(FsTest, MakesDirectoriesAndMeasuresFreeSpaceOfNearestExisting) {
  ASSERT_TRUE(fs::MakeDirectories(Path("x/y/z")));
  EXPECT_TRUE(fs::IsDirectory(Path("x/y/z")));
  int error = 0;
  EXPECT_FALSE(fs::MakeDirectory(Path("p/q"), &error));
  EXPECT_EQ(error, fs::kErrPathNotFound);
  auto free = fs::FreeSpace(Path("not/yet/there"));
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
}

// What df and stat call the mount point of a path ("%m").
std::string StatMountPoint(const std::string& path) {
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
  ASSERT_TRUE(fs::MakeDirectories(Path("My Songs")));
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
  ASSERT_TRUE(fs::SetModificationTime(Path("T.MID"), 700000000));
  EXPECT_EQ(fs::ModificationTime(Path("t.mid")), std::time_t{700000000});
}

TEST(FsPaths, JoinsAndSplits) {
  EXPECT_EQ(fs::Join("/a", "b.mid"), "/a/b.mid");
  EXPECT_EQ(fs::Join("/a/", "b.mid"), "/a/b.mid");
  EXPECT_EQ(fs::Join("c:\\a\\", "b.mid"), "c:\\a\\b.mid");
  EXPECT_EQ(fs::DirName("a\\b/c.mid"), "a\\b");
  EXPECT_EQ(fs::BaseName("a\\b/c.mid"), "c.mid");
  EXPECT_EQ(fs::DirName("/c.mid"), "/");
  EXPECT_EQ(fs::DirName("c.mid"), "");
  EXPECT_EQ(fs::ToNative("a\\b\\c"), "a/b/c");
}

TEST(FsPaths, ExecutableDirectoryHoldsThisTest) {
  std::string dir = fs::ExecutableDirectory();
  EXPECT_TRUE(fs::IsFile(fs::Join(dir, "platform_fs_test")));
}

}  // namespace
