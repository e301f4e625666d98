#include "composer/ui/main/song_map_editor.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <string>

#include "composer/core/common/paths.h"
#include "composer/core/song/instruments.h"
#include "composer/ui/common/pictures.h"
#include "composer/ui/main/frm_main.h"

namespace composer::ui {

using quavlet::ui::DragSource;
using quavlet::ui::LoadPicture;

namespace {

// Drag icons are drawn at the size of a standard icon.
const QSize kDragIconSize(32, 32);

// These tags travel with a drag from begin() to the handlers, which compare them to tell the
// sources apart. A new source needs its own tag and a branch in GridDragOver and GridDrop, or its
// drop is ignored.
const QString kTagSongMap = QStringLiteral("SongMap");
const QString kTagInst = QStringLiteral("Inst");
const QString kTagEraser = QStringLiteral("Eraser");
const QString kTagRandomizer = QStringLiteral("Randomizer");

// The values serve both as indexes into mnuEditItem and as the cases of EditCommand, so they must
// follow the menu's own numbering. There is no 3; EditCommand leaves it to its default case.
enum EditItem { kCut = 0, kCopy = 1, kPaste = 2, kCutFrame = 4, kCopyFrame = 5, kPasteFrame = 6, kInsertFrame = 7 };

}  // namespace

SongMapEditor::SongMapEditor(FrmMain& window, core::Song& song, core::PhraseLibrary& library,
                             const core::Settings& settings, const core::Texts& texts, core::MergedRange& range,
                             SongMapEditState& state, core::EditHistory& history, core::RandomSource& random)
    : QObject(&window),
      window_(window),
      song_(song),
      library_(library),
      settings_(settings),
      texts_(texts),
      range_(range),
      state_(state),
      history_(history),
      random_(random) {
  Grid* grid = window_.grdSongMap;
  connect(grid, &Grid::mousePressed, this, &SongMapEditor::GridMouseDown);
  // The Edit items follow the current cell and the clipboards at once, so
  // that their shortcuts act only where the open menu would let them.
  connect(grid, &Grid::currentCellChanged, this, [this] { UpdateEditMenu(); });
  connect(&window_, &FrmMain::editMenuOpening, this, &SongMapEditor::UpdateEditMenu);
  connect(&window_, &FrmMain::commandStatesNeeded, this, &SongMapEditor::UpdateEditMenu);
  connect(&window_, &FrmMain::editCommand, this, &SongMapEditor::EditCommand);
  connect(&window_, &FrmMain::undoCommand, this, &SongMapEditor::Undo);
  connect(&window_, &FrmMain::redoCommand, this, &SongMapEditor::Redo);
  connect(&window_, &FrmMain::randomFrameCommand, this, &SongMapEditor::RandomFrameAtCurrentCell);
  connect(&window_, &FrmMain::shakeSongCommand, this, [this] {
    CloseCellMenu();
    ShakeWholeSong();
    window_.ShowInfo(texts_.HintSongShaken);
  });
  connect(&window_, &FrmMain::titleEditorShown, this, &SongMapEditor::TitleEditorShown);
  connect(&window_, &FrmMain::titleEditorHidden, this, &SongMapEditor::TitleEditorHidden);

  // The drag manager may outlive the editor: its handlers hold the editor
  // weakly.
  QPointer<SongMapEditor> self(this);
  Drag().registerTarget(
      grid, [self](const DragSource& s, QPoint pos, int st) { if (self) self->GridDragOver(s, pos, st); },
      [self](const DragSource& s, QPoint pos) { if (self) self->GridDrop(s, pos); });
  Drag().registerTarget(
      window_.sspEraser,
      [self](const DragSource&, QPoint, int) { if (self) self->window_.ShowInfo(self->texts_.HintEraser); },
      [self](const DragSource& s, QPoint) { if (self) self->EraserDrop(s, true); });
  Drag().registerTarget(window_.imgEraser, nullptr,
                        [self](const DragSource& s, QPoint) { if (self) self->EraserDrop(s, false); });

  for (QLabel* icon : window_.imgInst) icon->installEventFilter(this);
  window_.imgEraser->installEventFilter(this);
  window_.imgRandom->installEventFilter(this);

  QListWidget* menu = window_.lstGrid;
  menu->installEventFilter(this);
  menu->viewport()->installEventFilter(this);
  // A click chooses, and so does moving through the entries with the keys.
  connect(menu, &QListWidget::itemClicked, this, [this, menu](QListWidgetItem* item) {
    ChooseCellMenuEntry(menu->row(item));
  });
  connect(menu, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!fillingMenu_ && row >= 0) ChooseCellMenuEntry(row);
  });
  connect(menu, &QListWidget::itemDoubleClicked, this, [this, menu](QListWidgetItem* item) {
    ChooseCellMenuEntry(menu->row(item));
    CloseCellMenu();
  });
  UpdateEditMenu();
}

SongMapEditor::~SongMapEditor() = default;

quavlet::ui::DragManager& SongMapEditor::Drag() const { return *window_.dragManager(); }

// --- cells ---

CellContent SongMapEditor::Cell(int row, int column) const {
  return CellContent{song_.CellPath[row][column], song_.CellCategory[row][column], song_.CellIcon[row][column],
                     song_.CellMissing[row][column]};
}

void SongMapEditor::SetCell(int row, int column, const CellContent& content) {
  if (content.path.empty()) {
    ClearCell(row, column);
    return;
  }
  core::FillCell(song_, window_, row, column, content.path, content.category, content.icon, content.missing);
}

void SongMapEditor::ClearCell(int row, int column) { core::ClearCell(song_, window_, row, column); }

void SongMapEditor::MarkFrame(int frame) { core::MarkFrameChanged(song_, range_, frame); }
// For edits that shift columns: after a frame is cut or inserted, the later frames hold different
// cells too, so marking one frame would not be enough.
void SongMapEditor::MarkFramesFrom(int frame) { core::MarkFramesChangedFrom(song_, range_, frame); }

// --- mouse on the grid ---

void SongMapEditor::GridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint viewportPos) {
  Grid* grid = window_.grdSongMap;
  QPoint p = grid->viewport()->mapTo(grid, viewportPos);
  state_.DownPoint = p;
  int f = window_.ColumnAtX(p.x());
  int t = window_.RowAtY(p.y());
  if (!core::IsMapCell(t, f)) return;  // headings and the space beyond the cells
  window_.SetCurrentCell(t, f);
  if (button == Qt::LeftButton) {
    if (song_.IsEmpty(t, f)) return;
    state_.DragSource = DraggedCell{song_.CellPath[t][f], song_.CellCategory[t][f], song_.CellIcon[t][f], t, f,
                                    !(modifiers & Qt::ControlModifier), song_.CellMissing[t][f]};
    window_.imgIconBuf = LoadPicture(core::CellPictureOf(song_, t, f), kDragIconSize);
    Drag().begin(grid, kTagSongMap, -1, window_.imgIconBuf, grid->viewport()->mapToGlobal(viewportPos));
  } else if (button == Qt::RightButton) {
    OpenCellMenu(t, f);
  }
}

// --- the cell phrase menu ---

bool SongMapEditor::IsCellMenuOpen() const { return !window_.lstGrid->isHidden(); }

void SongMapEditor::OpenCellMenu(int t, int f) {
  if (song_.IsEmpty(t, f)) return;
  Grid* grid = window_.grdSongMap;
  QListWidget* menu = window_.lstGrid;
  // Only the choice of menu is clamped, so a stored category of -1 opens menu 0 while the cell
  // itself keeps -1.
  int category = std::clamp<int>(song_.CellCategory[t][f], 0, core::CategoryCount - 1);
  // Filling the list can change its current row, which would otherwise count as a choice and
  // overwrite the cell. The flag must be cleared on every way out.
  fillingMenu_ = true;
  int copied = core::CopyPhraseMenu(window_.PhraseMenu(category), window_.CellMenu());
  if (copied == 0) {
    fillingMenu_ = false;
    return;
  }
  menu->setCurrentRow(-1);
  core::SelectPhraseEntry(window_.CellMenu(), song_.CellPath[t][f]);
  // Later choices go to this remembered cell, not to whatever cell is current by then.
  menuRow_ = t;
  menuColumn_ = f;
  // Just under the cell, kept inside the window so every entry can be seen.
  QWidget* client = window_.client;
  // With a client 600 wide and a menu 150 wide, x may run from 0 to 450, so a cell at 500 puts the
  // menu at 450. The inner max keeps the upper bound from falling below 0 when the menu is wider
  // than the client, since std::clamp requires ordered bounds.
  int x = std::clamp(window_.ColumnLeft(f), 0, std::max(0, client->width() - menu->width()));
  int y = std::clamp(window_.RowBottom(t), 0, std::max(0, client->height() - menu->height()));
  menu->move(x, y);
  // The menu takes the focus before the song map is disabled, which would
  // pass it on along the tab order.
  window_.RememberFocusBeforeMenu();
  menu->show();
  menu->raise();
  menu->setFocus(Qt::MouseFocusReason);
  grid->setEnabled(false);
  // Cleared only after the list has the focus, so a row change brought about by showing or
  // focusing it is not taken as a choice either.
  fillingMenu_ = false;
}

void SongMapEditor::ChooseCellMenuEntry(int entry) {
  if (!IsCellMenuOpen() || entry < 0 || entry >= window_.CellMenu().Count()) return;
  const int t = menuRow_, f = menuColumn_;
  if (!core::IsMapCell(t, f)) return;
  std::string path = core::PhraseEntryPath(settings_, window_.CellMenu().EntryText(entry));
  if (song_.CellPath[t][f] == path) return;
  core::EditScope edit(history_, song_);
  // The cell keeps the category it was placed under.
  SetCell(t, f, CellContent{path, song_.CellCategory[t][f], window_.CellMenu().EntryData(entry)});
  MarkFrame(f);
  edit.Commit();
  UpdateEditMenu();  // Undo is at hand at once, also by its key
}

void SongMapEditor::CloseCellMenu() {
  if (!IsCellMenuOpen()) return;
  // The grid is enabled first because a disabled widget cannot take the focus that the next call
  // may hand back to it.
  window_.grdSongMap->setEnabled(true);
  window_.HideMenuReturningFocus(window_.lstGrid);
}

// --- dragging over and dropping on the grid ---

void SongMapEditor::GridDragOver(const DragSource& source, QPoint pos, int state) {
  int f = window_.ColumnAtX(pos.x());
  int t = window_.RowAtY(pos.y());
  if (core::IsMapCell(t, f)) {
    window_.SetCurrentCell(t, f);
    // A palette drag carries its category as the source index; a cell drag has it in the saved
    // drag source. Either way the track under the pointer decides between the phrase's icon and
    // the prohibit sign.
    if (source.tag == kTagInst) {
      Drag().setDragIcon(core::TrackAccepts(source.index, t) ? paletteIcon_ : window_.imgProhibit);
    } else if (source.tag == kTagSongMap) {
      Drag().setDragIcon(core::TrackAccepts(state_.DragSource.category, t) ? window_.imgIconBuf
                                                                            : window_.imgProhibit);
    } else {
      // Returning here skips the hint as well.
      return;  // the eraser and the shaker show no sign
    }
  }
  window_.ShowInfo(texts_.HintSongMap);
  // The last cell crossed may have left the prohibit sign on the drag, so the source's own icon is
  // put back on leaving the grid.
  if (state == quavlet::ui::kDragLeave) {
    if (source.tag == kTagInst) Drag().setDragIcon(paletteIcon_);
    else if (source.tag == kTagSongMap) Drag().setDragIcon(window_.imgIconBuf);
  }
}

void SongMapEditor::GridDrop(const DragSource& source, QPoint pos) {
  // The target is the cell under the point of the drop, which the drag over
  // it has made the current cell; the scroll bars and the frame lie over
  // the cells' coordinates but are not cells.
  Grid* grid = window_.grdSongMap;
  if (!grid->viewport()->geometry().contains(pos)) return;
  const int t = window_.RowAtY(pos.y()), f = window_.ColumnAtX(pos.x());
  if (!core::IsMapCell(t, f)) return;
  window_.SetCurrentCell(t, f);
  core::EditScope edit(history_, song_);
  if (source.tag == kTagEraser) {
    if (song_.IsEmpty(t, f)) return;
    state_.CellClip = Cell(t, f);
    ClearCell(t, f);
    MarkFrame(f);
  } else if (source.tag == kTagInst) {
    if (!PlacePalettePhrase(t, f, source.index)) return;
  } else if (source.tag == kTagSongMap) {
    const DraggedCell d = state_.DragSource;
    if (d.path.empty() || !core::TrackAccepts(d.category, t)) return;
    if (d.move && core::IsMapCell(d.row, d.column)) ClearCell(d.row, d.column);
    SetCell(t, f, CellContent{d.path, d.category, d.icon, d.missing});
    window_.SetCurrentCell(t, f);
    if (t != d.row || f != d.column) {
      MarkFrame(f);
      if (d.move) MarkFrame(d.column);
    }
  } else if (source.tag == kTagRandomizer) {
    MakeRandomFrameAt(t, f);
  } else {
    return;
  }
  edit.Commit();
  UpdateEditMenu();
}

bool SongMapEditor::PlacePalettePhrase(int t, int f, int k) {
  if (k < 0 || k >= core::CategoryCount || !core::TrackAccepts(k, t)) return false;
  const std::string& path = library_.SelectedPhrase[k];
  if (path.empty() || song_.CellPath[t][f] == path) return false;
  SetCell(t, f, CellContent{path, k, window_.InstIcon(k)});
  MarkFrame(f);
  return true;
}

void SongMapEditor::MakeRandomFrameAt(int t, int f) {
  core::MakeRandomFrame(song_, window_, window_, settings_, random_, f, t);
  MarkFrame(f);
}

void SongMapEditor::EraserDrop(const DragSource& source, bool onPanel) {
  if (source.tag != kTagSongMap) return;
  const DraggedCell& d = state_.DragSource;
  if (!core::IsMapCell(d.row, d.column) || song_.IsEmpty(d.row, d.column)) return;
  core::EditScope edit(history_, song_);
  window_.SetCurrentCell(d.row, d.column);
  state_.CellClip = Cell(d.row, d.column);
  ClearCell(d.row, d.column);
  MarkFrame(d.column);
  if (onPanel) window_.ShowInfo(texts_.HintErased);
  edit.Commit();
  UpdateEditMenu();
}

// --- drag sources outside the grid ---

void SongMapEditor::StartPaletteDrag(int category, QPoint globalPos) {
  if (library_.SelectedPhrase[category].empty()) return;
  // An open phrase menu has disabled the grid, and a disabled widget cannot take the focus. Once
  // the grid has it, the menu's FocusOut closes the menu.
  window_.grdSongMap->setEnabled(true);
  window_.grdSongMap->setFocus(Qt::MouseFocusReason);
  // Kept in a member so that GridDragOver can return to it after showing the prohibit sign.
  paletteIcon_ = LoadPicture(window_.InstPicture(category), kDragIconSize);
  Drag().begin(window_.imgInst[category], kTagInst, category, paletteIcon_, globalPos);
}

void SongMapEditor::StartEraserDrag(QPoint globalPos) {
  window_.grdSongMap->setEnabled(true);
  window_.grdSongMap->setFocus(Qt::MouseFocusReason);
  Drag().begin(window_.imgEraser, kTagEraser, -1, window_.imgEraserDrag, globalPos);
}

void SongMapEditor::StartShakerDrag(QPoint globalPos) {
  Drag().begin(window_.imgRandom, kTagRandomizer, -1, LoadPicture("shaker", kDragIconSize), globalPos);
}

void SongMapEditor::ShakeWholeSong() {
  {
    core::EditScope edit(history_, song_);
    core::ShakeSong(song_, window_, window_, random_);
  }
  range_.MixValid = 0;
  song_.MapChanged = 1;
  UpdateEditMenu();
}

// --- the keyboard's edits ---

bool SongMapEditor::PutPalettePhrase(int category) {
  CloseCellMenu();
  const int t = window_.CurrentRow(), f = window_.CurrentColumn();
  if (!core::IsMapCell(t, f)) return false;
  if (category < 0 || category >= core::CategoryCount || !core::TrackAccepts(category, t) ||
      library_.SelectedPhrase[category].empty())
    return false;
  core::EditScope edit(history_, song_);
  PlacePalettePhrase(t, f, category);  // the phrase the cell holds already changes nothing
  edit.Commit();
  UpdateEditMenu();
  return true;
}

void SongMapEditor::DeleteCurrentCell() {
  CloseCellMenu();
  const int t = window_.CurrentRow(), f = window_.CurrentColumn();
  if (!core::IsMapCell(t, f) || song_.IsEmpty(t, f)) return;
  core::EditScope edit(history_, song_);
  ClearCell(t, f);
  MarkFrame(f);
  edit.Commit();
  window_.ShowInfo(texts_.HintDeleted);
  UpdateEditMenu();
}

void SongMapEditor::RandomFrameAtCurrentCell() {
  CloseCellMenu();
  const int t = window_.CurrentRow(), f = window_.CurrentColumn();
  if (!core::IsMapCell(t, f)) return;
  core::EditScope edit(history_, song_);
  MakeRandomFrameAt(t, f);
  edit.Commit();
  window_.ShowInfo(core::WithName(texts_.HintRandomFrame, std::to_string(f)));
  UpdateEditMenu();
}

// --- undo and redo ---

void SongMapEditor::Undo() {
  // Closed before the song changes, so the menu cannot stay open with an entry selected that its
  // cell no longer holds.
  CloseCellMenu();
  if (!history_.Undo(song_, window_, range_)) return;
  window_.ShowInfo(texts_.HintUndone);
  UpdateEditMenu();
}

void SongMapEditor::Redo() {
  CloseCellMenu();
  if (!history_.Redo(song_, window_, range_)) return;
  window_.ShowInfo(texts_.HintRedone);
  UpdateEditMenu();
}

// The title editor's text is the title as typed; each time the editor
// closes, what it changed is one step.
void SongMapEditor::TitleEditorShown() { titleEdit_ = history_.Begin(song_); }

void SongMapEditor::TitleEditorHidden() {
  history_.Commit(titleEdit_, song_);
  UpdateEditMenu();
}

// Returning true swallows the event. The icon presses return false or fall through to the base
// class, so the widgets still receive them.
bool SongMapEditor::eventFilter(QObject* o, QEvent* e) {
  QListWidget* menu = window_.lstGrid;
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(e);
      QPoint global = me->globalPosition().toPoint();
      for (int k = 0; k < core::CategoryCount; ++k) {
        if (o == window_.imgInst[k]) {
          StartPaletteDrag(k, global);
          return false;
        }
      }
      if (o == window_.imgEraser) {
        StartEraserDrag(global);
      } else if (o == window_.imgRandom) {
        StartShakerDrag(global);
      } else if (o == menu->viewport() && me->button() == Qt::RightButton) {
        CloseCellMenu();
        // Swallowed so that the list does not also take the right press as a selection.
        return true;
      }
      break;
    }
    case QEvent::MouseButtonDblClick:
      // The first press of a double click arrives as an ordinary press, so StartShakerDrag has
      // already run by now.
      if (o == window_.imgRandom) ShakeWholeSong();
      break;
    case QEvent::KeyPress: {
      int key = static_cast<QKeyEvent*>(e)->key();
      // Escape closes the menu just as Enter does and takes nothing back, because each choice was
      // applied when it was made.
      if (o == menu && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        CloseCellMenu();
        return true;
      }
      break;
    }
    case QEvent::FocusOut:
      if (o == menu) CloseCellMenu();
      break;
    default:
      break;
  }
  return QObject::eventFilter(o, e);
}

// --- the Edit menu ---

void SongMapEditor::UpdateEditMenu() {
  const int t = window_.CurrentRow(), f = window_.CurrentColumn();
  auto& items = window_.mnuEditItem;
  const bool cell = core::IsMapCell(t, f);
  const bool filled = cell && !song_.IsEmpty(t, f);
  items[kCut]->setEnabled(filled);
  items[kCopy]->setEnabled(filled);
  items[kPaste]->setEnabled(cell && !state_.CellClip.path.empty() && core::TrackAccepts(state_.CellClip.category, t));
  for (int i : {kCutFrame, kCopyFrame, kPasteFrame, kInsertFrame})
    window_.SetCaption("mnuEditItem", i, core::FrameItemCaption(texts_, i, f));
  bool lastFrameUsed = false;
  for (int r = 1; r < core::MapRows; ++r) lastFrameUsed = lastFrameUsed || !song_.IsEmpty(r, core::LastFrame);
  items[kInsertFrame]->setEnabled(!lastFrameUsed);
  window_.mnuEditRandomFrame->setEnabled(cell);
  bool anyPhrase = false;
  for (int r = 1; r < core::MapRows; ++r)
    for (int c = 1; c < core::MapColumns; ++c) anyPhrase = anyPhrase || !song_.IsEmpty(r, c);
  window_.mnuEditShakeSong->setEnabled(anyPhrase);
  window_.mnuEditUndo->setEnabled(history_.CanUndo());
  window_.mnuEditRedo->setEnabled(history_.CanRedo());
}

void SongMapEditor::EditCommand(int index) {
  CloseCellMenu();
  const int t = window_.CurrentRow(), f = window_.CurrentColumn();
  if (!core::IsMapCell(t, f)) return;
  core::EditScope edit(history_, song_);
  switch (index) {
    case kCut:
      if (song_.IsEmpty(t, f)) break;
      state_.CellClip = Cell(t, f);
      ClearCell(t, f);
      MarkFrame(f);
      break;
    case kCopy:
      if (song_.IsEmpty(t, f)) break;
      state_.CellClip = Cell(t, f);
      break;
    case kPaste:
      if (state_.CellClip.path.empty() || !core::TrackAccepts(state_.CellClip.category, t)) break;
      SetCell(t, f, state_.CellClip);
      MarkFrame(f);
      break;
    case kCutFrame:
      for (int r = 1; r < core::MapRows; ++r) {
        state_.FrameClip[r] = Cell(r, f);
        ClearCell(r, f);
      }
      core::DeleteFrame(song_, window_, window_, f);
      MarkFramesFrom(f);
      break;
    case kCopyFrame:
      for (int r = 1; r < core::MapRows; ++r) state_.FrameClip[r] = Cell(r, f);
      break;
    case kPasteFrame:
      for (int r = 1; r < core::MapRows; ++r) SetCell(r, f, state_.FrameClip[r]);
      MarkFrame(f);
      break;
    case kInsertFrame:
      if (core::InsertFrame(song_, window_, window_, f) < 0) break;
      for (int r = 1; r < core::MapRows; ++r) SetCell(r, f, state_.FrameClip[r]);
      MarkFramesFrom(f);
      break;
    default:
      return;
  }
  window_.SetCurrentCell(t, f);
  edit.Commit();
  UpdateEditMenu();
}

}  // namespace composer::ui
