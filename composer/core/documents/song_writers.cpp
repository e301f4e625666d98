#include "composer/core/documents/song_writers.h"

#include <algorithm>
#include <exception>

#include "composer/core/common/numbers.h"
#include "composer/core/common/paths.h"
#include "composer/core/playback/repeat_passes.h"

namespace composer::core {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// A double quote in a title is written as FULLWIDTH QUOTATION MARK.
constexpr std::string_view kTitleQuote = "\xEF\xBC\x82";

void Line(std::string& out, std::string_view text) {
  out += text;
  out += kLineEnd;
}

void SettingLines(std::string& out, int tempo, const Settings& settings) {
  Line(out, "@ tempo " + NumberText(tempo));
  Line(out, "@ tpqn " + NumberText(settings.TPQN));
}

void ResetLine(std::string& out, const Settings& settings) {
  if (!settings.ModuleInit.empty()) Line(out, "# 0 0 " + QuotedFileName(settings.ModuleInit));
}

void Entry(std::string& out, int channel, int step, std::string_view path) {
  Line(out, "# " + NumberText(channel) + " " + NumberText(step) + " " + QuotedFileName(path));
}

// Tracks 6 down to 1 of a frame, on the channels of a frame of the parity
// of `parityFrame`.
// The entries of a frame's tracks (of track `onlyRow` alone when it is
// not 0), drums first.
void FrameEntries(std::string& out, const Song& song, int frame, int step, int parityFrame, int& result,
                  int onlyRow = 0) {
  for (int row = RowDrums; row >= RowTrack1; --row) {
    if ((onlyRow != 0 && row != onlyRow) || !song.IsPlayable(row, frame)) continue;
    Entry(out, ShiftedChannel(row, parityFrame), step, song.CellPath[row][frame]);
    result = 1;
  }
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && LowerCase(text.substr(0, prefix.size())) == LowerCase(prefix);
}

// Runs one writer's `lines` and ends the file with the empty line. On a
// failure it reports under `procedure` (a name that cannot be written is
// named; anything else gets `detail`) and takes back every line it
// appended, so a song file cut short is never merged or saved.
template <typename Lines>
int RunWriter(std::string& out, const ErrorReporter& reporter, std::string_view procedure,
              const std::string& detail, Lines lines) {
  const std::size_t start = out.size();
  int result = -1;
  try {
    lines(result);
    Line(out, "");
    return result;
  } catch (const UnwritableFileName& e) {
    reporter.ReportError(e.number(), "(" + e.detail() + ")", procedure);
  } catch (const std::exception& e) {
    reporter.ReportError(ErrorNumberOf(e), detail, procedure);
  }
  out.resize(start);
  return -1;
}

}  // namespace

int ShiftedChannel(int row, int frame) {
  int channel = TrackChannel(row);
  if (frame % 2 == 0 && channel < 6) channel += kChannelShift;
  return channel;
}

std::string DocumentPath(std::string_view path, std::string_view homePath) {
  // Only a path that lies below HomePath loses it; a path that merely
  // holds HomePath somewhere else stays whole.
  std::string home(homePath);
  while (home.size() > 1 && (home.back() == '/' || home.back() == '\\')) home.pop_back();
  if (home.empty() || !StartsWithIgnoringCase(path, home) || path.size() <= home.size() + 1) return std::string(path);
  char separator = path[home.size()];
  if (home != "/" && separator != '/' && separator != '\\') return std::string(path);
  std::size_t cut = home == "/" ? 1 : home.size() + 1;
  return std::string(path.substr(cut));
}

UnwritableFileName::UnwritableFileName(std::string_view path)
    : platform::fs::Error(platform::fs::kErrBadFileName, std::string(path)) {}

std::string_view WritableFileName(std::string_view path) {
  if (path.find_first_of("\"\r\n") != std::string_view::npos) throw UnwritableFileName(path);
  return path;
}

std::string QuotedFileName(std::string_view path) {
  std::string quoted = "\"";
  quoted += WritableFileName(path);
  quoted += '"';
  return quoted;
}

std::string QuotedTitle(std::string_view title) {
  std::string out = "\"";
  for (char c : title) {
    if (c == '"')
      out += kTitleQuote;
    else
      out += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return out + "\"";
}

std::string TitleFromSongFile(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, kTitleQuote.size()) == kTitleQuote) {
      out += '"';
      at += kTitleQuote.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

int SongText(std::string& out, int mode, const Song& song, const Settings& settings, int tempo,
             const ErrorReporter& reporter) {
  return RunWriter(out, reporter, "SaveSong", "", [&](int& result) {
    if (!song.SongTitle.empty()) Line(out, "@ title " + QuotedTitle(song.SongTitle));
    SettingLines(out, tempo, settings);
    const bool document = mode == kSaveDocument;
    if (!document) ResetLine(out, settings);
    for (int frame = 1; frame <= LastFrame; ++frame) {
      for (int row = RowDrums; row >= RowTrack1; --row) {
        // A document keeps a phrase whose file is missing; a song to be
        // merged leaves it out.
        if (document ? song.IsEmpty(row, frame) : !song.IsPlayable(row, frame)) continue;
        const std::string& path = song.CellPath[row][frame];
        if (document)
          // A name that cannot be written is named in full, not as stored.
          Entry(out, TrackChannel(row), FrameStartStep(frame),
                DocumentPath(WritableFileName(path), settings.HomePath));
        else
          Entry(out, ShiftedChannel(row, frame), FrameStartStep(frame), path);
        result = 1;
      }
    }
  });
}

int SongPassesText(std::string& out, int first, int last, int passes, const Song& song, const Settings& settings,
                   int tempo, const ErrorReporter& reporter) {
  return RunWriter(out, reporter, "SaveSong", "", [&](int& result) {
    if (!song.SongTitle.empty()) Line(out, "@ title " + QuotedTitle(song.SongTitle));
    SettingLines(out, tempo, settings);
    ResetLine(out, settings);
    first = std::max(first, 1);
    last = std::min(last, LastFrame);
    const int length = last - first + 1;
    for (int pass = 0; pass < passes && length > 0; ++pass) {
      for (int frame = first; frame <= last; ++frame) {
        const int place = frame + pass * length;
        for (int row = RowDrums; row >= RowTrack1; --row) {
          if (!song.IsPlayable(row, frame)) continue;
          Entry(out, ShiftedChannel(row, place), (place - first) * FrameSteps, song.CellPath[row][frame]);
          result = 1;
        }
      }
    }
  });
}

int SaveSong(std::string& out, int mode, Song& song, const Settings& settings, int tempo,
             const ErrorReporter& reporter) {
  const int result = SongText(out, mode, song, settings, tempo, reporter);
  // Written or not, the saved title is now the title, so a document whose
  // title was emptied counts as saved too.
  song.SavedTitle = song.SongTitle;
  return result;
}

int SaveFrame(std::string& out, int frame, const Song& song, const Settings& settings, int tempo,
              const Texts& texts, const ErrorReporter& reporter) {
  return RunWriter(out, reporter, "SaveFrame", texts.TxtFrame + NumberText(frame), [&](int& result) {
    SettingLines(out, tempo, settings);
    if (frame >= 1 && frame <= LastFrame) {
      for (int row = RowDrums; row >= RowTrack1; --row) {
        if (!song.IsPlayable(row, frame)) continue;
        Line(out, "# " + NumberText(TrackChannel(row)) + " 0 " + QuotedFileName(song.CellPath[row][frame]));
        result = 1;
      }
    }
  });
}

int SaveFrames(std::string& out, int first, int last, const Song& song, const Settings& settings, int tempo,
               const Texts& texts, const ErrorReporter& reporter) {
  return RunWriter(out, reporter, "SaveFrames", texts.TxtFrame + NumberText(first), [&](int& result) {
    SettingLines(out, tempo, settings);
    ResetLine(out, settings);
    if (last > LastFrame) last = LastFrame;
    for (int frame = first < 1 ? 1 : first; frame <= last; ++frame)
      FrameEntries(out, song, frame, (frame - first) * FrameSteps, frame, result);
  });
}

int SaveRepeatedFrames(std::string& out, const RepeatPasses& passes, const Song& song, const Settings& settings,
                       int tempo, const Texts& texts, const ErrorReporter& reporter) {
  // A track's passes are reported as its own preview is.
  const bool track = passes.Row != 0;
  const std::string detail = track ? texts.TxtTrack + NumberText(passes.Row) : texts.TxtFrame + NumberText(passes.StartFrame);
  return RunWriter(out, reporter, track ? "SaveTrack" : "SaveFrames", detail, [&](int& result) {
    SettingLines(out, tempo, settings);
    // A follow-on joins a play under way: a reset there would cut it. A
    // track's preview has none.
    if (!passes.FollowOn && !track) ResetLine(out, settings);
    // Frames follow one another on the time line; the channels alternate
    // with that order, seams included, so the frame after a seam never
    // takes the channels of the frame still ringing before it.
    const long parityStart = passes.ParityFrame ? passes.ParityFrame : passes.StartFrame;
    long index = 0;
    for (int pass = 0; pass < passes.Passes; ++pass) {
      const int from = pass == 0 ? passes.StartFrame : passes.First;
      for (int frame = from; frame <= passes.Last; ++frame, ++index) {
        const int parityFrame = static_cast<int>((parityStart + index) % 2 == 0 ? 2 : 1);
        FrameEntries(out, song, frame, static_cast<int>(index * FrameSteps), parityFrame, result, passes.Row);
      }
    }
  });
}

int SaveTrack(std::string& out, int row, int first, const Song& song, const Settings& settings, int tempo,
              const Texts& texts, const ErrorReporter& reporter) {
  return RunWriter(out, reporter, "SaveTrack", texts.TxtTrack + NumberText(row), [&](int& result) {
    SettingLines(out, tempo, settings);
    if (row >= RowTrack1 && row <= RowDrums) {
      for (int frame = first < 1 ? 1 : first; frame <= LastFrame; ++frame) {
        if (!song.IsPlayable(row, frame)) continue;
        Entry(out, ShiftedChannel(row, frame), (frame - first) * FrameSteps, song.CellPath[row][frame]);
        result = 1;
      }
    }
  });
}

}  // namespace composer::core
