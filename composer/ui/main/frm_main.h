// The composer's document window: the phrase palette across the top, the
// song map with its play-position pointer, the random shaker, the tempo
// panel, the rewind and play/stop buttons and the message bar. Controls
// are placed in twips as laid out for a 96 dpi screen and converted once
// through the window's pixel size.
//
// The window is the core's view of the song map, the message bar, the menu
// captions, the tempo slider, the mouse pointer, the window placement and
// the message boxes.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <array>
#include <optional>
#include <functional>
#include <memory>
#include <string>

#include "composer/core/common/texts.h"
#include "composer/core/phrases/phrase_library.h"
#include "composer/core/settings/settings.h"
#include "composer/core/song/song_model.h"
#include "composer/core/views.h"
#include "composer/ui/common/drag_manager.h"
#include "composer/ui/common/grid.h"
#include "composer/ui/common/h_scroll_bar.h"
#include "composer/ui/common/three_d_button.h"
#include "composer/ui/common/three_d_panel.h"
#include "composer/ui/common/twips.h"

namespace composer::ui {

using quavlet::ui::Grid;
using quavlet::ui::ThreeDButton;
using quavlet::ui::ThreeDPanel;

// A list box seen as a phrase menu: sorted entries with an instrument
// number each. Selecting an entry runs the list's click handling.
class ListPhraseMenu : public core::PhraseMenuView {
 public:
  ListPhraseMenu(QListWidget* list, std::function<void(int)> onSelect) : list_(list), onSelect_(std::move(onSelect)) {}
  void Clear() override;
  void AddEntry(const std::string& text, int itemData) override;
  int Count() const override;
  std::string EntryText(int index) const override;
  int EntryData(int index) const override;
  void SelectEntry(int index) override;

 private:
  QListWidget* list_;
  std::function<void(int)> onSelect_;
};

class FrmMain;

// Brings the main window's command states up to date when one of its
// command keys is pressed in any of its widgets (installed on the
// application, owned by the window).
class CommandKeyWatcher : public QObject {
 public:
  explicit CommandKeyWatcher(FrmMain& window);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FrmMain& window_;
};

class FrmMain : public QMainWindow,
                public core::SongMapView,
                public core::MessageBar,
                public core::CaptionSink,
                public core::WindowPlacementView,
                public core::TempoSliderView,
                public core::PointerView,
                public core::MessagePrompter,
                public core::PaletteView {
  Q_OBJECT
 public:
  FrmMain(core::Texts& texts, core::Song& song, core::PhraseLibrary& library, const core::Settings& settings,
          QWidget* parent = nullptr);
  ~FrmMain() override;

  // The core's views, all of them this window.
  core::Views CoreViews();

  // --- controls, named as the layout names them ---
  QWidget* client = nullptr;
  std::array<ThreeDPanel*, 8> sspPhrase{};
  std::array<ThreeDPanel*, 8> sspInst{};
  std::array<QLabel*, 8> imgInst{};
  std::array<QLabel*, 8> lblPhrase{};
  std::array<QListWidget*, 8> lstPhrase{};
  ThreeDPanel* sspEraser = nullptr;
  QLabel* imgEraser = nullptr;
  ThreeDPanel* sspGrid = nullptr;
  QLabel* imgPointer = nullptr;
  Grid* grdSongMap = nullptr;
  QListWidget* lstGrid = nullptr;
  ThreeDPanel* sspRandom = nullptr;
  QLabel* imgRandom = nullptr;
  ThreeDPanel* sspTempo = nullptr;
  QLabel* imgTempo = nullptr;
  QScrollBar* hsbTempo = nullptr;
  ThreeDButton* sscRewind = nullptr;
  ThreeDButton* sscPlayStop = nullptr;
  ThreeDPanel* sspInfo = nullptr;
  QLabel* lblInfo = nullptr;
  QLineEdit* txtSongTitle = nullptr;
  QTimer* tmrTempo = nullptr;

  // Hidden picture holders.
  QPixmap imgPlay, imgPlay0, imgStop, imgPointerV, imgPointerA, imgPointerD, imgPointerE, imgRed,
      imgBlack, imgProhibit, imgEraserDrag;
  QPixmap imgIconBuf, imgCutBuffer, imgIconBuf2, imgIconBuf3;
  std::array<QPixmap, 7> imgCutBuf;  // 1-6 used

  // Menus. Item arrays hold separators too, at their indexes.
  QMenu* mnuFile = nullptr;
  std::array<QAction*, 9> mnuFileItem{};
  // Save Audio, after Save SMF; not one of the item indexes.
  QAction* mnuFileSaveAudio = nullptr;
  QMenu* mnuEdit = nullptr;
  std::array<QAction*, 8> mnuEditItem{};
  // Undo and Redo, after the items and a separator.
  QAction* mnuEditUndo = nullptr;
  QAction* mnuEditRedo = nullptr;
  // Random Frame (Ctrl+R) and Shake Song (Ctrl+Shift+R), after a separator
  // below Undo and Redo.
  QAction* mnuEditRandomFrame = nullptr;
  QAction* mnuEditShakeSong = nullptr;
  QMenu* mnuVisual = nullptr;
  std::array<QAction*, 3> mnuVisualItem{};
  QAction* mnuSetting = nullptr;
  QMenu* mnuHelp = nullptr;
  std::array<QAction*, 5> mnuHelpItem{};

  // --- window state ---
  std::string NowPlayingText;
  int SavedTempo = 120;
  // Negative while a palette phrase plays (see the playback control).
  int PlayTarget = 0;

  // Grid metrics, in pixels of the grid and of sspGrid.
  int PointerLeftLimit = 0;
  int PointerRightLimit = 0;
  int PointerPosition = 0;

  // Sizes icons, lists and grid cells from the fonts: scale 1 shows icons
  // with phrase names, scale 0 icons only.
  void SetGridSize(int scale);
  // The song-map column (row) under a point of the grid; 0 for the heading
  // and beyond the last one.
  int ColumnAtX(int x) const;
  int RowAtY(int y) const;
  // Window x of a column's left edge, window y of a row's bottom edge.
  int ColumnLeft(int column) const;
  int RowBottom(int row) const;

  // The message bar's text, as set (with "&&" for "&").
  std::string InfoText() const;
  // "Phrase Menu:Select a Phrase (DataPath)", the path cut from the left
  // to what the message bar can show.
  std::string PhraseMenuHint() const;
  // Moves the play-position pointer to x in sspGrid (its middle at x + 7).
  void MovePointer(int x);
  // Phrase menus and the palette.
  bool IsPhraseMenuOpen(int category) const;
  void OpenOrClosePhraseMenu(int category);
  void SelectPhraseMenuEntry(int category, int row);
  void ClosePhraseMenu(int category);
  // The palette icons take the keyboard focus one at a time: Tab reaches
  // the icon of `category`, which FocusPaletteIcon also focuses.
  void SetPaletteTabStop(int category);
  void FocusPaletteIcon(int category);
  // The category whose icon has the focus, or -1.
  int FocusedPaletteIcon() const;
  // The picture of a category's palette icon (the selected phrase's
  // instrument icon, "none" without one, empty before the loader ran).
  core::Picture InstPicture(int category) const;
  // The key of that icon: the selected phrase's instrument number.
  int InstIcon(int category) const;
  // The phrase menus (the palette's and the song map's cell menu) hand the
  // keyboard focus back where it was before one opened: remember it just
  // before a menu takes it, and hide a menu through HideMenuReturningFocus.
  void RememberFocusBeforeMenu();
  void HideMenuReturningFocus(QListWidget* menu);
  // Title editor.
  void ToggleTitleEditor();
  void CloseTitleEditor();

  // core::SongMapView
  int CurrentRow() const override;
  int CurrentColumn() const override;
  void SetCurrentCell(int row, int column) override;
  void SetCellText(int row, int column, const std::string& text) override;
  void SetCellPicture(int row, int column, const core::Picture& picture) override;
  // What a cell of the grid shows: its text and the name of its picture.
  std::string CellText(int row, int column) const;
  core::Picture CellPicture(int row, int column) const;
  void SetScrollPosition(int topRow, int leftColumn) override;
  // core::MessageBar
  void ShowInfo(const std::string& text) override;
  // core::CaptionSink
  void SetCaption(std::string_view control, int index, const std::string& text) override;
  // core::WindowPlacementView
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  int FrameHeight() const override;
  core::PixelRect Placement() const override;
  void SetPlacement(const core::PixelRect& rect) override;
  bool IsMinimized() const override;
  bool IsMaximized() const override;
  // core::TempoSliderView
  int Tempo() const override;
  void SetTempo(int tempo) override;
  // core::PointerView
  void SetPointer(int shape) override;
  // core::MessagePrompter
  int ShowMessage(const std::string& text, int style, const std::string& title) override;
  // core::PaletteView
  core::PhraseMenuView& PhraseMenu(int category) override;
  void ShowNoPhrase(int category) override;
  // The song map's cell menu as a phrase menu.
  core::PhraseMenuView& CellMenu() { return *cellMenu_; }

  quavlet::ui::DragManager* dragManager() const { return drag_; }
  const quavlet::ui::Twips& twips() const { return twips_; }

 signals:
  // Commands the window does not carry out itself.
  void fileCommand(int index);
  void editCommand(int index);
  void editMenuOpening();
  // A key of one of the window's commands was pressed: the commands' states
  // are to be brought up to date before the key is matched against them,
  // so a key acts whenever its menu item would.
  void commandStatesNeeded();
  void saveAudioCommand();
  void undoCommand();
  void redoCommand();
  void randomFrameCommand();
  void shakeSongCommand();
  // The title editor opened or closed.
  void titleEditorShown();
  void titleEditorHidden();
  void viewCommand(int index);
  void settingsCommand();
  void helpCommand(int index);
  void tempoChanged(int value);
  void playStopClicked();
  void rewindClicked();

 public:
  // Whether `key` is the shortcut of one of the window's commands.
  bool IsCommandKey(const QKeyEvent& key) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void CreateMenus();
  void LoadPictures();
  void ApplyFonts();
  void ResizeControls();
  void UpdatePointerLimits();
  void ShowHoverMessage(QObject* control, QPoint pos);
  void ShowSongMapHint(QPoint gridPos);
  // The hint of a palette icon, for the mouse over it or for its focus.
  void ShowPaletteIconHint(int category, bool focused);
  void MenuOpening(QMenu* menu);
  bool IsAnyPhraseMenu(const QWidget* w) const;
  QRect TwipsRect(double l, double t, double w, double h) const;
  int HeaderRowHeight() const;
  int HeaderColumnWidth() const;
  // The picture name shown in each song-map cell (the grid keeps pixmaps).
  std::array<std::array<core::Picture, core::MapColumns>, core::MapRows> cellPicture_;
  std::array<core::Picture, core::CategoryCount> instPicture_;
  std::array<int, core::CategoryCount> instIcon_{};

  core::Texts& texts_;
  core::Song& song_;
  core::PhraseLibrary& library_;
  const core::Settings& settings_;
  std::array<std::unique_ptr<ListPhraseMenu>, core::CategoryCount> phraseMenus_;
  std::unique_ptr<ListPhraseMenu> cellMenu_;
  quavlet::ui::Twips twips_;
  quavlet::ui::DragManager* drag_ = nullptr;
  std::string info_;
  // Where the keyboard focus was before the open phrase menu took it.
  QPointer<QWidget> focusBeforeMenu_;
  bool japanese_ = false;
  // The window still has its design size (no placement was applied).
  bool designSize_ = true;
  // Sizes the window so that its outer size, frame included, is the
  // placement's (the frame as far as it is known yet).
  void ApplyPlacement(const core::PixelRect& rect);
  // A placement set before the window manager framed the window: applied
  // again once the window shows in its frame, so the frame is not added to
  // the stored outer size.
  std::optional<core::PixelRect> pendingPlacement_;
};

}  // namespace composer::ui
