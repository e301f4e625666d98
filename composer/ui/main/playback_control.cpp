#include "composer/ui/main/playback_control.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "composer/core/common/numbers.h"
#include "composer/core/common/paths.h"
#include "composer/ui/common/three_d_panel.h"
#include "composer/ui/main/frm_main.h"

namespace composer::ui {

namespace {
const char kPlaying[] = "playing";
const char kStopped[] = "stopped";

bool IsWaitingMode(const std::string& mode) {
  return mode == "stopped" || mode == "pause" || mode == "seeking" || mode == "not ready";
}

// Integer division rounding towards minus infinity.
long FloorDiv(long a, long b) {
  // Plain division rounds towards zero, so -3 / 16 would give 0; the correction gives -1. The
  // pointer code needs this because song time is negative during the lead-in.
  long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
}  // namespace

PlaybackControl::PlaybackControl(FrmMain& window, PlaybackContext context, PlaybackEngine& engine, QObject* parent)
    : QObject(parent), w_(window), s_(context), engine_(engine) {
  connect(&w_, &FrmMain::playStopClicked, this, &PlaybackControl::PlayStopClick);
  connect(&w_, &FrmMain::rewindClicked, this, &PlaybackControl::RewindClick);
  connect(&w_, &FrmMain::tempoChanged, this, &PlaybackControl::TempoChange);
  connect(w_.tmrTempo, &QTimer::timeout, this, &PlaybackControl::TimerTick);
  connect(w_.grdSongMap, &Grid::doubleClicked, this, &PlaybackControl::SongMapDoubleClick);
  connect(w_.grdSongMap, &Grid::mousePressed, this, &PlaybackControl::GridMouseDown);
  for (QLabel* image : w_.imgInst) image->installEventFilter(this);
  w_.grdSongMap->installEventFilter(this);
}

bool PlaybackControl::eventFilter(QObject* watched, QEvent* event) {
  // Esc reaches the song map only when it ends no drag (the drag manager
  // takes it first) and closes no cell menu (which has the focus then).
  if (watched == w_.grdSongMap && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && s_.playRange.IsSet()) {
    ClearPlayRange();
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (int i = 0; i < core::CategoryCount; ++i)
      if (watched == w_.imgInst[i]) InstDoubleClick(i);
  }
  return QObject::eventFilter(watched, event);
}

void PlaybackControl::SetStartValues() {
  ShowPointer('V');
  w_.sscPlayStop->setPicture(w_.imgPlay0);
  PlayButtonReady = 0;
  s_.range.MixValid = 0;
  s_.song.MapChanged = 0;
  w_.SavedTempo = w_.Tempo();
  // The step that matches the timer interval the slider's tempo has set
  // (a fixed 1 would blink the lamp at half speed from tempo 175 on).
  TickStep = w_.Tempo() < 175 ? 1 : 2;
  w_.SetCurrentCell(1, 1);
  StartFrame = 1;
  // Cannot equal StartFrame, which was just set to 1, so the play button does not show as ready.
  s_.range.MixFirst = -2;
}

bool PlaybackControl::ResetFilePlaying() const { return PlayStatus == kPlaying && w_.PlayTarget < -8; }

int PlaybackControl::PlayLast() const { return core::PlayLastFrame(s_.playRange, StartFrame); }

bool PlaybackControl::MergedForStart() const {
  return s_.range.MixFirst == StartFrame && s_.range.MixLast == PlayLast() && s_.range.MixValid == 1;
}

void PlaybackControl::ShowPlayButtonReadyPicture() {
  bool ready = MergedForStart();
  w_.sscPlayStop->setPicture(ready ? w_.imgPlay : w_.imgPlay0);
}

void PlaybackControl::ShowPointer(char shape) {
  PointerShape = shape;
  switch (shape) {
    case 'A': w_.imgPointer->setPixmap(w_.imgPointerA); break;
    case 'D': w_.imgPointer->setPixmap(w_.imgPointerD); break;
    case 'E': w_.imgPointer->setPixmap(w_.imgPointerE); break;
    default: w_.imgPointer->setPixmap(w_.imgPointerV); break;
  }
}

void PlaybackControl::ShowNowPlaying(const std::string& text) {
  w_.NowPlayingText = text;
  w_.ShowInfo(text);
}

void PlaybackControl::ShowPhraseNowPlaying(const std::string& path) {
  // The file's name is shown as it stands: an "&" in it is no mnemonic.
  const QString name = quavlet::ui::EscapeMnemonics(QString::fromStdString(core::DisplayName(path)));
  ShowNowPlaying(s_.texts.TxtPhrase + " " + name.toStdString() + " " + s_.texts.TxtNowPlaying);
}

// --- buttons ---

void PlaybackControl::PlayStopClick() {
  if (PlayStatus == kPlaying) {
    if (w_.PlayTarget < -8) return;
    engine_.ClosePlayDevice();
    engine_.SetRemovedLeadIn(0);
    Repeat = core::RepeatPasses{};
    ShowPlayButtonReadyPicture();
    if (w_.PlayTarget == 0) w_.SetCurrentCell(w_.CurrentRow(), StartFrame);
    w_.NowPlayingText.clear();
    w_.ShowInfo(s_.texts.TxtStopped);
    return;
  }
  if (IsWaitingMode(PlayStatus)) return;
  w_.PlayTarget = 0;
  engine_.SetRemovedLeadIn(0);
  Repeat = core::RepeatPasses{};
  if (s_.settings.RepeatPlayFlag == 1) {
    // Pass after pass on one time line, the first from StartFrame.
    if (StartRepeat(core::PlanRepeat(s_.song, s_.playRange, StartFrame)))
      ShowNowPlaying(s_.texts.TxtSong + s_.texts.TxtNowPlaying);
    return;
  }
  if (engine_.PlayFrames(StartFrame, PlayLast()) >= 0) {
    ShowNowPlaying(s_.texts.TxtSong + s_.texts.TxtNowPlaying);
    s_.range.MixValid = 1;
  }
}

bool PlaybackControl::StartRepeat(core::RepeatPasses passes, bool skipLeadIn) {
  repeatCells_ = core::RunCells(s_.song, passes);
  int count = passes.IsSet() ? engine_.PlayRepeated(passes, skipLeadIn) : -1;
  if (count < 1) {
    Repeat = core::RepeatPasses{};
    return false;
  }
  passes.Passes = count;
  Repeat = passes;
  lastPass_ = 0;
  failedCells_.clear();
  return true;
}

void PlaybackControl::RewindClick() {
  if (ResetFilePlaying()) return;
  engine_.ClosePlayDevice();
  engine_.SetRemovedLeadIn(0);
  Repeat = core::RepeatPasses{};
  ShowPlayButtonReadyPicture();
  w_.SetCurrentCell(w_.CurrentRow(), 1);
  w_.grdSongMap->setLeftCol(1);
  if (PlayStatus == kPlaying) {
    w_.NowPlayingText.clear();
    w_.ShowInfo(s_.texts.TxtStopped);
  }
}

// --- tempo ---

int PlaybackControl::TimerInterval(int tempo) {
  // The floor of 10 matches TempoChange and keeps the division away from zero. A sixteenth note
  // lasts 15000 / tempo milliseconds: tempo 120 gives 125 ms. From 175 on, one tick covers two
  // sixteenths, so 175 gives 171 ms instead of 85.
  tempo = std::max(tempo, 10);
  int step = tempo < 175 ? 1 : 2;
  return step * 15 * 1000 / tempo;
}

void PlaybackControl::TempoChange(int value) {
  int t = std::max(value, 10);
  w_.sspTempo->setCaption(QString::fromStdString("Tempo:" + core::NumberText(t)));
  engine_.SetPlayTempo(t);
  // Must use the same threshold as TimerInterval, or the lamp loses the beat.
  TickStep = t < 175 ? 1 : 2;
  w_.tmrTempo->setInterval(TimerInterval(t));
}

// --- the timer ---

void PlaybackControl::ReturnToStartFrame() { ReturnToColumn(StartFrame); }

void PlaybackControl::ReturnToColumn(int start) {
  int column = w_.CurrentColumn();
  if (w_.lstGrid->isVisible()) {
    w_.lstGrid->move(w_.ColumnLeft(column), w_.lstGrid->y());
  } else {
    column = start;
    w_.SetCurrentCell(w_.CurrentRow(), column);
  }
  if (column < w_.grdSongMap->leftCol()) w_.grdSongMap->setLeftCol(column);
}

void PlaybackControl::TimerTick() {
  PlayStatus = engine_.GetPlayMode();
  if (PlayStatus == kPlaying) {
    long p = engine_.GetPlayPosition();
    if (p >= 0) {
      if (w_.PlayTarget == 0 && Repeat.IsSet()) PlacePointerInRepeat(p);
      else if (w_.PlayTarget == 0) PlacePointerInSong(p);
      else if (w_.PlayTarget >= -8 && w_.PlayTarget <= -1) PlacePointerOnPalette(p);
      else if (w_.PlayTarget >= 1 && w_.PlayTarget <= core::LastFrame) PlacePointerInFrame(p);
    }
    if (LastStatus != kPlaying) {
      w_.sscPlayStop->setPicture(w_.imgStop);
      if (w_.PlayTarget == 0) engine_.SetPlayTempo(w_.Tempo());
    }
  } else if (PlayStatus == kStopped && w_.PlayTarget == 0 && Repeat.IsSet()) {
    // Every pass the merge held has played: the next merge goes on with
    // whole passes of the run, past its lead-in.
    ReturnToColumn(Repeat.First);
    const core::RepeatPasses again = Repeat.Row ? core::PlanTrackRepeat(s_.song, Repeat.Row, Repeat.First)
                                                : core::PlanRepeat(s_.song, s_.playRange, Repeat.First);
    if (!StartRepeat(again, true)) {
      engine_.ClosePlayDevice();
      ShowPlayButtonReadyPicture();
    }
  } else if (PlayStatus == kStopped && w_.PlayTarget == 0 && s_.settings.RepeatPlayFlag == 1) {
    ReturnToStartFrame();
    engine_.RestartPlay();
  } else if (PlayStatus == kStopped) {
    if (LastStatus != kStopped) {
      engine_.ClosePlayDevice();
      engine_.SetRemovedLeadIn(0);
      Repeat = core::RepeatPasses{};
      ShowPlayButtonReadyPicture();
      if (w_.PlayTarget == 0) ReturnToStartFrame();
      if (w_.PlayTarget >= -8) {
        w_.NowPlayingText.clear();
        w_.ShowInfo(s_.texts.TxtFinished);
      }
    }
  } else if (IsWaitingMode(PlayStatus)) {
    // pause, seeking, not ready: wait.
  } else {
    StartFrame = w_.CurrentColumn();
    PlacePointerInSong(16);
    bool ready = MergedForStart();
    if (ready && PlayButtonReady == 0) {
      w_.sscPlayStop->setPicture(w_.imgPlay);
      PlayButtonReady = 1;
    } else if (!ready && PlayButtonReady == 1) {
      w_.sscPlayStop->setPicture(w_.imgPlay0);
      PlayButtonReady = 0;
    }
  }
  LastStatus = PlayStatus;
  // The beat lamp: red for the first half of every beat, black for the
  // second.
  int n = (LampCount % (4 / TickStep)) / (2 / TickStep);
  w_.imgTempo->setPixmap(n == 0 ? w_.imgRed : w_.imgBlack);
  w_.imgTempo->setProperty("lamp", n == 0 ? QStringLiteral("red") : QStringLiteral("black"));
  LampCount = (LampCount + 1) % 4;
}

// --- pointer ---

long PlaybackControl::SongTime(long position) const {
  return position - core::BarSteps + engine_.RemovedLeadIn();
}

int PlaybackControl::ColumnSpan(int frame) const {
  frame = std::clamp(frame, 1, core::LastFrame);
  return w_.grdSongMap->colWidth(frame) + w_.grdSongMap->gridLineWidth();
}

int PlaybackControl::ColumnEdge(int frame) const {
  int x = w_.PointerLeftLimit;
  // A frame at or left of the first visible column yields the left limit itself.
  for (int c = w_.grdSongMap->leftCol(); c < frame && c < core::MapColumns; ++c) x += ColumnSpan(c);
  return x;
}

void PlaybackControl::PlacePointerInSong(long p) {
  if (p < 0) return;
  long q = SongTime(p);
  // q mod 64 keeps the sign of q: in the lead-in the pointer stays at the
  // start frame's edge.
  PlacePointerFrom(StartFrame, StartFrame + FloorDiv(q, core::FrameSteps), q % core::FrameSteps);
}

void PlaybackControl::PlacePointerInRepeat(long p) {
  if (p < 0) return;
  long q = SongTime(p);
  core::PassPlace place = core::PlaceInPasses(Repeat, q);
  if (place.pass != lastPass_) {
    // A seam: the next pass has begun.
    lastPass_ = place.pass;
    ReturnToColumn(Repeat.First);
  }
  CueFollowOn(place.pass);
  // The beat lamp keeps the beat of the position, pass after pass.
  LampCount = static_cast<int>((p % 4) / TickStep);
  if (place.pass == 0) PlacePointerFrom(StartFrame, StartFrame + FloorDiv(q, core::FrameSteps), q % core::FrameSteps);
  else PlacePointerFrom(Repeat.First, place.frame, place.inFrame);
}

void PlaybackControl::CueFollowOn(int playingPass) {
  const bool lastPass = playingPass >= Repeat.Passes - 1;
  std::vector<std::string> cells = core::RunCells(s_.song, Repeat);
  const bool changed = cells != repeatCells_;
  if (!lastPass && !changed) return;
  if (cells == failedCells_) return;
  const int passes = engine_.CueRepeated(Repeat, playingPass + 1);
  if (passes > 0) {
    // From the next pass on, the play is what the map now holds.
    Repeat.Passes = passes;
    repeatCells_ = std::move(cells);
    failedCells_.clear();
  } else if (passes < 0) {
    failedCells_ = std::move(cells);
  }
  // 0: the next pass has begun already; the pass after it is cued at the
  // next tick.
}

void PlaybackControl::PlacePointerFrom(int baseFrame, long frame, long inFrame) {
  if (frame < w_.grdSongMap->leftCol()) {
    ShowPointer('E');
    w_.MovePointer(w_.PointerLeftLimit);
    return;
  }
  ShowPointer('V');
  long x;
  if (frame > core::LastFrame) {
    x = w_.PointerRightLimit;
  } else {
    int f = static_cast<int>(frame);
    x = ColumnEdge(f) + inFrame * ColumnSpan(f) / core::FrameSteps;
    x = std::max<long>(x, ColumnEdge(baseFrame));
  }
  if (x >= w_.PointerRightLimit) {
    ShowPointer('D');
    w_.MovePointer(w_.PointerRightLimit);
    if (PlayStatus == kPlaying && w_.grdSongMap->leftCol() < core::LastFrame)
      w_.grdSongMap->setLeftCol(w_.grdSongMap->leftCol() + 1);
    return;
  }
  w_.MovePointer(static_cast<int>(x));
}

void PlaybackControl::PlacePointerInFrame(long p) {
  int frame = w_.PlayTarget;
  if (frame < w_.grdSongMap->leftCol()) {
    ShowPointer('E');
    w_.MovePointer(w_.PointerLeftLimit);
    return;
  }
  ShowPointer('V');
  long q = SongTime(p);
  long edge = ColumnEdge(frame);
  // Negative song time during the lead-in would fall left of the column, so the edge is the lower
  // bound.
  long x = std::max<long>(edge + q * ColumnSpan(frame) / core::FrameSteps, edge);
  if (x >= w_.PointerRightLimit) {
    x = w_.PointerRightLimit;
    if (w_.grdSongMap->leftCol() < core::LastFrame) w_.grdSongMap->setLeftCol(w_.grdSongMap->leftCol() + 1);
  }
  w_.MovePointer(static_cast<int>(x));
}

void PlaybackControl::PlacePointerOnPalette(long p) {
  // Maps -1 to category 0 and -8 to category 7.
  int k = -1 - w_.PlayTarget;
  if (k < 0 || k >= core::CategoryCount) return;
  const QWidget* panel = w_.sspPhrase[k];
  // The pointer's middle is 7 pixels right of its x, so subtracting 7 puts the middle on the
  // panel's left edge. Half of FrameSteps then lands halfway across the panel.
  long start = panel->x() - w_.sspGrid->x() - 7;
  long width = panel->width();
  long x = start + SongTime(p) * width / core::FrameSteps;
  w_.MovePointer(static_cast<int>(std::clamp(x, start, start + width)));
}

// --- previews ---

void PlaybackControl::SongMapDoubleClick(QPoint viewportPos) {
  if (ResetFilePlaying()) return;
  // The point of the double click (the press that began it) in the grid's
  // coordinates.
  QPoint pos = w_.grdSongMap->viewport()->mapTo(w_.grdSongMap, viewportPos);
  int f = w_.ColumnAtX(pos.x());
  int t = w_.RowAtY(pos.y());
  const core::Texts& tx = s_.texts;
  if (f > 0 && f <= core::LastFrame && t > 0 && t < core::MapRows) {
    if (!s_.song.IsPlayable(t, f)) return;
    w_.PlayTarget = f;
    const std::string path = s_.song.CellPath[t][f];
    Repeat = core::RepeatPasses{};
    engine_.PlayPhrase(path);
    ShowPhraseNowPlaying(path);
  } else if (f > 0 && f <= core::LastFrame && t == 0) {
    bool any = false;
    for (int r = 1; r < core::MapRows; ++r) any = any || s_.song.IsPlayable(r, f);
    if (!any) return;
    w_.PlayTarget = f;
    Repeat = core::RepeatPasses{};
    engine_.PlayFrame(f);
    ShowNowPlaying(tx.TxtFrame + core::NumberText(f) + " " + tx.TxtNowPlaying);
  } else if (f == 0 && t > 0 && t < core::MapRows) {
    bool any = false;
    for (int c = 1; c <= core::LastFrame; ++c) any = any || s_.song.IsPlayable(t, c);
    if (!any) return;
    w_.PlayTarget = 0;
    Repeat = core::RepeatPasses{};
    // Repeated, the track's passes follow one another without a gap, as
    // the song's do.
    if (s_.settings.RepeatPlayFlag == 1) {
      if (!StartRepeat(core::PlanTrackRepeat(s_.song, t, StartFrame))) return;
    } else {
      engine_.PlayTrack(t, StartFrame);
    }
    w_.grdSongMap->setLeftCol(1);
    w_.SetCurrentCell(w_.CurrentRow(), 1);
    std::string name(core::TrackName(t));
    if (t >= core::RowBass) name += " " + tx.TxtTrack;
    ShowNowPlaying(name + " " + tx.TxtNowPlaying);
  }
}

void PlaybackControl::InstDoubleClick(int i) {
  if (ResetFilePlaying()) return;
  if (i < 0 || i >= core::CategoryCount || s_.library.SelectedPhrase[i].empty()) return;
  w_.PlayTarget = -1 - i;
  ShowPointer('A');
  const std::string path = s_.library.SelectedPhrase[i];
  Repeat = core::RepeatPasses{};
  engine_.PlayPhrase(path);
  ShowPhraseNowPlaying(path);
}

// --- the play range ---

void PlaybackControl::GridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint viewportPos) {
  if (button != Qt::LeftButton || !(modifiers & Qt::ShiftModifier)) return;
  QPoint pos = w_.grdSongMap->viewport()->mapTo(w_.grdSongMap, viewportPos);
  int f = w_.ColumnAtX(pos.x());
  if (w_.RowAtY(pos.y()) == 0 && f >= 1 && f <= core::LastFrame) HeadingShiftClick(f);
}

void PlaybackControl::HeadingShiftClick(int frame) {
  core::RangeClick done = core::ShiftClickHeading(s_.playRange, StartFrame, frame);
  if (done == core::RangeClick::kNone) return;
  if (done == core::RangeClick::kSet) {
    w_.SetCurrentCell(w_.CurrentRow(), s_.playRange.RangeFirst);
    // While nothing is open StartFrame follows the current column; it does
    // so at once, so that the play button's picture is right at the next
    // tick and Play starts there.
    if (PlayStatus.empty()) StartFrame = s_.playRange.RangeFirst;
    ShowRange();
    w_.ShowInfo(core::RangeSetText(s_.texts, s_.playRange.RangeFirst, s_.playRange.RangeLast));
  } else {
    ShowRange();
    w_.ShowInfo(s_.texts.MsgRangeCleared);
  }
}

void PlaybackControl::ClearPlayRange() {
  if (!s_.playRange.IsSet()) return;
  ForgetPlayRange();
  w_.ShowInfo(s_.texts.MsgRangeCleared);
}

void PlaybackControl::ForgetPlayRange() {
  s_.playRange = core::PlayRange{};
  ShowRange();
}

void PlaybackControl::ShowRange() {
  if (s_.playRange.IsSet()) w_.grdSongMap->setMarkedColumns(s_.playRange.RangeFirst, s_.playRange.RangeLast);
  else w_.grdSongMap->setMarkedColumns(1, 0);
}

}  // namespace composer::ui
