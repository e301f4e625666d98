#include "composer/core/documents/song_document.h"

#include <array>
#include <cmath>
#include <exception>
#include <utility>

#include "composer/core/common/numbers.h"
#include "composer/core/common/paths.h"
#include "composer/core/documents/song_writers.h"
#include "composer/core/phrases/phrase_library.h"
#include "composer/core/settings/program_places.h"
#include "composer/core/song/instruments.h"
#include "platform/fs/fs.h"
#include "platform/text/text.h"

namespace composer::core {

namespace {

namespace fs = platform::fs;

// The track of a channel value in a document: the first row of the channel
// table using it, 0 when none does.
int RowOfChannelValue(double value) {
  if (value != std::floor(value) || value < 0 || value > 15) return 0;
  int row = RowOfChannel(static_cast<int>(value));
  return row < 0 ? 0 : row;
}

// The fields of a line that reading looks at: the sign, then up to three.
using LineFields = std::array<std::string_view, 4>;

// One phrase entry. False when the user chose to stop loading.
bool LoadEntry(const LineFields& fields, const std::string& prefix, CoreState& state) {
  Song& song = state.song;
  SongMapView& grid = *state.views.songMap;
  int row = RowOfChannelValue(Val(fields[1]));
  double step = Val(fields[2]);
  if (!std::isfinite(step) || std::fabs(step) > 1e9) return true;
  int frame = RoundToInt(step / FrameSteps + 1);
  if (!(row > 0 && row < MapRows && frame > 0 && frame < MapColumns)) return true;

  // Windows documents name their phrases with backslashes and in any case;
  // the file system layer finds them whatever their case.
  // A folder given by "@ path" goes in front of the name as written.
  const std::string written = prefix.empty() ? std::string() : prefix + std::string(fields[3]);
  std::string path = fs::ToNative(prefix.empty() ? fields[3] : std::string_view(written));
  path = ResolveDocumentPath(state.settings, path);
  // The cell shows the phrase's name at once, while its file is looked at.
  grid.SetCellText(row, frame, DisplayName(path));
  if (!fs::IsFile(path)) {
    std::string text;
    text.reserve(state.texts.ErrText53.size() + path.size() + 3 + state.texts.MsgContinueLoading.size());
    text.append(state.texts.ErrText53).append("(").append(path).append(")\n").append(state.texts.MsgContinueLoading);
    int answer = state.views.prompter->ShowMessage(text, kMbYesNo | kMbIconExclamation, "Quavlet");
    // The cell keeps the phrase it names, so the document is saved back as
    // it was read; it is not played until the file is there again.
    FillCell(song, grid, row, frame, std::move(path), CategoryOfTrack(row), kInstrumentNone, true);
    return answer != kIdNo;
  }
  int instrument = kInstrumentNone;
  ErrorReporter reporter = state.Reporter();
  const int category =
      PhraseCategory(path, instrument, state.texts, *state.views.prompter, reporter, *state.views.playDevice);
  FillCell(song, grid, row, frame, std::move(path), category, instrument);
  return true;
}

void LoadSetting(const LineFields& fields, std::string& prefix, CoreState& state, int& savedTempo) {
  const std::string_view keyword = fields[1];
  if (keyword == "title") {
    // Titles of old documents are Shift-JIS; ours write a double quote as
    // U+FF02.
    std::string title = std::string(
        platform::text::Utf8Prefix(TitleFromSongFile(platform::text::ToUtf8Lenient(fields[2])), kTitleLimit));
    state.song.SongTitle = title;
    state.song.SavedTitle = title;
  } else if (keyword == "path") {
    prefix = fields[2];
  } else if (keyword == "tempo") {
    // The slider only holds tempos it can show.
    int tempo = RoundToInt(Val(fields[2]));
    if (tempo < kMinTempo) tempo = kMinTempo;
    if (tempo > kMaxTempo) tempo = kMaxTempo;
    savedTempo = tempo;
    state.views.tempoSlider->SetTempo(tempo);
  }
}

// The line that starts at `at`, without its LF, read where it stands;
// `at` moves past it.
std::string_view TakeLine(std::string_view text, std::size_t& at) {
  std::size_t end = text.find('\n', at);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(at, end - at);
  at = end + 1;
  return line;
}

}  // namespace

bool IsSongFileText(std::string_view text) {
  if (text.empty()) return true;
  std::size_t at = 0;
  while (at < text.size()) {
    std::string_view line = TakeLine(text, at);
    // Reading ends at a Standard MIDI File's header.
    if (line.substr(0, 4) == "MThd") break;
    std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && (line[first] == '@' || line[first] == '#')) return true;
  }
  return false;
}

bool IsDocumentChanged(const Song& song, int tempo, int savedTempo) {
  return song.MapChanged != 0 || tempo != savedTempo || song.SongTitle != song.SavedTitle;
}

void LoadSong(std::string_view text, CoreState& state, int& savedTempo) {
  try {
    NewSong(state.song, *state.views.songMap);
    std::string prefix;
    LineFields fields;
    std::size_t at = 0;
    while (at < text.size()) {
      std::string_view line = TakeLine(text, at);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.substr(0, 4) == "MThd") break;
      try {
        GetFields(line, fields);
        const std::string_view sign = fields[0];
        if (sign == "#") {
          if (!LoadEntry(fields, prefix, state)) break;
        } else if (sign == "@") {
          LoadSetting(fields, prefix, state, savedTempo);
        }
      } catch (const std::exception&) {
        // A line that cannot be handled is passed over.
      }
    }
    state.views.songMap->SetCurrentCell(RowTrack1, 1);
  } catch (const std::exception& e) {
    state.Reporter().ReportError(ErrorNumberOf(e), "", "LoadSong");
  }
}

int SaveSong(std::string& out, CoreState& state) {
  return SaveSong(out, kSaveDocument, state.song, state.settings, state.views.tempoSlider->Tempo(),
                  state.Reporter());
}

bool AskOverwrite(std::string_view name, const Texts& texts, MessagePrompter& prompter) {
  std::string text = texts.TxtOverwrite + "\n\n" + std::string(name);
  return prompter.ShowMessage(text, kMbYesNo | kMbIconQuestion | kMbDefButton2, "Quavlet") == kIdYes;
}

bool OpenFile(std::string_view name, CoreState& state, int& savedTempo, WindowCaptionView& caption) {
  const std::string wanted = std::string(kCaptionPrefix) + std::string(name);
  if (caption.WindowCaption() == wanted &&
      !IsDocumentChanged(state.song, state.views.tempoSlider->Tempo(), savedTempo)) {
    state.history.Reset(state.song);
    return true;
  }
  PointerView& pointer = *state.views.pointer;
  try {
    std::string text = fs::ReadFileOrThrow(name);
    if (!IsSongFileText(text)) {
      // Refused before anything of the open song changes.
      state.views.prompter->ShowMessage(WithName(state.texts.MsgNotSongFile, name), kMbOk | kMbIconExclamation,
                                        "Quavlet:OpenFile");
      return false;
    }
    pointer.SetPointer(PointerBusy);
    LoadSong(text, state, savedTempo);
    pointer.SetPointer(PointerDefault);
    caption.SetWindowCaption(wanted);
    state.song.MapChanged = 0;
    state.history.Reset(state.song);
    return true;
  } catch (const std::exception& e) {
    pointer.SetPointer(PointerDefault);
    state.Reporter().ReportError(ErrorNumberOf(e), InParentheses(name), "OpenFile");
    return false;
  }
}

bool SaveFile(std::string_view name, int ask, CoreState& state, int& savedTempo, WindowCaptionView& caption) {
  PointerView& pointer = *state.views.pointer;
  const std::string savedTitle = state.song.SavedTitle;
  try {
    if (ask != 0 && fs::ExistsAsGiven(name) && !AskOverwrite(name, state.texts, *state.views.prompter)) return false;
    pointer.SetPointer(PointerBusy);
    std::string text;
    SaveSong(text, state);
    if (text.empty()) {
      // SaveSong has said why (a phrase whose name no document can hold);
      // the old document stays as it was.
      state.song.SavedTitle = savedTitle;
      pointer.SetPointer(PointerDefault);
      return false;
    }
    // The old document stays until the new one is complete on disk.
    // Under exactly the name given: a file whose name differs in case is
    // another file. (A document opened under another case goes by its
    // spelling on disk, so it is rewritten where it is.)
    fs::WriteFileAtomicOrThrow(name, text, fs::Target::kAsGiven);
    pointer.SetPointer(PointerDefault);
    caption.SetWindowCaption(std::string(kCaptionPrefix) + std::string(name));
    state.song.MapChanged = 0;
    savedTempo = state.views.tempoSlider->Tempo();
    // Saved under this name or another, it is the same song: its steps stay.
    state.history.MarkSaved(state.song);
    return true;
  } catch (const std::exception& e) {
    state.song.SavedTitle = savedTitle;  // the title was not saved after all
    state.Reporter().ReportError(ErrorNumberOf(e), InParentheses(name), "SaveFile");
    pointer.SetPointer(PointerDefault);
    return false;
  }
}

}  // namespace composer::core
