// Song documents (.QVL): a song file with the title, the tempo, the output
// resolution and one phrase entry per occupied cell, paths relative to
// HomePath and channels unshifted. SaveFile writes it beside the old
// document and renames it over it only when it is complete, so a full disk
// or a killed program never costs the old document.
#pragma once

#include <string>
#include <string_view>

#include "composer/core/core_state.h"

namespace composer::core {

// The main window's caption ("Quavlet : " and the document's name).
class WindowCaptionView {
 public:
  virtual ~WindowCaptionView() = default;
  virtual std::string WindowCaption() const = 0;
  virtual void SetWindowCaption(const std::string& caption) = 0;
};
// A caption that is only remembered.
class HeldCaption final : public WindowCaptionView {
 public:
  std::string WindowCaption() const override { return caption; }
  void SetWindowCaption(const std::string& text) override { caption = text; }
  std::string caption;
};

inline constexpr std::string_view kCaptionPrefix = "Quavlet : ";
inline constexpr int kTitleLimit = 127;  // characters

// Changed when the map changed, or the tempo slider or the title differs
// from its saved copy.
bool IsDocumentChanged(const Song& song, int tempo, int savedTempo);

// Whether a file's text may be read as a song document: an empty file, or
// one with a line (before any "MThd" line, where reading ends) whose first
// non-blank character is "@" or "#".
bool IsSongFileText(std::string_view text);

// Reads a document's text into the song map, the title and the tempo
// (slider and savedTempo). Cells get their category and icon from their
// phrase files; a missing phrase file is asked about ("Continue Loading ?"),
// and No ends the reading. A cell naming a missing file keeps its path,
// marked missing, with the "none" icon.
void LoadSong(std::string_view text, CoreState& state, int& savedTempo);

// Writes the document (SaveSong mode 0) into `out`.
int SaveSong(std::string& out, CoreState& state);

// Opens the document `name`: LoadSong, the caption, the changed flag.
// Nothing happens when it is already open and unchanged. False when it
// could not be read (after the report) or is no song file ("This is not a
// Quavlet song file."): then the open song is left as it was.
bool OpenFile(std::string_view name, CoreState& state, int& savedTempo, WindowCaptionView& caption);

// Saves the document under `name`; with `ask` not 0 an existing file is
// replaced only after the user agrees. True when it was written. Under its
// own name or another, the song keeps its edit history, marked saved.
bool SaveFile(std::string_view name, int ask, CoreState& state, int& savedTempo, WindowCaptionView& caption);

// The question before an existing file is replaced: "Do you want to
// overwrite this file ?", an empty line and the name; Yes or No, No the
// default. True for Yes.
bool AskOverwrite(std::string_view name, const Texts& texts, MessagePrompter& prompter);

}  // namespace composer::core
