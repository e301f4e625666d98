// A composer core on real files with the real libraries: a phrase database
// of our own in a scratch home directory, the merge library and the
// sequencer bridge from the build, timing-only sound.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <string>

#include "composer/core/common/paths.h"
#include "composer/core/core_state.h"
#include "composer/core/playback/playback.h"
#include "composer/core/testing/fake_palette.h"
#include "composer/core/testing/fake_views.h"
#include "composer/core/testing/temp_dir.h"
#include "merge/testing/phrases.h"
#include "merge/testing/smf_writer.h"

namespace composer::core::testing {

// Answers message boxes from a list (then `rest`), recording each.
class ScriptedPrompter : public RecordingPrompter {
 public:
  int ShowMessage(const std::string& text, int style, const std::string& title) override {
    RecordingPrompter::ShowMessage(text, style, title);
    if (answers.empty()) return rest;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<int> answers;
  int rest = kIdOk;
};

class RecordingPlayButton : public PlayButtonView {
 public:
  void ShowStopPicture() override { ++stopShown; }
  int stopShown = 0;
};

// The build's library directory.
inline std::string LibraryDirectory() {
  const char* dir = ::getenv("QUAVLET_BIN_DIR");
  return dir && *dir ? dir : COMPOSER_CORE_TEST_BIN_DIR;
}

// A short phrase in the database's layout: the set-up at tick 0, bank select
// and program change at one bar, then one note of an eighth.
inline std::string ShortPhrase(int channel, int program, int pitch = 60) {
  using songweld::testing::Bytes;
  using songweld::testing::TimedEvent;
  const std::uint32_t bar = songweld::testing::kBar;
  std::vector<TimedEvent> ev = {
      {0, Bytes({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20})},
      {0, Bytes({0xB0 | channel, 7, 100})},
      {bar, Bytes({0xB0 | channel, 0, 0})},
      {bar, Bytes({0xB0 | channel, 32, 0})},
      {bar, Bytes({0xC0 | channel, program})},
      {bar, Bytes({0x90 | channel, pitch, 100})},
      {bar + 240, Bytes({0x80 | channel, pitch, 0})},
  };
  return songweld::testing::Smf(0, songweld::testing::kDivision,
                                {songweld::testing::TrackFromEvents(ev, bar + 240, false)});
}

class SessionTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ::setenv("QUAVLET_AUDIO", "none", 0);
    ::setenv("QUAVLET_SOUNDFONT", "/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
    home = dir + "/quavlet";
    data = home + "/data";
    MakeDir(data);
    state.settings.ProgramDirectory = home;
    state.settings.HomePath = home;
    state.settings.DataPath = data;
    state.settings.TPQN = 480;
    state.settings.ModuleInit = home + "/kt_reset.mid";
    WriteFile(state.settings.ModuleInit, songweld::testing::ResetPhrase());
    LoadEnglishTexts(state.texts, NullCaptions(), NullMessageBar());
    state.views.songMap = &grid;
    state.views.prompter = &prompter;
    state.views.pointer = &pointer;
    state.views.tempoSlider = &slider;
    play.playButton = &button;
    ChooseWorkFiles(play, state.settings);
  }
  void TearDown() override {
    ClosePlayDevice(state, play, libs);
    DeleteWorkFiles(play);
    TempDirTest::TearDown();
  }
  // Writes a phrase into the database; its full path.
  std::string Phrase(const std::string& name, const std::string& bytes) {
    std::string path = data + "/" + name;
    WriteFile(path, bytes);
    return path;
  }
  // Places a phrase as the song map's drop does.
  void Place(int row, int frame, const std::string& path, int category) {
    state.song.CellPath[row][frame] = path;
    state.song.CellCategory[row][frame] = static_cast<int16_t>(category);
    state.song.CellIcon[row][frame] = 0;
    grid.SetCellText(row, frame, DisplayName(path));
    grid.SetCellPicture(row, frame, "inst0");
  }

  std::string home;
  std::string data;
  CoreState state;
  FakeSongMap grid;
  ScriptedPrompter prompter;
  RecordingPointer pointer;
  FakeTempoSlider slider;
  RecordingPlayButton button;
  PlaybackState play;
  Libraries libs{LibraryDirectory()};
};

}  // namespace composer::core::testing
