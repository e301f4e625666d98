// The main window's playback controls: the play/stop and rewind buttons,
// the tempo slider with its caption and beat lamp, the play-position
// pointer over the song map, the double-click previews of a cell, a frame,
// a track and a palette phrase, and the tempo timer that polls the
// sequencer. The playing itself is the composer core's; this controller
// decides when to call it and what the window shows.
#pragma once

#include <QObject>
#include <QPoint>
#include <string>
#include <vector>

#include "composer/core/common/texts.h"
#include "composer/core/phrases/phrase_library.h"
#include "composer/core/playback/repeat_passes.h"
#include "composer/core/settings/settings.h"
#include "composer/core/song/merged_range.h"
#include "composer/core/song/play_range.h"
#include "composer/core/song/song_model.h"

namespace composer::ui {

class FrmMain;

// The composer core's playback procedures, as the window calls them.
class PlaybackEngine {
 public:
  virtual ~PlaybackEngine() = default;
  // Merges frames first..last (unless that range is merged and unchanged)
  // and plays them; 1, or -1 when there is nothing to play or the merge
  // failed (already reported).
  virtual int PlayFrames(int firstFrame, int lastFrame) = 0;
  virtual void PlayFrame(int frame) = 0;
  // Merges as many passes of a repeated play as fit one merge and plays
  // them; the number of passes, or -1 as for PlayFrames.
  // With `skipLeadIn` it plays from the end of the one-bar lead-in.
  virtual int PlayRepeated(const core::RepeatPasses& passes, bool skipLeadIn) = 0;
  // Merges the passes that follow pass `pass` - 1 of the repeated play
  // `playing` and cues them into the play at that pass's start; the passes
  // the play then holds, 0 when the play is past that seam already, -1 when
  // it failed (already reported).
  virtual int CueRepeated(const core::RepeatPasses& playing, int pass) = 0;
  virtual void PlayTrack(int track, int firstFrame) = 0;
  virtual void PlayPhrase(const std::string& path) = 0;
  virtual void PlaySong(const std::string& path) = 0;
  virtual void RestartPlay() = 0;
  virtual void SetPlayTempo(int tempo) = 0;
  virtual void ClosePlayDevice() = 0;
  // "playing", "stopped", ... or empty when no file is open.
  virtual std::string GetPlayMode() = 0;
  // Sixteenth notes from the start of the open file.
  virtual long GetPlayPosition() = 0;
  // Sixteenth notes of lead-in the last phrase preview took off its start.
  virtual int RemovedLeadIn() const = 0;
  virtual void SetRemovedLeadIn(int steps) = 0;
};

// What the playback reads and changes of the program's state.
struct PlaybackContext {
  core::Texts& texts;
  core::Song& song;
  core::PhraseLibrary& library;
  core::Settings& settings;
  core::MergedRange& range;
  core::PlayRange& playRange;
};

class PlaybackControl : public QObject {
  Q_OBJECT
 public:
  // Connects to the window's buttons, slider, timer and double clicks.
  PlaybackControl(FrmMain& window, PlaybackContext context, PlaybackEngine& engine, QObject* parent = nullptr);

  // The PlayTarget of the reset file played at start-up; previews and the
  // buttons do nothing while it plays.
  static constexpr int kResetTarget = -100;

  // --- state (start values as the window loads) ---
  std::string PlayStatus;
  std::string LastStatus;
  int StartFrame = 1;
  int TickStep = 1;
  int LampCount = 0;
  char PointerShape = 'V';
  int PlayButtonReady = 0;

  // The start values of the window's load: pointer, play button, MixValid,
  // MapChanged, SavedTempo, TickStep, selection, StartFrame, MixFirst.
  void SetStartValues();

  // --- handlers ---
  void PlayStopClick();
  void RewindClick();
  void TempoChange(int value);
  void TimerTick();
  // A double click at a point of the song map's viewport.
  void SongMapDoubleClick(QPoint viewportPos);
  void InstDoubleClick(int category);
  // Shift+click on the heading of `frame`: sets or clears the play range.
  void HeadingShiftClick(int frame);
  // Esc on the song map: clears the play range.
  void ClearPlayRange();
  // Clears it without a word (a document replaced the song).
  void ForgetPlayRange();

  // The passes of the repeated play under way; none otherwise.
  core::RepeatPasses Repeat;

  // --- pointer ---
  void PlacePointerInSong(long position);
  void PlacePointerInFrame(long position);
  void PlacePointerOnPalette(long position);
  // Left limit plus the visible columns from the first visible one up to
  // frame - 1, each with one grid line.
  int ColumnEdge(int frame) const;

  // The timer interval for a tempo (milliseconds).
  static int TimerInterval(int tempo);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ResetFilePlaying() const;
  void ShowPlayButtonReadyPicture();
  void ShowPointer(char shape);
  void ReturnToStartFrame();
  void ShowNowPlaying(const std::string& text);
  void ShowPhraseNowPlaying(const std::string& path);
  // Song time: the position less the one-bar lead-in, plus what a preview
  // removed.
  long SongTime(long position) const;
  int ColumnSpan(int frame) const;
  // The last frame a Play from StartFrame plays.
  int PlayLast() const;
  // Whether the frames file holds what Play from StartFrame plays.
  bool MergedForStart() const;
  // Merges and plays the repeated play `passes` (nothing when it holds no
  // pass); false when nothing plays.
  bool StartRepeat(core::RepeatPasses passes, bool skipLeadIn = false);
  void ReturnToColumn(int start);
  void PlacePointerInRepeat(long position);
  // While a repeated play goes on: when the map has changed under the
  // merged passes, or the play has come to the last of them, the passes
  // after the one playing are merged and cued in.
  void CueFollowOn(int playingPass);
  // The pointer over `frame` at `inFrame` sixteenths into it, never left of
  // the edge of `baseFrame`, where the playing began.
  void PlacePointerFrom(int baseFrame, long frame, long inFrame);
  void ShowRange();
  void GridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint viewportPos);
  // The pass of the repeated play the last tick saw.
  int lastPass_ = 0;
  // The cells the repeated play's last merge was made of.
  std::vector<std::string> repeatCells_;
  // The cells of a follow-on whose merge or cue failed: not tried again
  // until the map changes.
  std::vector<std::string> failedCells_;

  FrmMain& w_;
  PlaybackContext s_;
  PlaybackEngine& engine_;
};

}  // namespace composer::ui
