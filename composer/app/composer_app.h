// The composer program: the start-up window, the main window with its
// load sequence, the phrase palette, the start-up document and the timer,
// in that order, and the wiring of the menus that open the other windows.
#pragma once

#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "composer/core/core_state.h"
#include "composer/core/phrases/phrase_library.h"
#include "composer/core/playback/playback.h"
#include "composer/core/song/merged_range.h"
#include "composer/ui/main/file_commands.h"
#include "composer/ui/main/frm_main.h"
#include "composer/ui/main/keyboard_commands.h"
#include "composer/ui/main/playback_control.h"
#include "composer/ui/main/song_map_editor.h"
#include "composer/ui/setting/frm_setting.h"
#include "composer/ui/startup/frm_startup.h"

namespace composer::app {

// What the program plays and documents through: the composer core's
// procedures.
struct Engines {
  ui::PlaybackEngine* playback = nullptr;
  ui::DocumentEngine* documents = nullptr;
};

class Composer {
 public:
  explicit Composer(Engines engines = {});
  // The engines must be set before StartUp.
  void SetEngines(Engines engines) { engines_ = engines; }
  ~Composer();

  // The whole start: the start-up window, the main window's load, the
  // palette, the document named on the command line (or a new untitled
  // one) and the timer. `programDirectory` empty: where the program lies.
  void StartUp(const std::string& commandLineDocument, const std::string& programDirectory = {});

  // The main window's load sequence (part of StartUp).
  void LoadMainWindow(const std::string& programDirectory);

  core::CoreState state;
  core::PhraseLibrary library;
  // The work files, the open device and the last merged range.
  core::PlaybackState play;
  // Where the merge library and the sequencer bridge lie; empty: beside
  // the program. Set before the first playback.
  std::string libraryDirectory;
  core::Libraries& libs();
  std::unique_ptr<ui::FrmStartUp> startUp;
  std::unique_ptr<ui::FrmMain> window;
  std::unique_ptr<ui::PlaybackControl> playback;
  ui::SongMapEditState editState;
  std::unique_ptr<ui::SongMapEditor> editor;
  std::unique_ptr<ui::FileCommands> files;
  std::unique_ptr<ui::KeyboardCommands> keys;
  // The settings dialog, loaded at its first showing and then only hidden
  // and shown again (a child of the main window, which deletes it).
  QPointer<ui::FrmSetting> settingsDialog;

  // Called after each step of the start, with the step's name (for the
  // start-up benchmark and tests of the order).
  std::function<void(const char* step)> onStep;

 private:
  void Step(const char* name);
  void OpenSettings();
  void ShowIconSheet();
  void LoadPalette();

  Engines engines_;
  std::unique_ptr<core::Libraries> libs_;
  std::unique_ptr<core::PlayButtonView> playButton_;
  std::unique_ptr<core::PlaybackDevice> playDevice_;
};

}  // namespace composer::app
