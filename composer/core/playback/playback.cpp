#include "composer/core/playback/playback.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "composer/core/common/numbers.h"
#include "composer/core/common/paths.h"
#include "composer/core/documents/song_writers.h"
#include "composer/core/playback/midi_port_fallback.h"
#include "composer/core/phrases/midi_file_utils.h"
#include "composer/core/settings/program_places.h"
#include "platform/fs/fs.h"
#include "platform/fs/system.h"
#include "platform/mci/errors.h"
#include "platform/text/ascii.h"

namespace composer::core {

namespace {

namespace fs = platform::fs;

constexpr std::size_t kReplySize = 128;

class NoPlayButton final : public PlayButtonView {
 public:
  void ShowStopPicture() override {}
};

uint32_t Send(std::string_view word, const std::string& tail, CoreState& state, PlaybackState& play,
              Libraries& libs, std::string_view procedure) {
  std::string command = std::string(word) + play.OpenDevice + tail;
  return libs.cuePort.PlayMessage(play.CallbackWindow, command, state.Reporter(), procedure);
}

std::string Query(std::string_view what, CoreState& state, PlaybackState& play, Libraries& libs,
                  std::string_view procedure, uint32_t& result) {
  char reply[kReplySize];
  std::memset(reply, 0, sizeof reply);
  std::string command = "status " + play.OpenDevice + std::string(what);
  result = libs.cuePort.GetPlayMessage(play.CallbackWindow, command, reply, state.Reporter(), procedure);
  return TrimAtNul(std::string_view(reply, sizeof reply));
}

void CloseDevice(CoreState& state, PlaybackState& play, Libraries& libs, std::string_view procedure) {
  if (play.OpenDevice.empty()) return;
  Send("Close ", "", state, play, libs, procedure);
  play.OpenDevice.clear();
}

// Copies `path` into the play file unless it is the play file.
void CopyToPlayFile(std::string_view path, const PlaybackState& play) {
  if (LowerCase(path) == LowerCase(play.WorkFileC)) return;
  int error = 0;
  if (!fs::CopyFile(path, play.WorkFileC, &error)) throw fs::Error(error, play.WorkFileC);
}

// Once a run, after the sequencer has started: when the MIDI port the
// settings name cannot be reached, the user is told so before the
// synthesizer plays in its place.
void TellPortFallback(CoreState& state, PlaybackState& play, std::string_view procedure) {
  if (play.PortFallbackTold) return;
  MidiPortFallback fallback = QueryMidiPortFallback();
  if (fallback.why == 0) return;
  play.PortFallbackTold = true;
  state.Reporter().ReportError(static_cast<int>(fallback.why), WithName(state.texts.MsgMidiPortFallback, fallback.port),
                               procedure);
}

// Open, Play and the time format for the play file; a failed Play is
// reported with the sequencer's text. When the file was refused at Open,
// that refusal is the one reported: it says why (the Play after it only
// finds no device).
// With `fromStep` the time format comes first and the play starts that many
// sixteenth notes into the file.
void OpenAndPlay(CoreState& state, PlaybackState& play, Libraries& libs, std::string_view procedure,
                 long fromStep = -1) {
  play.OpenDevice = play.WorkFileC;
  uint32_t opened = Send("Open ", "", state, play, libs, procedure);
  if (opened == 0) TellPortFallback(state, play, procedure);
  if (fromStep >= 0) Send("set ", " time format song pointer", state, play, libs, procedure);
  uint32_t result = Send("Play ", fromStep >= 0 ? " from" + NumberText(static_cast<int>(fromStep)) : "", state,
                         play, libs, procedure);
  if (result != 0) {
    state.Reporter().ReportError(static_cast<int>(opened != 0 ? opened : result), "", procedure);
    return;
  }
  if (fromStep < 0) Send("set ", " time format song pointer", state, play, libs, procedure);
}

// Writes a song file into `workFile` and merges it there. True when it
// holds a Standard MIDI File to play.
bool WriteAndMerge(const std::string& songFile, int written, const std::string& workFile, CoreState& state,
                   Libraries& libs, std::string_view procedure) {
  if (written < 0) return false;
  int error = 0;
  if (!fs::WriteFile(workFile, songFile, &error)) throw fs::Error(error, workFile);
  int result = 0;
  std::string message;
  if (!libs.songWeld.SongWeld(workFile, result, message, state.Reporter(), procedure)) return false;
  if (result < 0) {
    state.views.prompter->ShowMessage(MixErrorText(state.texts, result, message), kMbIconExclamation,
                                      "Quavlet:" + std::string(procedure));
    return false;
  }
  return true;
}

// PlayFrame and PlayTrack: the scratch file, merged, previewed.
void PlayScratch(const std::string& songFile, int written, CoreState& state, PlaybackState& play, Libraries& libs,
                 std::string_view procedure) {
  PointerView& pointer = *state.views.pointer;
  try {
    pointer.SetPointer(PointerBusy);
    bool ready = WriteAndMerge(songFile, written, play.WorkFileA, state, libs, procedure);
    pointer.SetPointer(PointerDefault);
    if (!ready) return;
    PlayPhrase(play.WorkFileA, state, play, libs);
    play.playButton->ShowStopPicture();
  } catch (const std::exception& e) {
    pointer.SetPointer(PointerDefault);
    state.Reporter().ReportError(ErrorNumberOf(e), "", procedure);
  }
}

// A repeated play reports as the play it repeats: the song's or a track's.
std::string_view RepeatProcedure(const RepeatPasses& passes) { return passes.Row ? "PlayTrack" : "PlayFrames"; }

long long PhraseFileBytes(const std::string& path) {
  std::optional<std::uint64_t> size = fs::FileSize(path);
  return size ? static_cast<long long>(*size) : 0;
}

// Removes the file of this very name, if there is one.
void RemoveExactly(const std::string& path) { fs::CurrentSystem().Unlink(path.c_str()); }

}  // namespace

PlayButtonView& NullPlayButton() {
  static NoPlayButton none;
  return none;
}

std::string WorkFileLockName(std::string_view workFileA) {
  std::string_view stem = workFileA;
  if (stem.ends_with("A.mid")) stem.remove_suffix(5);
  return std::string(stem) + ".lock";
}

namespace {

// ChooseWorkFiles without what the play state held before.
void TakeFreeWorkFiles(PlaybackState& play, const Settings& settings) {
  for (int n = 0; n <= 999; ++n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", n);
    std::string stem = JoinPath(WorkFileDirectory(settings), std::string("temp") + digits);
    play.WorkFileA = stem + "A.mid";
    play.WorkFileB = stem + "B.mid";
    play.WorkFileC = stem + "C.mid";
    const std::array<const std::string*, 3> files = {&play.WorkFileA, &play.WorkFileB, &play.WorkFileC};
    const auto noneExists = [&files] {
      return std::none_of(files.begin(), files.end(), [](const std::string* f) { return fs::ExistsAsGiven(*f); });
    };
    fs::OwnerLock lock;
    bool made = false;
    const fs::OwnerLock::Result taken = lock.TakeFile(WorkFileLockName(play.WorkFileA), &made);
    if (taken == fs::OwnerLock::Result::kHeld) continue;  // a running composer's
    if (taken == fs::OwnerLock::Result::kFailed) {
      if (noneExists()) return;
      continue;
    }
    if (!made) {
      // Left by a composer that was ended before it could delete them
      // (these names exactly: a file in another case is someone else's).
      for (const std::string* f : files) RemoveExactly(*f);
      play.WorkFileLock = std::move(lock);
      return;
    }
    if (noneExists()) {
      play.WorkFileLock = std::move(lock);
      return;
    }
    // Files nobody says they own: they stay, and so does the number.
    RemoveExactly(lock.path());
  }
}

}  // namespace

void ChooseWorkFiles(PlaybackState& play, const Settings& settings) {
  // The number held so far stays ours while another is chosen; then it goes.
  fs::OwnerLock previous = std::move(play.WorkFileLock);
  TakeFreeWorkFiles(play, settings);
  if (previous.held()) RemoveExactly(previous.path());
}

void DeleteWorkFiles(PlaybackState& play) {
  for (const std::string* file : {&play.WorkFileA, &play.WorkFileB, &play.WorkFileC})
    if (!file->empty() && fs::IsFile(*file)) fs::RemoveFile(*file);
  // The file first, then the lock (owner_lock.h).
  if (play.WorkFileLock.held()) RemoveExactly(play.WorkFileLock.path());
  play.WorkFileLock.Release();
}

void PlayPhrase(std::string_view path, CoreState& state, PlaybackState& play, Libraries& libs) {
  try {
    if (path.empty() || !fs::IsFile(path)) return;
    CloseDevice(state, play, libs, "PlayPhrase");
    CopyToPlayFile(path, play);
    long removed = ChangeTempo(play.WorkFileC, state.views.tempoSlider->Tempo(), state, play, libs);
    if (removed < 0) return;
    play.RemovedLeadIn = removed;
    OpenAndPlay(state, play, libs, "PlayPhrase");
  } catch (const std::exception& e) {
    state.Reporter().ReportError(ErrorNumberOf(e), "", "PlayPhrase");
  }
}

void PlaySong(std::string_view path, CoreState& state, PlaybackState& play, Libraries& libs) {
  try {
    if (path.empty() || !fs::IsFile(path)) return;
    CloseDevice(state, play, libs, "PlaySong");
    CopyToPlayFile(path, play);
    OpenAndPlay(state, play, libs, "PlaySong");
  } catch (const std::exception& e) {
    state.Reporter().ReportError(ErrorNumberOf(e), "", "PlaySong");
  }
}

void PlayFrame(int frame, CoreState& state, PlaybackState& play, Libraries& libs) {
  std::string text;
  ErrorReporter reporter = state.Reporter();
  int written = SaveFrame(text, frame, state.song, state.settings, state.views.tempoSlider->Tempo(), state.texts,
                          reporter);
  PlayScratch(text, written, state, play, libs, "PlayFrame");
}

void PlayTrack(int row, int first, CoreState& state, PlaybackState& play, Libraries& libs) {
  std::string text;
  ErrorReporter reporter = state.Reporter();
  int written = SaveTrack(text, row, first, state.song, state.settings, state.views.tempoSlider->Tempo(),
                          state.texts, reporter);
  PlayScratch(text, written, state, play, libs, "PlayTrack");
}

int PlayFrames(int first, int last, CoreState& state, PlaybackState& play, Libraries& libs) {
  PointerView& pointer = *state.views.pointer;
  try {
    pointer.SetPointer(PointerBusy);
    MergedRange& mix = play.Mix;
    if (mix.MixValid != 1 || mix.MixFirst != first || mix.MixLast != last) {
      std::string text;
      int written = SaveFrames(text, first, last, state.song, state.settings, state.views.tempoSlider->Tempo(),
                               state.texts, state.Reporter());
      if (!WriteAndMerge(text, written, play.WorkFileB, state, libs, "PlayFrames")) {
        pointer.SetPointer(PointerDefault);
        return -1;
      }
      mix.MixFirst = static_cast<int16_t>(first);
      mix.MixLast = static_cast<int16_t>(last);
    }
    PlaySong(play.WorkFileB, state, play, libs);
    play.playButton->ShowStopPicture();
    pointer.SetPointer(PointerDefault);
    return 1;
  } catch (const std::exception& e) {
    pointer.SetPointer(PointerDefault);
    state.Reporter().ReportError(ErrorNumberOf(e), "", "PlayFrames");
    return -1;
  }
}

int PlayRepeated(RepeatPasses passes, bool skipLeadIn, CoreState& state, PlaybackState& play, Libraries& libs) {
  PointerView& pointer = *state.views.pointer;
  try {
    pointer.SetPointer(PointerBusy);
    if (!passes.IsSet()) {
      pointer.SetPointer(PointerDefault);
      return -1;
    }
    passes.Passes = RepeatPassesThatFit(state.song, passes, PhraseFileBytes);
    std::string text;
    int written = SaveRepeatedFrames(text, passes, state.song, state.settings, state.views.tempoSlider->Tempo(),
                                     state.texts, state.Reporter());
    // The frames file no longer holds a plain run of frames.
    play.Mix.MixFirst = -2;
    play.Mix.MixLast = -2;
    play.Mix.MixValid = 0;
    play.Repeat = RepeatPasses{};
    if (!WriteAndMerge(text, written, play.WorkFileB, state, libs, RepeatProcedure(passes))) {
      pointer.SetPointer(PointerDefault);
      return -1;
    }
    play.Repeat = passes;
    if (skipLeadIn) {
      CloseDevice(state, play, libs, "PlaySong");
      CopyToPlayFile(play.WorkFileB, play);
      OpenAndPlay(state, play, libs, "PlaySong", BarSteps);
    } else {
      PlaySong(play.WorkFileB, state, play, libs);
    }
    play.playButton->ShowStopPicture();
    pointer.SetPointer(PointerDefault);
    return passes.Passes;
  } catch (const std::exception& e) {
    pointer.SetPointer(PointerDefault);
    state.Reporter().ReportError(ErrorNumberOf(e), "", RepeatProcedure(passes));
    return -1;
  }
}

int CueRepeated(const RepeatPasses& playing, int pass, CoreState& state, PlaybackState& play, Libraries& libs) {
  PointerView& pointer = *state.views.pointer;
  try {
    if (!playing.IsSet() || pass < 1 || play.OpenDevice.empty()) return -1;
    pointer.SetPointer(PointerBusy);
    RepeatPasses next = FollowOnPasses(playing, pass);
    next.Passes = RepeatPassesThatFit(state.song, next, PhraseFileBytes);
    std::string text;
    int written = SaveRepeatedFrames(text, next, state.song, state.settings, state.views.tempoSlider->Tempo(),
                                     state.texts, state.Reporter());
    if (!WriteAndMerge(text, written, play.WorkFileB, state, libs, RepeatProcedure(next))) {
      pointer.SetPointer(PointerDefault);
      return -1;
    }
    // The sequencer reads the file again under the name it plays.
    CopyToPlayFile(play.WorkFileB, play);
    const long at = BarSteps + PassStart(playing, pass);
    const uint32_t result = Send("cue ", " at" + NumberText(static_cast<int>(at)) + " from" + NumberText(BarSteps),
                                 state, play, libs, "RestartPlay");
    pointer.SetPointer(PointerDefault);
    if (result == platform::mci::kOutOfRange) return 0;  // the play has come past that seam
    if (result != 0) {
      state.Reporter().ReportError(static_cast<int>(result), "", "RestartPlay");
      return -1;
    }
    play.Repeat = playing;
    play.Repeat.Passes = pass + next.Passes;
    return play.Repeat.Passes;
  } catch (const std::exception& e) {
    pointer.SetPointer(PointerDefault);
    state.Reporter().ReportError(ErrorNumberOf(e), "", "RestartPlay");
    return -1;
  }
}

void RestartPlay(CoreState& state, PlaybackState& play, Libraries& libs) {
  Send("Stop ", "", state, play, libs, "RestartPlay");
  Send("Play ", " from 0", state, play, libs, "RestartPlay");
}

void SetPlayTempo(int tempo, CoreState& state, PlaybackState& play, Libraries& libs) {
  int16_t value = ToInt16(tempo);
  if (Send("set ", " time format song pointer", state, play, libs, "SetPlayTempo") == 0)
    Send("set ", " tempo" + NumberText(value), state, play, libs, "SetPlayTempo");
}

void ClosePlayDevice(CoreState& state, PlaybackState& play, Libraries& libs) {
  CloseDevice(state, play, libs, "ClosePlayDevice");
}

std::string GetPlayMode(CoreState& state, PlaybackState& play, Libraries& libs) {
  uint32_t result = 0;
  std::string reply = Query(" mode", state, play, libs, "GetPlayMode", result);
  return result == 0 ? reply : std::string();
}

long GetPlayPosition(CoreState& state, PlaybackState& play, Libraries& libs) {
  uint32_t result = 0;
  double value = Val(Query(" position", state, play, libs, "GetPlayPosition", result));
  if (!(value > -2147483648.0 && value < 2147483647.0)) return 0;
  return static_cast<long>(value);
}

bool PlaybackDevice::IsOpenOn(std::string_view path) const {
  return !play_.OpenDevice.empty() && platform::text::EqualsIgnoringAsciiCase(path, play_.OpenDevice);
}

void PlaybackDevice::Close(std::string_view procedure) {
  if (!play_.OpenDevice.empty()) CloseDevice(state_, play_, libs_(), procedure);
}

long ChangeTempo(std::string_view path, int tempo, CoreState& state, PlaybackState& play, Libraries& libs) {
  PlaybackDevice device(state, play, [&libs]() -> Libraries& { return libs; });
  return ChangeTempo(path, tempo, state.texts, *state.views.prompter, state.Reporter(), device);
}

int GetProgChange(std::string_view path, CoreState& state, PlaybackState& play, Libraries& libs) {
  PlaybackDevice device(state, play, [&libs]() -> Libraries& { return libs; });
  return GetProgChange(path, state.texts, *state.views.prompter, state.Reporter(), device);
}

}  // namespace composer::core
