#include "composer/core/export/audio_export.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "composer/core/documents/song_document.h"
#include "composer/core/documents/song_writers.h"
#include "composer/core/export/song_export.h"
#include "platform/fs/fs.h"
#include "platform/mci/errors.h"

namespace composer::core {

namespace {

namespace fs = platform::fs;
namespace mci = platform::mci;

class NoProgress final : public AudioProgressView {
 public:
  void Start(const std::string&) override {}
  bool Advance(double) override { return true; }
  void Finish() override {}
};

// A private directory for the merged MIDI file, removed with its files.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    const char* tmp = ::getenv("TMPDIR");
    std::string pattern = fs::PathIn(tmp && *tmp ? tmp : "/tmp", "quavlet-XXXXXX");
    if (fs::MakeUniqueDirectory(pattern)) path = pattern;
  }
  ~ScratchDirectory() {
    if (path.empty()) return;
    for (const fs::DirEntry& e : fs::ListDirectory(path)) fs::RemoveFile(fs::PathIn(path, e.name));
    fs::RemoveDirectory(path);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::string path;
};

// The run-time error number a failed render is reported with: the file
// layer's when the file failed, the sequencer's for its own errors.
int ReportedNumber(const mci::RenderResult& r) {
  if (r.fileError != 0) return r.fileError;
  if (r.error >= static_cast<std::uint32_t>(kMciErrorFirst) && r.error <= static_cast<std::uint32_t>(kMciErrorLast))
    return static_cast<int>(r.error);
  return fs::kErrIoError;
}

}  // namespace

AudioProgressView& NullAudioProgress() {
  static NoProgress none;
  return none;
}

AudioRender RenderSongAudio(std::string_view name, CoreState& state, SongWeldLibrary& songWeld,
                            AudioProgressView& progress, std::string_view procedure) {
  AudioRender out;
  const ErrorReporter reporter = state.Reporter();
  std::string text;
  {
    // The export writer counts the title as saved; the document is not.
    const std::string savedTitle = state.song.SavedTitle;
    SaveSong(text, kSaveExport, state.song, state.settings, state.views.tempoSlider->Tempo(), reporter);
    state.song.SavedTitle = savedTitle;
  }
  // SaveSong has reported why it wrote nothing; nothing is rendered.
  if (text.empty()) return out;
  ScratchDirectory scratch;
  if (scratch.path.empty()) throw fs::Error(fs::ErrorNumberFromErrno(errno), "TMPDIR");
  const std::string midi = fs::PathIn(scratch.path, "song.mid");
  int result = 0;
  std::string message;
  if (!MergeBeside(midi, text, songWeld, reporter, procedure, result, message)) return out;
  if (result < 0) {
    state.views.prompter->ShowMessage(MixErrorText(state.texts, result, message), kMbIconExclamation,
                                      ErrorReporter::Title(procedure));
    return out;
  }
  out.merged = true;

  mci::RenderOptions options;
  options.soundFont = state.settings.SoundFont;
  options.format = mci::AudioFormatForName(name);
  options.skipQuarterNotes = kLeadInSteps / 4;
  double fraction = 0;
  options.progress = [&fraction](double f) { fraction = f; };
  options.cancelled = [&progress, &fraction] { return !progress.Advance(fraction); };
  progress.Start(state.texts.TxtRenderingAudio);
  out.render = mci::RenderMidiToAudio(midi, std::string(name), options);
  progress.Finish();
  return out;
}

bool ExportAudio(std::string_view name, CoreState& state, SongWeldLibrary& songWeld, AudioProgressView& progress) {
  PointerView& pointer = *state.views.pointer;
  const ErrorReporter reporter = state.Reporter();
  const std::string inParentheses = InParentheses(name);
  try {
    if (fs::ExistsAsGiven(name) && !AskOverwrite(name, state.texts, *state.views.prompter)) return false;
    pointer.SetPointer(PointerBusy);
    AudioRender r = RenderSongAudio(name, state, songWeld, progress, "ExportAudio");
    pointer.SetPointer(PointerDefault);
    if (r.merged && r.render.error != 0 && !r.render.cancelled)
      reporter.ReportError(ReportedNumber(r.render), inParentheses + "\n" + r.render.message, "ExportAudio");
    return r.Done();
  } catch (const std::exception& e) {
    pointer.SetPointer(PointerDefault);
    reporter.ReportError(ErrorNumberOf(e), inParentheses, "ExportAudio");
    return false;
  }
}

}  // namespace composer::core
