#include "platform/help/channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/fs/fs.h"

namespace platform::help {
namespace {

TEST(ChannelTest, RequestsSurviveTheRoundTrip) {
  const Request cases[] = {
      {kHelpContext, 51202, "", "ja"},
      {kHelpContents, 0, "", ""},
      {kHelpPartialKey, 0, "song map", "en"},
      {kHelpPartialKey, 0, "テンポ 100%\n\r\t", ""},
      {kHelpKey, 0, std::string("a\0b", 3), "en"},
      {kHelpQuit, 0, "", ""},
      {kViewerStatus, 0, "", ""},
  };
  for (const Request& r : cases) {
    std::string line = EncodeRequest(r);
    ASSERT_EQ(line.back(), '\n');
    // The newline ends a request, so the one inside the "テンポ" key has to be escaped: the first
    // '\n' in the line must also be its last byte.
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    auto back = DecodeRequest(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(back->command, r.command);
    EXPECT_EQ(back->context, r.context);
    // Compared as whole strings: the key "a\0b" is built with its length, 3, and must come back
    // with the NUL and the byte after it.
    EXPECT_EQ(back->key, r.key);
    EXPECT_EQ(back->language, r.language);
  }
}

TEST(ChannelTest, MalformedRequestsAreRefused) {
  const char* cases[] = {
      "",
      "WINHELP1 1 5 en\n",
      "WINHELP2 1 5 en -\n",
      "WINHELP1 9 5 en -\n",          // unknown command
      "WINHELP1 1 4294967296 en -\n",  // context out of range
      "WINHELP1 1 5 EN -\n",          // language must be lower case
      "WINHELP1 1 5 en %4\n",         // cut escape
      "WINHELP1 1 5 en %zz\n",
      "WINHELP1  1 5 en -\n",
      "WINHELP1 1 5 en - extra\n",
  };
  for (const char* line : cases) EXPECT_FALSE(DecodeRequest(line)) << line;
  // The key alone is kMaxLineLength bytes, so the fields before it push the line over the limit
  // whatever its value.
  EXPECT_FALSE(DecodeRequest("WINHELP1 261 0 en " + std::string(kMaxLineLength, 'a') + "\n"));
}

class SocketPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    saved_ = old ? old : "";
    dir_ = std::filesystem::temp_directory_path() / ("help-rt-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    // Set explicitly because the umask decides the mode of a new directory, and RuntimeDirectory
    // refuses one that others can write.
    chmod(dir_.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  void TearDown() override {
    setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  std::string saved_;
  std::filesystem::path dir_;
};

TEST_F(SocketPathTest, OneSocketPerFileInThePrivateRuntimeDirectory) {
  std::string file = (dir_ / "Quavlet1.HLP").string();
  ASSERT_TRUE(fs::WriteFile(file, "x"));
  std::string a = SocketPath(CanonicalHelpPath(file));
  EXPECT_EQ(fs::FolderOf(a), dir_.string());
  // The same file by another spelling, or through "..", is the same viewer.
  EXPECT_EQ(SocketPath(CanonicalHelpPath((dir_ / "quavlet1.hlp").string())), a);
  EXPECT_EQ(SocketPath(CanonicalHelpPath((dir_ / "sub" / ".." / "Quavlet1.HLP").string())), a);
  EXPECT_NE(SocketPath(CanonicalHelpPath((dir_ / "setup.hlp").string())), a);
}

TEST_F(SocketPathTest, RuntimeDirectoryOthersCanWriteIsRefused) {
  chmod(dir_.c_str(), 0777);
  // An empty string means refusal, and SocketPath passes it on instead of choosing another place.
  EXPECT_EQ(RuntimeDirectory(), "");
  EXPECT_EQ(SocketPath("/x/quavlet1.hlp"), "");
  chmod(dir_.c_str(), 0700);
  EXPECT_EQ(RuntimeDirectory(), dir_.string());
}

TEST(ChannelTest, CanonicalPathIsAbsolute) {
  std::string p = CanonicalHelpPath("some/relative/../file.hlp");
  EXPECT_TRUE(fs::IsAbsolute(p));
  EXPECT_EQ(fs::EntryName(p), "file.hlp");
  EXPECT_EQ(p.find(".."), std::string::npos);
}

}  // namespace
}  // namespace platform::help

namespace platform::help {
namespace {

TEST_F(SocketPathTest, BackslashesAndCaseNameTheSameFile) {
  std::filesystem::create_directories(dir_ / "Help");
  std::string file = (dir_ / "Help" / "README.HLP").string();
  ASSERT_TRUE(fs::WriteFile(file, "x"));
  // Both the directory and the file are spelled in the wrong case here; the result must be the
  // spelling on disk.
  std::string windowsStyle = dir_.string() + "\\help\\readme.hlp";
  EXPECT_EQ(CanonicalHelpPath(windowsStyle), file);
}

}  // namespace
}  // namespace platform::help
