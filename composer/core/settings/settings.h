// The settings file "quavlet.ini" in the program's directory: read once
// while the main window loads, written back when it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "composer/core/common/error_reporter.h"
#include "composer/core/common/texts.h"
#include "composer/core/views.h"
#include "platform/fs/private_folder.h"
#include "platform/profile/profile.h"

namespace composer::core {

inline constexpr std::string_view kSettingsFileName = "quavlet.ini";
// The reset file that opens every song and plays at start-up.
inline constexpr std::string_view kResetFileName = "kt_reset.mid";
inline constexpr int kMinTempo = 30;
inline constexpr int kMaxTempo = 280;

struct Settings {
  // The program's directory and the paths below, as the disk spells them.
  std::string ProgramDirectory;
  // Where the composer's own files go (program_places.h): the settings
  // file (empty: quavlet.ini in the program directory) and the work files'
  // folder (empty: HomePath); Installed when the program directory is
  // never written.
  std::string SettingsFile;
  std::string WorkDirectory;
  // The work folder itself while it is ours (MakeWorkDirectory): its lock
  // tells the next composer to start that its owner still runs.
  std::shared_ptr<platform::fs::PrivateFolder> WorkFolder;
  bool Installed = false;
  std::string HomePath;    // where relative paths are resolved
  std::string DataPath;    // the phrase database
  std::string ModuleInit;  // the reset file; empty for none
  int16_t DefaultTempo = 120;
  int16_t TPQN = 480;  // resolution of exported files
  int16_t RepeatPlayFlag = 0;
  int16_t SaveDatFlag = 1;
  // [User], read only.
  std::string UserName;
  std::string UserOrganization;
  // [Sound]: the sound output, read and written back as they are; empty
  // means the environment's or the built-in choice.
  std::string SoundFont;  // key "SoundFont": path of the SoundFont
  std::string Audio;      // key "Audio": audio output
  std::string MidiPort;   // key "MidiPort": ALSA sequencer port
  // [Settings] "AudioPath": the folder Save Audio last wrote into, as it
  // was chosen; empty until then.
  std::string AudioPath;

  std::string SettingsFilePath() const;
};

// Reads the settings (settings.ProgramDirectory must be set), places the
// main window and sets the tempo slider; reports a missing settings file
// and a missing data directory.
void LoadDatFile(Settings& settings, const Texts& texts, const ErrorReporter& reporter,
                 WindowPlacementView& window, TempoSliderView& tempoSlider);

// The key edits that write the settings back, in their order: the window's
// placement (unless it is minimized or maximized) and the other values, or
// only "SaveDatFlag" when saving is turned off.
std::vector<platform::profile::ProfileEdit> SettingsEdits(const Settings& settings,
                                                          const WindowPlacementView& window);

// Writes the settings back (SettingsEdits) in one replacement of the file
// and reports a failure.
void SaveDatFile(const Settings& settings, const ErrorReporter& reporter,
                 const WindowPlacementView& window);

// Field `field` (from 1) of a text: fields are separated by runs of blanks;
// a field that begins with a double quote runs to the next one, blanks
// included, and comes without its quotes. Past the last field, the last
// field opened (to the end of the text).
std::string GetField(std::string_view text, int field);
// Fields 1 to fields.size() of a text at once, each as GetField gives it
// (fields[0] is field 1); they point into the text.
void GetFields(std::string_view text, std::span<std::string_view> fields);

// The placement a saved "left top width height" gets on this screen.
PixelRect ClampPlacement(PixelRect rect, int screenWidth, int screenHeight, int frameHeight);

}  // namespace composer::core
