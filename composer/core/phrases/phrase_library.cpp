#include "composer/core/phrases/phrase_library.h"

#include "composer/core/common/paths.h"
#include "composer/core/phrases/midi_file_utils.h"
#include "composer/core/song/instruments.h"
#include "platform/fs/fs.h"

namespace composer::core {

const std::array<int8_t, 128>& ProgramCategoryTable() {
  static const std::array<int8_t, 128> table = [] {
    std::array<int8_t, 128> t{};
    auto set = [&t](int from, int to, int category) {
      for (int p = from; p <= to; ++p) t[static_cast<size_t>(p)] = static_cast<int8_t>(category);
    };
    set(0, 127, CatOthers);
    set(0, 7, CatKeys); set(16, 21, CatKeys); set(23, 23, CatKeys);
    set(24, 37, CatGuitar); set(104, 106, CatGuitar); set(120, 120, CatGuitar);
    set(38, 39, CatSynth); set(80, 84, CatSynth); set(86, 90, CatSynth); set(92, 103, CatSynth);
    set(40, 46, CatStrings); set(48, 51, CatStrings); set(55, 55, CatStrings); set(110, 110, CatStrings);
    set(56, 79, CatWind); set(109, 109, CatWind); set(111, 111, CatWind); set(121, 121, CatWind);
    return t;
  }();
  return table;
}

int CategoryOfProgramChange(int v, int& instrument) {
  instrument = InstrumentNumber(v);
  int channel = v / 1000;
  int program = v % 1000;
  if (program < 0 || program > 127) return CatOthers;
  if (channel == kDrumChannel) return CatDrums;
  if (channel == 1) return CatBass;
  return ProgramCategoryTable()[static_cast<size_t>(program)];
}

int PhraseCategory(std::string_view path, int& instrument, const Texts& texts, MessagePrompter& prompter,
                   const ErrorReporter& reporter, PlayDeviceView& device) {
  return CategoryOfProgramChange(GetProgChange(path, texts, prompter, reporter, device), instrument);
}

void ScanPhraseFiles(const Settings& settings, const Texts& texts, MessagePrompter& prompter,
                     const ErrorReporter& reporter, PaletteView& palette, PlayDeviceView& device) {
  for (int k = 0; k < CategoryCount; ++k) palette.PhraseMenu(k).Clear();
  // Ordinary files only (no directories, no hidden files), by the names
  // they have.
  for (const platform::fs::DirEntry& e : platform::fs::ListDirectory(settings.DataPath, "*.mid")) {
    if (e.isDirectory || e.name.empty() || e.name.front() == '.') continue;
    std::string path = JoinPath(settings.DataPath, e.name);
    int instrument = kInstrumentNone;
    int k = PhraseCategory(path, instrument, texts, prompter, reporter, device);
    palette.PhraseMenu(k).AddEntry(ListName(path), instrument);
  }
}

void SetPhrase(PhraseLibrary& library, const Settings& settings, const Texts& texts, MessagePrompter& prompter,
               const ErrorReporter& reporter, PaletteView& palette, PlayDeviceView& device) {
  try {
    ScanPhraseFiles(settings, texts, prompter, reporter, palette, device);
    for (int k = 0; k < CategoryCount; ++k) {
      PhraseMenuView& menu = palette.PhraseMenu(k);
      if (menu.Count() > 0) {
        menu.SelectEntry(0);
      } else {
        library.SelectedPhrase[static_cast<size_t>(k)].clear();
        palette.ShowNoPhrase(k);
      }
    }
    // A directory that is gone holds no phrases, so every category shows
    // "none" above; the user is told why.
    if (!platform::fs::IsDirectory(settings.DataPath))
      throw platform::fs::Error(platform::fs::kErrPathNotFound, settings.DataPath);
  } catch (const std::exception& e) {
    reporter.ReportError(ErrorNumberOf(e), texts.MsgSetDataDir + "\n" + InParentheses(settings.DataPath), "SetPhrase");
  }
}

std::string PhraseEntryPath(const Settings& settings, std::string_view entryText) {
  return platform::fs::Resolve(JoinPath(settings.DataPath, LowerCase(entryText)));
}

int CopyPhraseMenu(const PhraseMenuView& source, PhraseMenuView& target) {
  target.Clear();
  int n = source.Count();
  for (int i = 0; i < n; ++i) target.AddEntry(source.EntryText(i), source.EntryData(i));
  return n;
}

void SelectPhraseEntry(PhraseMenuView& list, std::string_view path) {
  std::string name = ListName(path);
  for (int i = 0; i < list.Count(); ++i) {
    if (list.EntryText(i) == name) {
      list.SelectEntry(i);
      return;
    }
  }
}

}  // namespace composer::core
