// Any bytes as quavlet.ini (and as WIN.INI): loading never crashes and
// always ends with usable settings.
//
// The files live in a file tree in memory, so every input goes through the
// whole file layer (names matched ignoring case, folders listed) without
// the disk.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "composer/core/settings/settings.h"
#include "composer/core/testing/fake_views.h"
#include "platform/fs/fs.h"
#include "platform/fs/system.h"
#include "platform/fs/testing/memory_system.h"

namespace core = composer::core;

namespace {

// The program's directory, which is also the Windows directory. It holds
// capitals and a blank, as program folders may.
constexpr const char* kDirectory = "/Fuzz Work/Settings";

const std::string& ScratchDirectory() {
  static const std::string& dir = *new std::string([] {
    static platform::fs::testing::MemorySystem& memory = *new platform::fs::testing::MemorySystem;
    platform::fs::UseSystem(&memory);
    if (!platform::fs::MakeDirectories(kDirectory, platform::fs::Target::kAsGiven)) std::abort();
    ::setenv("QUAVLET_WINDIR", kDirectory, 1);
    return std::string(kDirectory);
  }());
  return dir;
}

// The texts of a country code: they depend on nothing but the language it
// picks, so each language is loaded once.
const core::Texts& TextsFor(int countryCode) {
  static core::Texts* const loaded = [] {
    static core::Texts texts[2];
    texts[1].CountryCode = core::kCountryJapan;
    for (core::Texts& t : texts) {
      core::testing::RecordingCaptions menu;
      core::testing::RecordingMessageBar bar;
      core::LoadTexts(t, menu, bar);
    }
    return texts;
  }();
  core::Texts& texts = loaded[core::LanguageForCountry(countryCode) == core::Language::Japanese ? 1 : 0];
  texts.CountryCode = countryCode;
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = ScratchDirectory();
  static const std::string settingsFile = dir + "/quavlet.ini";
  static const std::string winIni = dir + "/win.ini";
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!platform::fs::WriteFile(settingsFile, bytes)) std::abort();
  if (!platform::fs::WriteFile(winIni, bytes)) std::abort();

  const core::Texts& texts = TextsFor(core::ReadCountryCode());
  core::testing::RecordingPrompter prompter;
  core::ErrorReporter reporter(texts, prompter);
  core::testing::FakeWindow window;
  core::testing::FakeTempoSlider slider;
  core::Settings settings;
  // The scratch directory holds capitals; the program's directory is held
  // as found so that the settings file is read.
  settings.ProgramDirectory = dir;
  core::LoadDatFile(settings, texts, reporter, window, slider);

  if (settings.DefaultTempo < core::kMinTempo || settings.DefaultTempo > core::kMaxTempo) std::abort();
  switch (settings.TPQN) {
    case 48: case 96: case 120: case 240: case 480: break;
    default: std::abort();
  }
  if (settings.RepeatPlayFlag < 0 || settings.RepeatPlayFlag > 1) std::abort();
  if (settings.SaveDatFlag < 0 || settings.SaveDatFlag > 1) std::abort();
  if (!platform::fs::IsDirectory(settings.HomePath) || !platform::fs::IsDirectory(settings.DataPath))
    std::abort();
  if (!settings.ModuleInit.empty() && !platform::fs::IsFile(settings.ModuleInit)) std::abort();
  if (prompter.shown.size() > 1) std::abort();
  if (window.placements > 0 && (window.rect.top < 0 || window.rect.height > window.screenHeight ||
                                window.rect.width > window.screenWidth))
    std::abort();
  return 0;
}
