#include "composer/core/export/audio_export.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>

#include "composer/core/common/paths.h"
#include "composer/core/documents/song_document.h"
#include "composer/core/documents/song_writers.h"
#include "composer/core/export/song_export.h"
#include "composer/core/settings/program_places.h"
#include "platform/fs/fs.h"
#include "platform/fs/private_folder.h"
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

// A scratch folder that could not be made or written: the detail says so
// in the user's language and names the folder it is made in.
class ScratchFolderError : public fs::Error {
 public:
  using fs::Error::Error;
};

// `text` with its "%s" slots filled in turn by `values`.
std::string FillSlots(std::string text, std::initializer_list<std::string> values) {
  std::size_t from = 0;
  for (const std::string& value : values) {
    const std::size_t slot = text.find("%s", from);
    if (slot == std::string::npos) break;
    text.replace(slot, 2, value);
    from = slot + value.size();
  }
  return text;
}

// The run-time error number a failed render is reported with: the file
// layer's when the file failed, the sequencer's for its own errors.
int ReportedNumber(const mci::RenderResult& r) {
  if (r.fileError != 0) return r.fileError;
  if (r.error >= static_cast<std::uint32_t>(kMciErrorFirst) && r.error <= static_cast<std::uint32_t>(kMciErrorLast))
    return static_cast<int>(r.error);
  return fs::kErrIoError;
}

}  // namespace

const std::string_view kSoftwareTag = "Quavlet " QUAVLET_VERSION;

mci::AudioTags SongAudioTags(const Song& song, std::string_view name) {
  return {song.SongTitle.empty() ? BaseName(name) : song.SongTitle, std::string(kSoftwareTag)};
}

AudioProgressView& NullAudioProgress() {
  static NoProgress none;
  return none;
}

std::string AudioTypeList(const Texts& texts) {
  const std::string_view separator = texts.language == Language::Japanese ? "、" : ", ";
  std::string list;
  for (const mci::AudioFileType& type : mci::kAudioFileTypes) {
    if (!list.empty()) list += separator;
    std::string extensions;
    for (std::string_view extension : type.extensions) {
      if (extension.empty()) continue;
      if (!extensions.empty()) extensions += '/';
      extensions += '.';
      extensions += extension;
    }
    list += extensions + " (" + std::string(type.name) + ")";
  }
  return list;
}

std::string ScratchFolderMessage(const Texts& texts, std::string_view base, int number) {
  std::string reason;
  switch (number) {
    case fs::kErrFileNotFound:
    case fs::kErrPathNotFound: reason = texts.TxtFolderMissing; break;
    case fs::kErrDiskFull: reason = texts.TxtFolderFull; break;
    case fs::kErrPermissionDenied: reason = texts.TxtFolderNotWritable; break;
    default: reason = ErrorReporter(texts, NullPrompter()).Sentence(number); break;
  }
  return FillSlots(texts.MsgScratchFolder, {std::string(base), reason});
}

bool AcceptAudioName(std::string_view name, const Texts& texts, MessagePrompter& prompter,
                     std::string_view procedure) {
  if (mci::AudioFileTypeForName(name)) return true;
  prompter.ShowMessage(FillSlots(texts.MsgNotAudioName, {AudioTypeList(texts), std::string(name)}),
                       kMbOk | kMbIconExclamation, ErrorReporter::Title(procedure));
  return false;
}

AudioRender RenderSongAudio(std::string_view name, CoreState& state, SongWeldLibrary& songWeld,
                            AudioProgressView& progress, std::string_view procedure, const AudioPasses& passes) {
  AudioRender out;
  if (!ValidAudioPasses(passes)) return out;
  if (!AcceptAudioName(name, state.texts, *state.views.prompter, procedure)) return out;
  const ErrorReporter reporter = state.Reporter();
  const int tempo = state.views.tempoSlider->Tempo();
  // The song file to render holds one pass: the renderer plays it as many
  // times as asked, every pass the same (and, for a loop, round and round).
  // The document is not saved by it.
  std::string text;
  SongPassesText(text, passes.first, passes.last, 1, state.song, state.settings, tempo, reporter);
  // The writer has reported why it wrote nothing; nothing is rendered.
  if (text.empty()) return out;
  // The merged song goes to a scratch folder of our own, removed with it.
  const std::string base = ScratchFolderBase();
  fs::PrivateFolder scratch;
  std::string midi;
  int result = 0;
  std::string message;
  try {
    int error = 0;
    if (!scratch.Make(base, &error)) throw fs::Error(error, base);
    midi = fs::PathIn(scratch.path(), "song.mid");
    if (!MergeBeside(midi, text, songWeld, reporter, procedure, result, message)) return out;
  } catch (const fs::Error& e) {
    throw ScratchFolderError(e.number(), ScratchFolderMessage(state.texts, base, e.number()));
  }
  if (result < 0) {
    state.views.prompter->ShowMessage(MixErrorText(state.texts, result, message), kMbIconExclamation,
                                      ErrorReporter::Title(procedure));
    return out;
  }
  out.merged = true;

  mci::RenderOptions options;
  options.soundFont = state.settings.SoundFont;
  const mci::AudioFileType& type = *mci::AudioFileTypeForName(name);
  options.format = type.format;
  options.sampleRate = type.sampleRate;
  options.tags = SongAudioTags(state.song, name);
  options.skipQuarterNotes = kLeadInSteps / 4;
  double fraction = 0;
  options.progress = [&fraction](double f) { fraction = f; };
  options.cancelled = [&progress, &fraction] { return !progress.Advance(fraction); };
  if (passes.loop || passes.passes > 1) {
    // At the rate the format is rendered at.
    options.passes = passes.passes;
    options.passFrames = PassAudioFrames(passes, tempo, options.sampleRate);
    options.loop = passes.loop;
    options.workFolder = scratch.path();
  }
  progress.Start(state.texts.TxtRenderingAudio);
  out.render = mci::RenderMidiToAudio(midi, std::string(name), options);
  progress.Finish();
  return out;
}

bool ExportAudio(std::string_view name, CoreState& state, SongWeldLibrary& songWeld, AudioProgressView& progress,
                 const AudioPasses& passes) {
  PointerView& pointer = *state.views.pointer;
  const ErrorReporter reporter = state.Reporter();
  const std::string inParentheses = InParentheses(name);
  try {
    if (!AcceptAudioName(name, state.texts, *state.views.prompter, "ExportAudio")) return false;
    if (fs::ExistsAsGiven(name) && !AskOverwrite(name, state.texts, *state.views.prompter)) return false;
    pointer.SetPointer(PointerBusy);
    AudioRender r = RenderSongAudio(name, state, songWeld, progress, "ExportAudio", passes);
    pointer.SetPointer(PointerDefault);
    if (r.merged && r.render.error != 0 && !r.render.cancelled)
      reporter.ReportError(ReportedNumber(r.render), inParentheses + "\n" + r.render.message, "ExportAudio");
    return r.Done();
  } catch (const ScratchFolderError& e) {
    pointer.SetPointer(PointerDefault);
    reporter.ReportError(e.number(), e.detail(), "ExportAudio");
    return false;
  } catch (const std::exception& e) {
    pointer.SetPointer(PointerDefault);
    reporter.ReportError(ErrorNumberOf(e), inParentheses, "ExportAudio");
    return false;
  }
}

}  // namespace composer::core
