#include "composer/core/settings/settings.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "composer/core/common/paths.h"
#include "composer/core/settings/program_places.h"
#include "composer/core/testing/fake_views.h"
#include "composer/core/testing/temp_dir.h"
#include "platform/profile/profile.h"

namespace composer::core {
namespace {

using testing::FakeTempoSlider;
using testing::FakeWindow;
using testing::RecordingCaptions;
using testing::RecordingMessageBar;
using testing::RecordingPrompter;

class SettingsTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    RecordingCaptions menu;
    RecordingMessageBar bar;
    LoadEnglishTexts(texts, menu, bar);
    program = dir + "/prog";
    MakeDir(program);
    settings.ProgramDirectory = program;
  }
  void WriteIni(const std::string& body) { WriteFile(program + "/quavlet.ini", body); }
  void Load() { LoadDatFile(settings, texts, reporter, window, slider); }
  void Touch(const std::string& path) { WriteFile(path, "MThd"); }

  Texts texts;
  RecordingPrompter prompter;
  ErrorReporter reporter{texts, prompter};
  FakeWindow window;
  FakeTempoSlider slider;
  Settings settings;
  std::string program;
};

TEST_F(SettingsTest, MissingFileIsReportedAndBuiltInValuesUsed) {
  Touch(program + "/kt_reset.mid");
  settings.RepeatPlayFlag = 1;
  Load();
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "\nQuavlet.ini is not found. (0)");
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:LoadDatFile");
  EXPECT_EQ(settings.HomePath, program);
  EXPECT_EQ(settings.DataPath, program);
  EXPECT_EQ(settings.ModuleInit, program + "/kt_reset.mid");
  EXPECT_EQ(settings.DefaultTempo, 120);
  EXPECT_EQ(settings.TPQN, 120);
  EXPECT_EQ(settings.RepeatPlayFlag, 0);
  EXPECT_EQ(settings.SaveDatFlag, 1);
  EXPECT_EQ(window.placements, 0);
  EXPECT_TRUE(slider.set.empty());
}

TEST_F(SettingsTest, MissingFileWithoutResetFileLeavesModuleInitEmpty) {
  Load();
  EXPECT_EQ(settings.ModuleInit, "");
}

TEST_F(SettingsTest, NumbersAreClampedOrReplaced) {
  struct Case {
    const char* lines;
    int tempo, tpqn, repeat, save;
  };
  for (const Case& c : {
           Case{"", 120, 120, 0, 1},
           Case{"DefaultTempo=20\nTPQN=100\n", 30, 120, 0, 1},
           Case{"DefaultTempo=300\nTPQN=48\n", 280, 48, 0, 1},
           Case{"DefaultTempo=150\nTPQN=96\nRepeatPlayFlag=1\nSaveDatFlag=0\n", 150, 96, 1, 0},
           Case{"DefaultTempo=abc\nTPQN=240\nRepeatPlayFlag=-3\nSaveDatFlag=7\n", 30, 240, 0, 1},
           Case{"DefaultTempo=99999\nTPQN=480\nRepeatPlayFlag=5\nSaveDatFlag=-1\n", 280, 480, 1, 0},
           Case{"DefaultTempo=130.5 bpm\nTPQN=0\n", 130, 120, 0, 1},
       }) {
    prompter.shown.clear();
    slider.set.clear();
    WriteIni(std::string("[Settings]\n") + c.lines);
    Load();
    EXPECT_EQ(settings.DefaultTempo, c.tempo) << c.lines;
    EXPECT_EQ(settings.TPQN, c.tpqn) << c.lines;
    EXPECT_EQ(settings.RepeatPlayFlag, c.repeat) << c.lines;
    EXPECT_EQ(settings.SaveDatFlag, c.save) << c.lines;
    EXPECT_EQ(slider.set, std::vector<int>{c.tempo}) << c.lines;
    EXPECT_TRUE(prompter.shown.empty()) << c.lines;
  }
}

TEST_F(SettingsTest, RelativeHomePathAndDataPath) {
  MakeDir(program + "/data");
  MakeDir(program + "/data/phrases");
  WriteIni("[Settings]\nHomePath=DATA  \nDataPath=Phrases\n");
  Load();
  EXPECT_EQ(settings.HomePath, program + "/data");
  EXPECT_EQ(settings.DataPath, program + "/data/phrases");
  EXPECT_TRUE(prompter.shown.empty());

  WriteIni("[Settings]\nHomePath=nothere\nDataPath=" + dir + "/Absent\n");
  Load();
  EXPECT_EQ(settings.HomePath, program);
  EXPECT_EQ(settings.DataPath, program);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "Path was not found.\n" + dir +
                                        "/Absent\nData Base Directory is changed to Current Directory. (76)");
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:LoadDatFile");

  // An absolute home that is gone falls back to the program's directory.
  WriteIni("[Settings]\nHomePath=" + dir + "/gone\n");
  Load();
  EXPECT_EQ(settings.HomePath, program);
  EXPECT_EQ(settings.DataPath, program);  // the default is the program's directory
}

TEST_F(SettingsTest, ModuleInitResolution) {
  std::string home = program + "/home";
  MakeDir(home);
  MakeDir(dir + "/elsewhere");
  Touch(dir + "/elsewhere/reset.mid");
  Touch(home + "/moved.mid");
  Touch(home + "/kt_reset.mid");
  struct Case {
    std::string value;  // "-" : no ModuleInit key
    std::string expected;
  };
  for (const Case& c : {
           Case{dir + "/elsewhere/RESET.MID", dir + "/elsewhere/reset.mid"},  // exists: kept, as on disk
           Case{"/no/such/dir/MOVED.MID", home + "/moved.mid"},  // found by name in HomePath
           Case{"moved.mid", home + "/moved.mid"},               // relative: joined to HomePath
           Case{"/no/such/x.mid", home + "/kt_reset.mid"},       // not found: the reset file
           Case{"-", home + "/kt_reset.mid"},                    // missing key
           Case{"", ""},                                         // empty stays empty
       }) {
    std::string key = c.value == "-" ? "" : "ModuleInit=" + c.value + "\n";
    WriteIni("[Settings]\nHomePath=" + home + "\n" + key);
    Load();
    EXPECT_EQ(settings.ModuleInit, c.expected) << c.value;
  }
  platform::fs::RemoveFile(home + "/kt_reset.mid");
  WriteIni("[Settings]\nHomePath=" + home + "\nModuleInit=/no/such/x.mid\n");
  Load();
  EXPECT_EQ(settings.ModuleInit, "");
}

TEST_F(SettingsTest, WindowPlacement) {
  struct Case {
    const char* value;
    bool placed;
    PixelRect expected;
  };
  // Screen 1024 x 768, frame height 40.
  for (const Case& c : {Case{"10 20 300 200", true, {10, 20, 300, 200}},
                        Case{"10 20 300", true, {10, 20, 300, 300}},
                        Case{"", false, {}},
                        Case{"10 20", true, {10, 20, 40, 40}},
                        Case{"-50 -10 5000 5000", true, {-50, 0, 1024, 768}},
                        Case{"2000 2000 10 10", true, {984, 728, 40, 40}},
                        Case{"-3000 5 100 100", true, {-60, 5, 100, 100}}}) {
    window.placements = 0;
    window.rect = {};
    WriteIni(std::string("[Settings]\nWindow=") + c.value + "\n");
    Load();
    EXPECT_EQ(window.placements, c.placed ? 1 : 0) << c.value;
    if (c.placed) {
      EXPECT_EQ(window.rect, c.expected) << c.value << " -> " << window.rect.left << " "
                                         << window.rect.top << " " << window.rect.width << " "
                                         << window.rect.height;
    }
  }
}

TEST_F(SettingsTest, UserAndSoundSections) {
  WriteIni("[User]\nName=Taro Yamada\nOrganization=\n[Sound]\nSoundFont=/sf/Big.sf2\nAudio=alsa\nMidiPort=128:0\n");
  Load();
  EXPECT_EQ(settings.UserName, "Taro Yamada");
  EXPECT_EQ(settings.UserOrganization, "");
  EXPECT_EQ(settings.SoundFont, "/sf/Big.sf2");
  EXPECT_EQ(settings.Audio, "alsa");
  EXPECT_EQ(settings.MidiPort, "128:0");
}

TEST_F(SettingsTest, SaveWritesEverythingAndLoadsBack) {
  MakeDir(program + "/phr");
  settings.HomePath = program;
  settings.DataPath = program + "/phr";
  settings.ModuleInit = "";
  settings.DefaultTempo = 97;
  settings.TPQN = 240;
  settings.RepeatPlayFlag = 1;
  settings.SaveDatFlag = 1;
  settings.SoundFont = "/sf/a.sf2";
  window.rect = {12, 34, 560, 470};
  SaveDatFile(settings, reporter, window);
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(ReadFile(program + "/quavlet.ini"),
            "[Settings]\r\nWindow=12 34 560 470\r\nHomePath=" + program + "\r\nDataPath=" + program +
                "/phr\r\nDefaultTempo=97\r\nTPQN=240\r\nModuleInit=\r\nRepeatPlayFlag=1\r\n"
                "SaveDatFlag=1\r\n\r\n[Sound]\r\nSoundFont=/sf/a.sf2\r\nAudio=\r\nMidiPort=\r\n");
  Settings loaded;
  loaded.ProgramDirectory = program;
  window.rect = {};
  LoadDatFile(loaded, texts, reporter, window, slider);
  EXPECT_EQ(loaded.DataPath, settings.DataPath);
  EXPECT_EQ(loaded.DefaultTempo, 97);
  EXPECT_EQ(loaded.TPQN, 240);
  EXPECT_EQ(loaded.RepeatPlayFlag, 1);
  EXPECT_EQ(loaded.ModuleInit, "");
  EXPECT_EQ(loaded.SoundFont, "/sf/a.sf2");
  EXPECT_EQ(window.rect, (PixelRect{12, 34, 560, 470}));
}

// The folder Save Audio last used is kept as it was chosen: its case, its
// blanks and any character of a Linux name.
TEST_F(SettingsTest, AudioPathIsKeptAsChosen) {
  settings.HomePath = program;
  settings.DataPath = program;
  settings.SaveDatFlag = 1;
  SaveDatFile(settings, reporter, window);
  EXPECT_EQ(ReadFile(program + "/quavlet.ini").find("AudioPath"), std::string::npos);  // not until used
  settings.AudioPath = "/home/Ann Lee/Music #1/曲 @Mix";
  SaveDatFile(settings, reporter, window);
  EXPECT_NE(ReadFile(program + "/quavlet.ini").find("\r\nAudioPath=/home/Ann Lee/Music #1/曲 @Mix\r\n"),
            std::string::npos);
  Settings loaded;
  loaded.ProgramDirectory = program;
  LoadDatFile(loaded, texts, reporter, window, slider);
  EXPECT_EQ(loaded.AudioPath, settings.AudioPath);
}

TEST_F(SettingsTest, LowerCasedPathsOfAnOldFileLoadAndAreWrittenBackAsOnDisk) {
  // The program folder and its neighbours have capitals; an old settings
  // file names them all in lower case.
  program = dir + "/My Music/Quavlet Inst";
  settings.ProgramDirectory = program;
  MakeDir(program + "/Phrase DB");
  Touch(program + "/KT_Reset.MID");
  const std::string lower = LowerCase(program);
  WriteIni("[Settings]\r\nHomePath=" + lower + "\r\nDataPath=" + lower + "/phrase db\r\nModuleInit=" + lower +
           "/kt_reset.mid\r\n");
  Load();
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(settings.HomePath, program);
  EXPECT_EQ(settings.DataPath, program + "/Phrase DB");
  EXPECT_EQ(settings.ModuleInit, program + "/KT_Reset.MID");
  SaveDatFile(settings, reporter, window);
  const std::string written = ReadFile(program + "/quavlet.ini");
  EXPECT_NE(written.find("HomePath=" + program + "\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("DataPath=" + program + "/Phrase DB\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("ModuleInit=" + program + "/KT_Reset.MID\r\n"), std::string::npos) << written;
}

TEST_F(SettingsTest, SaveWithSavingOffWritesOnlyItsOwnKey) {
  const std::string before =
      "; hand-written\r\n[Settings]\r\nWindow=1 2 300 400\r\nDefaultTempo=150\r\nSaveDatFlag=1\r\n"
      "[User]\r\nName=Me\r\n";
  WriteIni(before);
  settings.HomePath = "/changed";
  settings.DefaultTempo = 60;
  settings.SaveDatFlag = 0;
  SaveDatFile(settings, reporter, window);
  EXPECT_EQ(ReadFile(program + "/quavlet.ini"),
            "; hand-written\r\n[Settings]\r\nWindow=1 2 300 400\r\nDefaultTempo=150\r\nSaveDatFlag=0\r\n"
            "[User]\r\nName=Me\r\n");
  EXPECT_TRUE(prompter.shown.empty());
}

// The settings written one key at a time, as one profile write per key.
void WriteKeyByKey(const Settings& s, const FakeWindow& window, const std::string& file) {
  for (const platform::profile::ProfileEdit& e : SettingsEdits(s, window))
    ASSERT_TRUE(platform::profile::WritePrivateProfileString(e.section, *e.key, *e.value, file));
}

// How often a file of `name` was renamed into a watched directory.
class RenameCounter {
 public:
  explicit RenameCounter(const std::string& dir) : fd_(::inotify_init1(IN_NONBLOCK)) {
    if (fd_ >= 0) watch_ = ::inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~RenameCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0 && watch_ >= 0; }
  // Renames onto `name` and files of that name written in place.
  int Count(const std::string& name) {
    int count = 0;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (char* p = buffer; p < buffer + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        if (e->len > 0 && name == e->name) ++count;
        p += sizeof(inotify_event) + e->len;
      }
    }
    return count;
  }

 private:
  int fd_;
  int watch_ = -1;
};

TEST_F(SettingsTest, SaveWritesTheFileOnceWithTheBytesOfKeyByKeyWrites) {
  MakeDir(program + "/phr");
  settings.HomePath = program;
  settings.DataPath = program + "/phr";
  settings.ModuleInit = program + "/kt_reset.mid";
  settings.DefaultTempo = 133;
  settings.TPQN = 96;
  settings.RepeatPlayFlag = 1;
  settings.Audio = "file:/tmp/out put.wav";
  window.rect = {5, 6, 700, 500};
  struct Case {
    const char* start;  // nullptr: no file yet
    int16_t saveFlag;
    bool minimized;
  };
  for (const Case& c : {
           Case{nullptr, 1, false},
           Case{"; my settings\n[User]\nName=Ann\n\n[Settings]\nWindow=1 2 3 4\nExtra=kept\n", 1, false},
           Case{"[SETTINGS]\r\ndefaulttempo = 90\r\n[Sound]\r\nSoundFont=/sf/a.sf2\r\n[Settings]\r\nTPQN=48", 1,
                true},
           Case{"\xEF\xBB\xBF;bom\r[Settings]\rSaveDatFlag=1\rWindow=9 9 9 9\r", 0, false},
           Case{"garbage line\n=\n[Settings\n", 1, false},
       }) {
    const std::string ini = program + "/quavlet.ini", expected = dir + "/expected.ini";
    platform::fs::RemoveFile(ini);
    platform::fs::RemoveFile(expected);
    if (c.start) {
      WriteIni(c.start);
      WriteFile(expected, c.start);
    }
    settings.SaveDatFlag = c.saveFlag;
    window.minimized = c.minimized;
    WriteKeyByKey(settings, window, expected);
    // (The program's directory is named in lower case, as the settings
    // hold it; the file system layer finds it in its real case.)
    RenameCounter renames(platform::fs::Resolve(program));
    ASSERT_TRUE(renames.ok());
    SaveDatFile(settings, reporter, window);
    EXPECT_EQ(renames.Count("quavlet.ini"), 1) << (c.start ? c.start : "(none)");
    EXPECT_EQ(ReadFile(ini), ReadFile(expected)) << (c.start ? c.start : "(none)");
  }
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SettingsTest, MinimizedWindowKeepsItsSavedPlacement) {
  WriteIni("[Settings]\r\nWindow=1 2 300 400\r\n");
  window.minimized = true;
  window.rect = {-32000, -32000, 160, 30};
  SaveDatFile(settings, reporter, window);
  EXPECT_NE(ReadFile(program + "/quavlet.ini").find("Window=1 2 300 400\r\n"), std::string::npos);
}

TEST_F(SettingsTest, SaveFailureIsReportedOnce) {
  settings.ProgramDirectory = dir + "/missing";
  SaveDatFile(settings, reporter, window);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "Path was not found.\n(" + dir + "/missing/quavlet.ini) (76)");
  EXPECT_EQ(prompter.shown[0].title, "Quavlet:SaveDatFile");
}

TEST_F(SettingsTest, GarbageFileLoadsWithDefaults) {
  std::string garbage;
  for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 7919) % 256));
  WriteIni(garbage);
  Load();
  EXPECT_EQ(settings.HomePath, program);
  EXPECT_EQ(settings.DataPath, program);
  EXPECT_EQ(settings.TPQN, 120);
  EXPECT_EQ(settings.DefaultTempo, 120);
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SettingsTest, LongPathsAreReadWhole) {
  std::string deep = program;
  while (deep.size() < 400) deep += "/a_rather_long_directory_name";
  MakeDir(deep);
  WriteIni("[Settings]\nHomePath=" + deep + "\nDataPath=" + deep + "\n");
  Load();
  EXPECT_EQ(settings.HomePath, deep);
  EXPECT_EQ(settings.DataPath, deep);
}

TEST(ProgramDirectoryTest, IsAnExistingDirectoryInItsRealCase) {
  std::string dir = FindProgramDirectory();
  // Spelled as on disk: found without any case-insensitive lookup.
  struct stat st;
  EXPECT_EQ(::stat(dir.c_str(), &st), 0) << dir;
  EXPECT_TRUE(S_ISDIR(st.st_mode)) << dir;
}

TEST(GetFieldTest, Fields) {
  struct Case {
    const char* text;
    int field;
    const char* expected;
  };
  for (const Case& c : {Case{"@ title \"two words\"", 3, "two words"}, Case{"a b", 5, "b"},
                        Case{"a b", 1, "a"}, Case{"  a   b  ", 2, "b"}, Case{"", 1, ""},
                        Case{"   ", 1, ""}, Case{"\"open quote", 1, "open quote"},
                        Case{"x \"\" y", 2, ""}, Case{"x \"\" y", 3, "y"},
                        Case{"10 20 300", 4, "300"}, Case{"# 3 0 \"a b.mid\" tail", 4, "a b.mid"}})
    EXPECT_EQ(GetField(c.text, c.field), c.expected) << c.text << " #" << c.field;
}

// Fields read one character at a time, as the rule reads: the reading that
// passes over whole runs must give the same for every text.
std::string FieldByCharacter(std::string_view text, int field) {
  char previous = ' ';
  int count = 0;
  bool quoted = false;
  bool opened = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      if (!quoted) {
        quoted = opened = true;
        start = i + 1;
        ++count;
      } else {
        quoted = false;
        if (count == field) return std::string(text.substr(start, i - start));
      }
    } else if (!quoted) {
      if (c == ' ' && previous != ' ') {
        if (count == field) return std::string(text.substr(start, i - start));
      } else if (c != ' ' && previous == ' ') {
        opened = true;
        start = i;
        ++count;
      }
    }
    previous = c;
  }
  return opened ? std::string(text.substr(start)) : std::string();
}

// Every text of up to seven characters from `alphabet`.
std::vector<std::string> ShortTexts(const std::string& alphabet) {
  std::vector<std::string> texts{""};
  for (std::size_t from = 0; texts.back().size() < 7; ) {
    std::size_t to = texts.size();
    for (std::size_t k = from; k < to; ++k)
      for (char c : alphabet) texts.push_back(texts[k] + c);
    from = to;
  }
  return texts;
}

TEST(GetFieldTest, EveryShortTextReadsAsCharacterByCharacter) {
  // Every text of up to seven characters from blanks, quotes, a tab and
  // two letters, every field from 0 to 6.
  for (const std::string& text : ShortTexts(" \"\tab"))
    for (int field = 0; field < 7; ++field)
      ASSERT_EQ(GetField(text, field), FieldByCharacter(text, field)) << "[" << text << "] #" << field;
}

TEST(GetFieldTest, FieldsAtOnceAreTheFieldsOneByOne) {
  // Every text of up to seven characters from blanks, quotes and two
  // letters, the first one to six fields at once.
  for (const std::string& text : ShortTexts(" \"ab")) {
    for (std::size_t count = 1; count <= 6; ++count) {
      std::vector<std::string_view> fields(count, "unset");
      GetFields(text, fields);
      for (std::size_t k = 0; k < count; ++k)
        ASSERT_EQ(fields[k], GetField(text, static_cast<int>(k + 1))) << "[" << text << "] " << count << " #" << k + 1;
    }
  }
}

}  // namespace
}  // namespace composer::core
