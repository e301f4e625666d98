// The phrase library: what the composer knows about the phrase database,
// the "*.mid" files in DataPath. The loader lists them, gives each its
// category and instrument number from its first program change, and fills
// the eight phrase menus of the palette.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "composer/core/common/error_reporter.h"
#include "composer/core/common/texts.h"
#include "composer/core/settings/settings.h"
#include "composer/core/song/song_model.h"
#include "composer/core/views.h"

namespace composer::core {

// A phrase menu: a sorted list box whose entries carry an instrument number.
class PhraseMenuView {
 public:
  virtual ~PhraseMenuView() = default;
  virtual void Clear() = 0;
  // Adds an entry; the list keeps its entries sorted.
  virtual void AddEntry(const std::string& text, int itemData) = 0;
  virtual int Count() const = 0;
  virtual std::string EntryText(int index) const = 0;
  virtual int EntryData(int index) const = 0;
  // Makes an entry the selected one, with the list's click handling.
  virtual void SelectEntry(int index) = 0;
};

// The palette: the eight phrase menus and what a category without phrases
// shows.
class PaletteView {
 public:
  virtual ~PaletteView() = default;
  virtual PhraseMenuView& PhraseMenu(int category) = 0;
  // Caption "none", the "none" icon and no drag icon.
  virtual void ShowNoPhrase(int category) = 0;
};

// The selected phrase of each category: the full path, or empty when the
// category has none.
struct PhraseLibrary {
  std::array<std::string, CategoryCount> SelectedPhrase;
};

// Program number (0-127) -> category.
const std::array<int8_t, 128>& ProgramCategoryTable();

// Category and instrument number of a first program change value (program
// + 1000 x channel, -1 for none): channel 9 is Drums, channel 1 Bass, any
// other channel the category of the program; no program change is Others
// with "none".
int CategoryOfProgramChange(int value, int& instrument);

// The same for the phrase file at `path`.
// The file is read with GetProgChange, which first closes `device` when it
// holds the file.
int PhraseCategory(std::string_view path, int& instrument, const Texts& texts, MessagePrompter& prompter,
                   const ErrorReporter& reporter, PlayDeviceView& device);

// Empties and refills the eight menus from DataPath.
void ScanPhraseFiles(const Settings& settings, const Texts& texts, MessagePrompter& prompter,
                     const ErrorReporter& reporter, PaletteView& palette, PlayDeviceView& device);

// The loader: scans, then selects entry 0 of every category that has
// entries and shows "none" for the others. Reports a failed scan.
void SetPhrase(PhraseLibrary& library, const Settings& settings, const Texts& texts, MessagePrompter& prompter,
               const ErrorReporter& reporter, PaletteView& palette, PlayDeviceView& device);

// The phrase file a phrase menu entry stands for: DataPath joined with the
// entry's list name in lower case, spelled as the file is on disk (a
// database of the user's own may hold capitals).
std::string PhraseEntryPath(const Settings& settings, std::string_view entryText);

// Copies every entry of `source` into `target` (emptied first); the number
// of entries copied.
int CopyPhraseMenu(const PhraseMenuView& source, PhraseMenuView& target);

// Selects the entry whose text is the list name of `path`; no change when
// none is.
void SelectPhraseEntry(PhraseMenuView& list, std::string_view path);

}  // namespace composer::core
