// Any bytes as quavlet.ini (and as WIN.INI): loading never crashes and
// always ends with usable settings.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "composer/core/settings.h"
#include "composer/core/tests/fake_views.h"
#include "platform/fs/fs.h"

namespace core = composer::core;

namespace {

std::string ScratchDirectory() {
  static std::string dir = [] {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/settings_fuzz.XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    ::setenv("QUAVLET_WINDIR", tmpl.c_str(), 1);
    return tmpl;
  }();
  static const bool cleanup = [] {
    std::atexit([] {
      ::unlink((dir + "/quavlet.ini").c_str());
      ::unlink((dir + "/win.ini").c_str());
      ::rmdir(dir.c_str());
    });
    return true;
  }();
  (void)cleanup;
  return dir;
}

// The texts of a country code: they depend on nothing but the language it
// picks, so each language is loaded once.
core::Texts& TextsFor(int countryCode) {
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
  std::string dir = ScratchDirectory();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!platform::fs::WriteFile(dir + "/quavlet.ini", bytes)) std::abort();
  if (!platform::fs::WriteFile(dir + "/win.ini", bytes)) std::abort();

  const core::Texts& texts = TextsFor(core::ReadCountryCode());
  core::testing::RecordingPrompter prompter;
  core::ErrorReporter reporter(texts, prompter);
  core::testing::FakeWindow window;
  core::testing::FakeTempoSlider slider;
  core::Settings settings;
  // The scratch directory may hold capitals; the program's directory is
  // held as found so that the settings file is read.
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
