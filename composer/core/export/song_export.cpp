#include "composer/core/export/song_export.h"

#include <exception>
#include <string>

#include "composer/core/documents/song_document.h"
#include "composer/core/documents/song_writers.h"
#include "platform/fs/fs.h"

namespace composer::core {

namespace {

namespace fs = platform::fs;

// The message names the temporary file where the user knows the target.
void NameTarget(std::string& message, const std::string& temporary, std::string_view target) {
  for (std::size_t at = message.find(temporary); at != std::string::npos;
       at = message.find(temporary, at + target.size()))
    message.replace(at, temporary.size(), target);
}

}  // namespace

bool MergeBeside(std::string_view target, std::string_view songFileText, SongWeldLibrary& songWeld,
                 const ErrorReporter& reporter, std::string_view procedure, int& result, std::string& message) {
  fs::ReplacingFile replacement;
  int error = 0;
  if (!replacement.Begin(target, fs::Target::kAsGiven, &error)) throw fs::Error(error, std::string(target));
  const std::string& temporary = replacement.temporary();
  if (!replacement.Write(songFileText, &error)) throw fs::Error(error, std::string(target));
  if (!songWeld.SongWeld(temporary, result, message, reporter, procedure)) return false;
  if (result < 0) {
    NameTarget(message, temporary, target);
    return true;
  }
  // The library replaced the temporary file with the merged one.
  if (!replacement.Commit(&error)) throw fs::Error(error, std::string(target));
  return true;
}

bool ExportSMF(std::string_view name, CoreState& state, SongWeldLibrary& songWeld) {
  PointerView& pointer = *state.views.pointer;
  const ErrorReporter reporter = state.Reporter();
  try {
    if (fs::ExistsAsGiven(name) && !AskOverwrite(name, state.texts, *state.views.prompter)) return false;
    pointer.SetPointer(PointerBusy);
    std::string text;
    // An empty song still becomes a file with the reset file, title and tempo.
    SaveSong(text, kSaveExport, state.song, state.settings, state.views.tempoSlider->Tempo(), reporter);
    if (text.empty()) {
      // SaveSong has reported why; nothing is merged or replaced.
      pointer.SetPointer(PointerDefault);
      return false;
    }
    int result = 0;
    std::string message;
    bool merged = MergeBeside(name, text, songWeld, reporter, "ExportSMF", result, message);
    if (merged && result < 0)
      state.views.prompter->ShowMessage(MixErrorText(state.texts, result, message), kMbIconExclamation,
                                        "Quavlet:ExportSMF");
    pointer.SetPointer(PointerDefault);
    return merged && result >= 0;
  } catch (const std::exception& e) {
    reporter.ReportError(ErrorNumberOf(e), "(" + std::string(name) + ")", "ExportSMF");
    pointer.SetPointer(PointerDefault);
    return false;
  }
}

}  // namespace composer::core
