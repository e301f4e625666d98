// Any Linux folder name and any typed title: a program folder and a phrase
// folder whose names hold blanks, '#', '@', quotes, shell signs, capitals,
// Japanese or a great depth give the same song as plain folders, through
// the settings file, a saved and reopened document, Save SMF, the command
// line and playback.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "composer/core/documents/song_document.h"
#include "composer/core/export/command_line_export.h"
#include "composer/core/export/song_export.h"
#include "composer/core/playback/playback.h"
#include "composer/core/settings/settings.h"
#include "composer/core/testing/session_fixture.h"
#include "composer/core/testing/smf_events.h"
#include "merge/testing/phrases.h"
#include "platform/fs/fs.h"

namespace composer::core {
namespace {

using testing::ReadSmf;
using testing::SmfEvent;
using testing::SmfFile;

// A folder path of at least 1,000 characters, in components of 100.
std::string DeepFolder() {
  std::string path;
  for (int i = 0; path.size() < 1000; ++i) {
    if (i) path += '/';
    path += static_cast<char>('A' + i);
    path += " #@ ";
    path.append(95, 'x');
  }
  return path;
}

struct NameCase {
  const char* what;
  std::string program;  // below the scratch folder
  std::string phrases;  // below the program folder, or from the scratch folder when `outside`
  bool outside;
  std::string title;
};

std::vector<NameCase> Cases() {
  return {
      {"plain", "plain/quavlet", "data", false, "Plain"},
      {"blanks", "home/user/My Music/bin", "qvldata", false, "Evening Drive"},
      {"signs", "#1 @home/it's; a & b", "#x @y; 'z' & w", false, "Live @ Joe's #2 & friends"},
      {"quote in title", "Quavlet Inst", "Phrase DB", true, "He said \"hi\" #@&"},
      {"capitals", "QUAVLET/Bin", "PhraseData", false, "CAPS"},
      {"japanese", "\xE9\x9F\xB3\xE6\xA5\xBD/\xE3\x82\xAF\xE3\x82\xA2\xE3\x83\x96",
       "\xE3\x83\x95\xE3\x83\xAC\xE3\x83\xBC\xE3\x82\xBA #1", false,
       "\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91 #1 @ \xE6\x9D\xB1\xE4\xBA\xAC & \"\xE6\xAD\x8C\""},
      {"deep program", DeepFolder(), "data @ #", false, "Deep"},
      {"deep phrases", "short", DeepFolder(), true, "Deep phrases"},
  };
}

// What a merged file plays: its channel and system exclusive events (the
// title and tempo aside).
std::vector<SmfEvent> Music(const SmfFile& f) {
  std::vector<SmfEvent> out;
  for (const SmfEvent& e : f.events)
    if (e.status != 0xFF) out.push_back(e);
  return out;
}

bool SameMusic(const std::vector<SmfEvent>& a, const std::vector<SmfEvent>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].tick != b[i].tick || a[i].status != b[i].status || a[i].data != b[i].data) return false;
  return true;
}

// The title as the SMF carries it: a double quote as U+FF02, at most 63
// bytes, cut before a character.
std::string SmfTitle(const std::string& title) {
  std::string out;
  for (char c : title) out += c == '"' ? std::string("\xEF\xBC\x82") : std::string(1, c);
  if (out.size() > 63) {
    std::size_t cut = 63;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

class AnyNameTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ::setenv("QUAVLET_AUDIO", "none", 0);
    ::setenv("QUAVLET_SOUNDFONT", "/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
  }

  struct Result {
    SmfFile exported;    // Save SMF of the reopened document
    SmfFile commandLine; // quavlet1 --export-smf of the document
    SmfFile played;      // the frames file that Play merged
    std::string reopenedTitle;
    std::vector<std::string> messages;
  };

  // Installs a program folder with its settings, reset file and phrases,
  // places the phrases, saves the document, reopens it, exports it and
  // plays it.
  Result Run(const NameCase& c) {
    Result r;
    // Each run in a folder of its own.
    const std::string root = dir + "/run" + std::to_string(runs_++);
    const std::string program = root + "/" + c.program;
    const std::string phrases = c.outside ? root + "/" + c.phrases : program + "/" + c.phrases;
    MakeDir(program);
    MakeDir(phrases);
    WriteFile(program + "/kt_reset.mid", songweld::testing::ResetPhrase());
    // The plain folder holds plain names too.
    const bool plain = c.program == Cases()[0].program;
    const std::string gt = phrases + (plain ? "/gtfunky.mid" : "/gt funky #1.mid");
    const std::string dr = phrases + (plain ? "/drrock.mid" : "/dr@rock's.mid");
    const std::string bs = phrases + (plain ? "/bsdeep.mid" : "/bs&deep;.mid");
    WriteFile(gt, testing::ShortPhrase(2, 27, 64));
    WriteFile(dr, testing::ShortPhrase(9, 0, 36));
    WriteFile(bs, testing::ShortPhrase(1, 33, 40));
    WriteFile(program + "/quavlet.ini", "[Settings]\r\nHomePath=" + program + "\r\nDataPath=" + phrases +
                                            "\r\nModuleInit=kt_reset.mid\r\nTPQN=480\r\nDefaultTempo=120\r\n");

    CoreState state;
    testing::FakeSongMap grid;
    testing::ScriptedPrompter prompter;
    testing::RecordingPointer pointer;
    testing::FakeTempoSlider slider;
    testing::FakeWindow window;
    state.views.songMap = &grid;
    state.views.prompter = &prompter;
    state.views.pointer = &pointer;
    state.views.tempoSlider = &slider;
    LoadEnglishTexts(state.texts, NullCaptions(), NullMessageBar());
    state.settings.ProgramDirectory = program;
    LoadDatFile(state.settings, state.texts, state.Reporter(), window, slider);
    EXPECT_EQ(state.settings.HomePath, program) << c.what;
    EXPECT_EQ(state.settings.DataPath, phrases) << c.what;
    EXPECT_EQ(state.settings.ModuleInit, program + "/kt_reset.mid") << c.what;

    state.song.CellPath[1][2] = gt;
    state.song.CellPath[RowDrums][1] = dr;
    state.song.CellPath[RowDrums][2] = dr;
    state.song.CellPath[RowBass][3] = bs;
    state.song.SongTitle = c.title;
    state.song.MapChanged = 1;
    int savedTempo = 120;
    HeldCaption caption;
    const std::string doc = program + "/sunset.QVL";
    EXPECT_TRUE(SaveFile(doc, 0, state, savedTempo, caption)) << c.what;

    CoreState reopened;
    reopened.settings = state.settings;
    reopened.texts = state.texts;
    testing::FakeSongMap grid2;
    reopened.views = state.views;
    reopened.views.songMap = &grid2;
    HeldCaption caption2;
    EXPECT_TRUE(OpenFile(doc, reopened, savedTempo, caption2)) << c.what;
    EXPECT_EQ(reopened.song.CellPath, state.song.CellPath) << c.what;
    r.reopenedTitle = reopened.song.SongTitle;

    const std::string smf = program + "/sunset #1.mid";
    EXPECT_TRUE(ExportSMF(smf, reopened, libs.songWeld)) << c.what;
    r.exported = ReadSmf(ReadFile(smf));

    CommandLineEnvironment env;
    std::ostringstream out, err;
    env.programDirectory = program;
    env.libraryDirectory = testing::LibraryDirectory();
    env.out = &out;
    env.err = &err;
    std::string args[] = {"quavlet1", "--export-smf", doc, program + "/out @ #.mid"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), nullptr};
    bool handled = false;
    EXPECT_EQ(RunCommandLineExport(4, argv, handled, env), 0) << c.what << ": " << err.str();
    r.commandLine = ReadSmf(ReadFile(args[3]));

    PlaybackState play;
    ChooseWorkFiles(play, reopened.settings);
    EXPECT_EQ(PlayFrames(1, 40, reopened, play, libs), 1) << c.what;
    EXPECT_EQ(GetPlayMode(reopened, play, libs), "playing") << c.what;
    r.played = ReadSmf(ReadFile(play.WorkFileB));
    ClosePlayDevice(reopened, play, libs);
    DeleteWorkFiles(play);

    for (const auto& shown : prompter.shown) r.messages.push_back(shown.title + ": " + shown.text);
    return r;
  }

  Libraries libs{testing::LibraryDirectory()};
  int runs_ = 0;
};

TEST_F(AnyNameTest, EveryFolderAndTitleGivesThePlainFoldersSong) {
  const std::vector<NameCase> cases = Cases();
  const Result plain = Run(cases[0]);
  ASSERT_TRUE(plain.exported.valid);
  const std::vector<SmfEvent> music = Music(plain.exported);
  ASSERT_GT(music.size(), 10u);
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Run(c);
    EXPECT_TRUE(r.messages.empty()) << r.messages.front();
    EXPECT_EQ(r.reopenedTitle, c.title);
    for (const SmfFile* f : {&r.exported, &r.commandLine}) {
      ASSERT_TRUE(f->valid);
      ASSERT_FALSE(f->events.empty());
      EXPECT_EQ(f->events[0].metaType, 0x03);
      EXPECT_EQ(f->events[0].data, SmfTitle(c.title));
      EXPECT_TRUE(SameMusic(Music(*f), music));
    }
    ASSERT_TRUE(r.played.valid);
    EXPECT_TRUE(SameMusic(Music(r.played), music));
  }
}

}  // namespace
}  // namespace composer::core
