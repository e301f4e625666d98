/*
 * Checks how the base directories and the music folder are chosen from the environment and from
 * user-dirs.dirs. Each test gets a fresh temporary home, points HOME and the XDG variables at it
 * through ScopedEnv and compares the returned paths as strings. The environment belongs to the
 * whole process, so the ScopedEnv objects must stay alive until the last expectation has run.
 */
#include "platform/fs/xdg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = platform::fs;

namespace {

// Sets an environment variable for one test and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may no longer show the old value once
    // setenv has run.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1); else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class XdgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/quavlet-xdg-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    home_ = tmpl;
    std::filesystem::create_directories(home_ + "/config");
  }
  void TearDown() override { std::filesystem::remove_all(home_); }
  // The temporary stream is closed at the end of the statement, so the text is written out before
  // XdgMusicDir reads it.
  void UserDirs(const std::string& text) { std::ofstream(home_ + "/config/user-dirs.dirs") << text; }
  std::string home_;
};

TEST_F(XdgTest, BaseDirectoriesTakeAbsoluteVariablesElseTheHomeDefaults) {
  ScopedEnv home("HOME", home_.c_str());
  ScopedEnv config("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored
  ScopedEnv data("XDG_DATA_HOME", "/elsewhere/data");
  ScopedEnv cache("XDG_CACHE_HOME", nullptr);
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(fs::XdgConfigHome(), home_ + "/.config");
  EXPECT_EQ(fs::XdgDataHome(), "/elsewhere/data");
  EXPECT_EQ(fs::XdgCacheHome(), home_ + "/.cache");
  EXPECT_EQ(fs::XdgRuntimeDir(), "");
}

TEST_F(XdgTest, MusicDirectoryComesFromUserDirsOrDefaultsToMusic) {
  ScopedEnv home("HOME", home_.c_str());
  ScopedEnv config("XDG_CONFIG_HOME", (home_ + "/config").c_str());
  struct Case {
    const char* file;
    std::string expected;
  } cases[] = {
      {"", home_ + "/Music"},
      {"# comment\nXDG_MUSIC_DIR=\"$HOME/Musik #1\"\n", home_ + "/Musik #1"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_MUSIC_DIR=\"/srv/音楽\"\r\n", "/srv/音楽"},
      {"XDG_MUSIC_DIR=$HOME/unquoted\n", home_ + "/Music"},
      {"XDG_MUSIC_DIR=\"$HOMEWARD\"\n", home_ + "/Music"},
      {"XDG_MUSIC_DIR=\"relative\"\n", home_ + "/Music"},
      {"XDG_MUSIC_DIRECTORY=\"/nope\"\n", home_ + "/Music"},
  };
  for (const Case& c : cases) {
    UserDirs(c.file);
    EXPECT_EQ(fs::XdgMusicDir(), c.expected) << c.file;
  }
}

}  // namespace
