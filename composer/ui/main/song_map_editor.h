// Editing the song map with the mouse and the Edit menu: phrases dragged
// from the palette or from other cells, the eraser dragged onto a cell (or a
// cell onto the eraser), the random shaker dropped on a frame or
// double-clicked for the whole song, the cell phrase menu on the right
// button, and cut, copy and paste of cells and frames.
//
// The editor connects to the main window's controls and signals and
// registers its drag targets with the window's drag manager; the window
// itself stays a view. Every change of a cell marks its frame changed
// against the last merged range, so the next Play merges again only when it
// must.
#pragma once

#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <array>
#include <string>

#include "composer/core/common/texts.h"
#include "composer/core/editing/edit_history.h"
#include "composer/core/editing/random_shaker.h"
#include "composer/core/phrases/phrase_library.h"
#include "composer/core/settings/settings.h"
#include "composer/core/song/merged_range.h"
#include "composer/core/song/song_model.h"
#include "composer/ui/common/drag_manager.h"

namespace composer::ui {

class FrmMain;

// What a clipboard holds of one cell; an empty path holds nothing.
struct CellContent {
  std::string path;
  int category = 0;
  int icon = 0;  // its icon key (an instrument number)
  bool missing = false;  // the phrase file was missing when the document was read
};

// The cell being dragged: where it came from and whether the drag moves it
// (or copies it, with Ctrl held when the drag started).
struct DraggedCell {
  std::string path;
  int category = 0;
  int icon = 0;
  int row = 0;
  int column = 0;
  bool move = true;
  bool missing = false;
};

// The editing state that outlives documents: both clipboards survive New
// and Open. DownPoint is the grid point (grid coordinates) of the last
// mouse-button press on the song map; the song map's double click plays
// what lies under it.
struct SongMapEditState {
  CellContent CellClip;
  std::array<CellContent, core::MapRows> FrameClip;  // tracks 1-6
  DraggedCell DragSource;
  QPoint DownPoint;
};

class SongMapEditor : public QObject {
  Q_OBJECT
 public:
  SongMapEditor(FrmMain& window, core::Song& song, core::PhraseLibrary& library, const core::Settings& settings,
                const core::Texts& texts, core::MergedRange& range, SongMapEditState& state,
                core::EditHistory& history, core::RandomSource& random = core::ProgramRandom());
  ~SongMapEditor() override;

  // The Edit items' states and frame captions for the current cell.
  void UpdateEditMenu();
  // An Edit item by its index (0 cut, 1 copy, 2 paste, 4 cut frame, 5 copy
  // frame, 6 paste to frame, 7 insert to frame).
  void EditCommand(int index);
  // Takes the last edit back, or does the last undone one again.
  void Undo();
  void Redo();

  bool IsCellMenuOpen() const;
  void CloseCellMenu();
  // Opens the phrase menu of a filled cell, just under it.
  void OpenCellMenu(int row, int column);

  // The keyboard's edits of the current cell and frame, each one step of
  // the history.
  // Puts the selected phrase of `category` into the current cell, as its
  // icon dropped there would; false when the track does not take it or
  // the category has no phrase.
  bool PutPalettePhrase(int category);
  // Empties the current cell; unlike the eraser, the cell clipboard keeps
  // what it held.
  void DeleteCurrentCell();
  // A random frame at the current frame, as the shaker dropped there.
  void RandomFrameAtCurrentCell();
  // The random shaker double-clicked: phrases exchanged over the song.
  void ShakeWholeSong();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void GridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint viewportPos);
  void ChooseCellMenuEntry(int entry);
  void GridDragOver(const quavlet::ui::DragSource& source, QPoint pos, int state);
  // `pos` in the grid's coordinates: a drop that ends over no cell of the
  // map (a heading, the corner, the scroll bars) changes nothing.
  void GridDrop(const quavlet::ui::DragSource& source, QPoint pos);
  void EraserDrop(const quavlet::ui::DragSource& source, bool onPanel);
  void StartPaletteDrag(int category, QPoint globalPos);
  void StartEraserDrag(QPoint globalPos);
  void StartShakerDrag(QPoint globalPos);
  // What a palette icon or the shaker dropped on cell (t, f) does; the
  // caller holds the edit open.
  bool PlacePalettePhrase(int t, int f, int category);
  void MakeRandomFrameAt(int t, int f);
  void TitleEditorShown();
  void TitleEditorHidden();

  CellContent Cell(int row, int column) const;
  // Puts content into a cell (an empty path clears it) with its display name.
  void SetCell(int row, int column, const CellContent& content);
  void ClearCell(int row, int column);
  void MarkFrame(int frame);
  void MarkFramesFrom(int frame);
  quavlet::ui::DragManager& Drag() const;

  FrmMain& window_;
  core::Song& song_;
  core::PhraseLibrary& library_;
  const core::Settings& settings_;
  const core::Texts& texts_;
  core::MergedRange& range_;
  SongMapEditState& state_;
  core::EditHistory& history_;
  // The song as the title editor opened on it.
  core::EditHistory::Pending titleEdit_;
  // The random shaker's generator.
  core::RandomSource& random_;
  // The palette icon's own picture while it is dragged.
  QPixmap paletteIcon_;
  // The cell the phrase menu was opened for.
  int menuRow_ = 0;
  int menuColumn_ = 0;
  // Set while the cell phrase menu is being filled, so that its entries
  // are not taken as the user's choice.
  bool fillingMenu_ = false;
};

}  // namespace composer::ui
