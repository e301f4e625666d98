#include "composer/core/song_writers.h"

#include <exception>

#include "composer/core/numbers.h"
#include "composer/core/paths.h"

namespace composer::core {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

void Line(std::string& out, std::string_view text) {
  out += text;
  out += kLineEnd;
}

void SettingLines(std::string& out, int tempo, const Settings& settings) {
  Line(out, "@ tempo " + NumberText(tempo));
  Line(out, "@ tpqn " + NumberText(settings.TPQN));
}

void ResetLine(std::string& out, const Settings& settings) {
  if (!settings.ModuleInit.empty()) Line(out, "# 0 0 " + settings.ModuleInit);
}

void Entry(std::string& out, int channel, int step, std::string_view path) {
  Line(out, "# " + NumberText(channel) + " " + NumberText(step) + " " + std::string(path));
}

// Tracks 6 down to 1 of a frame; `shift` moves the channels of even frames.
void FrameEntries(std::string& out, const Song& song, int frame, int step, bool shift, int& result) {
  for (int row = RowDrums; row >= RowTrack1; --row) {
    if (!song.IsPlayable(row, frame)) continue;
    Entry(out, shift ? ShiftedChannel(row, frame) : TrackChannel(row), step, song.CellPath[row][frame]);
    result = 1;
  }
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && LowerCase(text.substr(0, prefix.size())) == LowerCase(prefix);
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

int SaveSong(std::string& out, int mode, Song& song, const Settings& settings, int tempo,
             const ErrorReporter& reporter) {
  int result = -1;
  try {
    if (!song.SongTitle.empty()) Line(out, "@ title \"" + song.SongTitle + "\"");
    // Written or not, the saved title is now the title, so a document whose
    // title was emptied counts as saved too.
    song.SavedTitle = song.SongTitle;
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
          Entry(out, TrackChannel(row), FrameStartStep(frame), DocumentPath(path, settings.HomePath));
        else
          Entry(out, ShiftedChannel(row, frame), FrameStartStep(frame), path);
        result = 1;
      }
    }
    Line(out, "");
  } catch (const std::exception& e) {
    reporter.ReportError(ErrorNumberOf(e), "", "SaveSong");
    result = -1;
  }
  return result;
}

int SaveFrame(std::string& out, int frame, const Song& song, const Settings& settings, int tempo,
              const Texts& texts, const ErrorReporter& reporter) {
  int result = -1;
  try {
    SettingLines(out, tempo, settings);
    if (frame >= 1 && frame <= LastFrame) {
      for (int row = RowDrums; row >= RowTrack1; --row) {
        if (!song.IsPlayable(row, frame)) continue;
        Line(out, "# " + NumberText(TrackChannel(row)) + " 0 " + song.CellPath[row][frame]);
        result = 1;
      }
    }
    Line(out, "");
  } catch (const std::exception& e) {
    reporter.ReportError(ErrorNumberOf(e), texts.TxtFrame + NumberText(frame), "SaveFrame");
    result = -1;
  }
  return result;
}

int SaveFrames(std::string& out, int first, int last, const Song& song, const Settings& settings, int tempo,
               const Texts& texts, const ErrorReporter& reporter) {
  int result = -1;
  try {
    SettingLines(out, tempo, settings);
    ResetLine(out, settings);
    if (last > LastFrame) last = LastFrame;
    for (int frame = first < 1 ? 1 : first; frame <= last; ++frame)
      FrameEntries(out, song, frame, (frame - first) * FrameSteps, true, result);
    Line(out, "");
  } catch (const std::exception& e) {
    reporter.ReportError(ErrorNumberOf(e), texts.TxtFrame + NumberText(first), "SaveFrames");
    result = -1;
  }
  return result;
}

int SaveTrack(std::string& out, int row, int first, const Song& song, const Settings& settings, int tempo,
              const Texts& texts, const ErrorReporter& reporter) {
  int result = -1;
  try {
    SettingLines(out, tempo, settings);
    if (row >= RowTrack1 && row <= RowDrums) {
      for (int frame = first < 1 ? 1 : first; frame <= LastFrame; ++frame) {
        if (!song.IsPlayable(row, frame)) continue;
        Entry(out, ShiftedChannel(row, frame), (frame - first) * FrameSteps, song.CellPath[row][frame]);
        result = 1;
      }
    }
    Line(out, "");
  } catch (const std::exception& e) {
    reporter.ReportError(ErrorNumberOf(e), texts.TxtTrack + NumberText(row), "SaveTrack");
    result = -1;
  }
  return result;
}

}  // namespace composer::core
