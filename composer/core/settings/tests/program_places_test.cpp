#include "composer/core/settings/program_places.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "composer/core/common/paths.h"
#include "composer/core/settings/settings.h"
#include "composer/core/testing/fake_views.h"
#include "composer/core/testing/temp_dir.h"
#include "platform/profile/profile.h"

namespace composer::core {
namespace {

namespace fs = platform::fs;
using testing::FakeTempoSlider;
using testing::FakeWindow;
using testing::RecordingCaptions;
using testing::RecordingMessageBar;
using testing::RecordingPrompter;

constexpr const char* kShipped =
    "; shipped\n[Settings]\nHomePath=\nDataPath=phrases\nModuleInit=kt_reset.mid\nDefaultTempo=133\n"
    "TPQN=480\n";

// A program directory laid out as it is shipped, and a home of its own
// with its XDG folders.
class ProgramPlacesTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    program = dir + "/Prog Dir #1 @Qv 音楽";
    home = dir + "/Home @ #2 ホーム";
    MakeDir(program + "/phrases");
    MakeDir(program + "/qvldata");
    MakeDir(home);
    WriteFile(program + "/quavlet.ini", kShipped);
    WriteFile(program + "/kt_reset.mid", "MThd");
    WriteFile(program + "/phrases/drrock1.mid", "MThd");
    WriteFile(program + "/qvldata/sunset.QVL", "#  9  0 phrases/drrock1.mid\n");
    WriteFile(program + "/qvldata/Bossa.qvl", "");
    WriteFile(program + "/quavlet1.hlp", "help");
    Set("HOME", home);
    Set("XDG_CONFIG_HOME", home + "/.config");
    Set("XDG_DATA_HOME", home + "/.local/share");
    Set("XDG_CACHE_HOME", home + "/.cache");
    Set("XDG_RUNTIME_DIR", dir + "/run");
    MakeDir(dir + "/run");
  }
  void TearDown() override {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
      auto old = saved_.find(name);
      if (old->second.first) ::setenv(name, old->second.second.c_str(), 1); else ::unsetenv(name);
    }
    TempDirTest::TearDown();
  }
  void Set(const char* name, const std::string& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = {old != nullptr, old ? old : ""};
    }
    ::setenv(name, value.c_str(), 1);
  }
  void Mark() { WriteFile(program + "/quavlet.installed", ""); }
  std::string Ini(const std::string& key) const {
    return platform::profile::GetPrivateProfileString("Settings", key, "?", 4096, settings.SettingsFilePath());
  }
  std::vector<std::string> Names(const std::string& folder) const {
    std::vector<std::string> names;
    for (const fs::DirEntry& e : fs::ListDirectory(folder)) names.push_back(e.name);
    return names;
  }

  std::string program, home;
  Settings settings;
  std::map<std::string, std::pair<bool, std::string>> saved_;
};

TEST_F(ProgramPlacesTest, ProgramDirectoryIsTheExecutablesInItsRealCase) {
  EXPECT_EQ(FindProgramDirectory(), fs::ExecutableDirectory());
}

TEST_F(ProgramPlacesTest, UnmarkedWritableDirectoryKeepsEverythingBesideThePrograms) {
  UseProgramDirectory(settings, program);
  EXPECT_FALSE(settings.Installed);
  EXPECT_EQ(settings.ProgramDirectory, program);
  EXPECT_EQ(settings.SettingsFilePath(), program + "/quavlet.ini");
  EXPECT_FALSE(MakeWorkDirectory(settings));
  settings.HomePath = program;
  EXPECT_EQ(WorkFileDirectory(settings), program);
  EXPECT_FALSE(fs::Exists(home + "/.config"));
  EXPECT_FALSE(fs::Exists(home + "/Music"));
}

TEST_F(ProgramPlacesTest, DirectoryTheUserCannotWriteCountsAsInstalled) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere; run as a user to try this";
  ASSERT_EQ(::chmod(program.c_str(), 0555), 0);
  UseProgramDirectory(settings, program);
  ::chmod(program.c_str(), 0755);
  EXPECT_TRUE(settings.Installed);
  EXPECT_EQ(settings.SettingsFilePath(), home + "/.config/quavlet/quavlet.ini");
}

TEST_F(ProgramPlacesTest, MarkedDirectorySeedsTheUsersSettingsAndSongsFolder) {
  Mark();
  UseProgramDirectory(settings, program);
  EXPECT_TRUE(settings.Installed);
  EXPECT_EQ(settings.SettingsFilePath(), home + "/.config/quavlet/quavlet.ini");
  EXPECT_EQ(Ini("HomePath"), home + "/Music/Quavlet");
  EXPECT_EQ(Ini("DataPath"), program + "/phrases");
  EXPECT_EQ(Ini("ModuleInit"), program + "/kt_reset.mid");
  EXPECT_EQ(Ini("DefaultTempo"), "133");  // the rest as shipped
  EXPECT_NE(ReadFile(settings.SettingsFilePath()).find("; shipped"), std::string::npos);
  EXPECT_EQ(Names(home + "/Music/Quavlet/qvldata"), (std::vector<std::string>{"Bossa.qvl", "sunset.QVL"}));
  // The program directory is left as it was shipped.
  EXPECT_EQ(ReadFile(program + "/quavlet.ini"), kShipped);
  EXPECT_EQ(Names(program), (std::vector<std::string>{"kt_reset.mid", "phrases", "quavlet.ini", "quavlet.installed",
                                                      "quavlet1.hlp", "qvldata"}));
  EXPECT_EQ(Names(home + "/.config/quavlet"), std::vector<std::string>{"quavlet.ini"});
}

TEST_F(ProgramPlacesTest, LaterStartsKeepTheUsersSettingsAndSongs) {
  Mark();
  UseProgramDirectory(settings, program);
  platform::profile::WritePrivateProfileString("Settings", "DefaultTempo", "90", settings.SettingsFilePath());
  fs::RemoveFile(home + "/Music/Quavlet/qvldata/sunset.QVL");
  UseProgramDirectory(settings, program);
  EXPECT_EQ(Ini("DefaultTempo"), "90");
  EXPECT_EQ(Names(home + "/Music/Quavlet/qvldata"), std::vector<std::string>{"Bossa.qvl"});
  // A removed songs folder comes back with the demo songs, also when the
  // settings hold its name in lower case.
  ASSERT_EQ(std::system(("rm -rf '" + home + "/Music'").c_str()), 0);
  platform::profile::WritePrivateProfileString("Settings", "HomePath", LowerCase(home + "/Music/Quavlet"),
                                               settings.SettingsFilePath());
  UseProgramDirectory(settings, program);
  EXPECT_EQ(Names(home + "/Music/Quavlet/qvldata").size(), 2u);
}

TEST_F(ProgramPlacesTest, SongsFolderFollowsTheUsersMusicDirectory) {
  Mark();
  MakeDir(home + "/.config");
  WriteFile(home + "/.config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/Musique à moi\"\n");
  UseProgramDirectory(settings, program);
  EXPECT_EQ(Ini("HomePath"), home + "/Musique à moi/Quavlet");
  EXPECT_TRUE(fs::IsDirectory(home + "/Musique à moi/Quavlet/qvldata"));
}

TEST_F(ProgramPlacesTest, LoadedSettingsOfAnInstalledComposerNeedNoMessage) {
  Mark();
  UseProgramDirectory(settings, program);
  Texts texts;
  RecordingCaptions menu;
  RecordingMessageBar bar;
  LoadEnglishTexts(texts, menu, bar);
  RecordingPrompter prompter;
  ErrorReporter reporter{texts, prompter};
  FakeWindow window;
  FakeTempoSlider slider;
  LoadDatFile(settings, texts, reporter, window, slider);
  EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
  EXPECT_TRUE(fs::IsDirectory(settings.HomePath));
  EXPECT_TRUE(fs::IsDirectory(settings.DataPath));
  EXPECT_TRUE(fs::IsFile(settings.ModuleInit));
  EXPECT_EQ(settings.DefaultTempo, 133);
  // The demo song's phrases are the shipped ones; the help is the shipped one.
  EXPECT_TRUE(fs::IsFile(ResolveDocumentPath(settings, "phrases/drrock1.mid")));
  EXPECT_EQ(fs::Resolve(ShippedFile(settings, "quavlet1.hlp")), program + "/quavlet1.hlp");
}

TEST_F(ProgramPlacesTest, WorkFilesGoToAPrivateFolderRemovedAtTheEnd) {
  Mark();
  UseProgramDirectory(settings, program);
  ASSERT_TRUE(MakeWorkDirectory(settings));
  EXPECT_EQ(fs::FolderOf(settings.WorkDirectory), dir + "/run");
  EXPECT_EQ(WorkFileDirectory(settings), settings.WorkDirectory);
  struct stat st;
  ASSERT_EQ(::stat(settings.WorkDirectory.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  RemoveWorkDirectory(settings);
  EXPECT_FALSE(fs::Exists(settings.WorkDirectory));

  // Without a runtime directory, the cache directory serves.
  ::unsetenv("XDG_RUNTIME_DIR");
  Settings other;
  UseProgramDirectory(other, program);
  ASSERT_TRUE(MakeWorkDirectory(other));
  EXPECT_EQ(fs::FolderOf(other.WorkDirectory), home + "/.cache");
  RemoveWorkDirectory(other);
  EXPECT_FALSE(fs::Exists(other.WorkDirectory));
}

TEST_F(ProgramPlacesTest, RelativeDocumentPathsPreferHomeThenTheProgramDirectory) {
  settings.ProgramDirectory = program;
  settings.HomePath = home;
  MakeDir(home + "/mine");
  struct Case {
    std::string path, expected;
  } cases[] = {
      {"mine/a.mid", home + "/mine/a.mid"},
      {"phrases/drrock1.mid", program + "/phrases/drrock1.mid"},
      {"nowhere/x.mid", "nowhere/x.mid"},
      {"/abs/x.mid", "/abs/x.mid"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDocumentPath(settings, c.path), c.expected) << c.path;
  MakeDir(home + "/phrases");
  EXPECT_EQ(ResolveDocumentPath(settings, "phrases/drrock1.mid"), home + "/phrases/drrock1.mid");
}

}  // namespace
}  // namespace composer::core
