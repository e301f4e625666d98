#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <random>
#include <set>

#include "composer/core/common/error_reporter.h"
#include "composer/core/common/paths.h"
#include "composer/core/common/texts.h"
#include "composer/core/editing/random_shaker.h"
#include "composer/core/song/instruments.h"
#include "composer/core/testing/scripted_random.h"
#include "composer/ui/main/frm_main.h"
#include "composer/ui/main/song_map_editor.h"
#include "data/pictures/pictures.h"
#include "platform/fs/fs.h"
#include "platform/widgets/classic_look.h"

using composer::ui::CellContent;
using composer::ui::FrmMain;
using composer::ui::Grid;
using composer::ui::SongMapEditor;
using composer::ui::SongMapEditState;
namespace core = composer::core;

namespace {

// Writes the lowest n bytes of v, highest byte first, the order MIDI files use. Be(480, 2) gives
// the bytes 01 E0.
std::string Be(uint32_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// A one-track Standard MIDI File whose first program change is `program` on
// `channel`.
std::string PhraseFile(int channel, int program) {
  // The lengths passed to std::string here and below are needed: the literals contain zero bytes,
  // and without a length the string would end at the first of them.
  std::string ev = std::string("\x00\xFF\x51\x03", 4) + Be(500000, 3);
  // The channel sits in the low four bits of the status byte, so channel 9 gives 0xC9.
  ev += std::string(1, '\x00') + static_cast<char>(0xC0 | channel) + static_cast<char>(program);
  ev += std::string("\x00\x90\x3C\x64\x60\x80\x3C\x00\x00\xFF\x2F\x00", 12);
  // The track's length is taken from the events built above: 4 + 3 + 3 + 12 = 22 bytes. An event
  // added to ev is counted by itself.
  return "MThd" + Be(6, 4) + Be(0, 2) + Be(1, 2) + Be(480, 2) + "MTrk" + Be(static_cast<uint32_t>(ev.size()), 4) + ev;
}

// The phrase database of the tests: two drum, two bass and two guitar
// phrases and one keys phrase; the other categories are empty.
struct PhraseSpec {
  const char* name;
  int channel;
  int program;
};
// The order here is not the palette's: there gtclean is entry 0 and gtfunky entry 1, and tests
// pick phrases by these numbers. They also rely on two entries for drums, bass and guitar, on no
// synth phrase at all, and on program 27 for the icon of gtfunky.
constexpr PhraseSpec kPhrases[] = {
    {"drrock1.mid", 9, 0},   {"drbrush.mid", 9, 40}, {"bsfinger.mid", 1, 33}, {"bspick.mid", 1, 34},
    {"gtfunky.mid", 0, 27}, {"gtclean.mid", 0, 26}, {"pnbright.mid", 0, 1},
};

// A shown main window over a small phrase database, with the song map
// editor connected. Unless it keeps its design size, the window is widened
// and the grid shows icons only, so that all forty frames are in view.
struct Fixture {
  // Declared first, so it is destroyed last: the phrase files stay on disk as long as the window
  // and the editor exist.
  QTemporaryDir dir;
  core::Texts texts;
  core::Song song;
  core::PhraseLibrary library;
  core::Settings settings;
  core::MergedRange range;
  SongMapEditState state;
  core::EditHistory history;
  FrmMain window;
  SongMapEditor editor;

  // The random source can be replaced by a scripted one, for tests that must know what the shaker
  // draws. It is taken by reference, so the caller has to declare it before the fixture.
  explicit Fixture(bool japanese = false, bool designSize = false, core::RandomSource& random = core::ProgramRandom())
      : window(texts, song, library, settings), editor(window, song, library, settings, texts, range, state, history, random) {
    if (japanese) core::LoadJapaneseTexts(texts, window, window);
    else core::LoadEnglishTexts(texts, window, window);
    // The order is fixed from here: the data path must be set before the files are written into
    // it, and the files must be there before SetPhrase fills the palette from that folder.
    settings.DataPath = dir.path().toStdString();
    for (const PhraseSpec& p : kPhrases)
      platform::fs::WriteFile(core::JoinPath(settings.DataPath, p.name), PhraseFile(p.channel, p.program));
    core::ErrorReporter reporter(texts, window);
    core::SetPhrase(library, settings, texts, window, reporter, window, core::NullPlayDevice());
    window.SetGridSize(designSize ? 1 : 0);
    window.show();
    if (!designSize) {
      window.resize(960, window.height());
      // Lets the event loop run once so that the new size reaches the grid before a test asks for
      // cell positions.
      QTest::qWait(1);
    }
    // Shortcuts and keyboard focus need an active window; tests that use them also wait for it to
    // become active.
    window.activateWindow();
  }

  Grid* grid() { return window.grdSongMap; }
  QWidget* viewport() { return window.grdSongMap->viewport(); }
  // In the viewport's coordinates, which is also where the mouse events of these helpers are sent.
  QPoint CellCentre(int row, int column) { return grid()->cellRect(row, column).center(); }
  QPixmap DragIcon() { return window.dragManager()->dragIcon(); }
  // Two pixmaps have the same cache key only when they share the same contents, so this asks for
  // that very picture and not for one that looks alike.
  bool IconIsNoEntry() { return DragIcon().cacheKey() == window.imgProhibit.cacheKey(); }

  // Presses on `source` at `at`, moves over the cell, and releases there
  // unless `check` (run mid-drag) says to cancel first.
  void DragOntoCell(QWidget* source, QPoint at, int row, int column, Qt::KeyboardModifiers mods = {},
                    const std::function<void()>& midDrag = nullptr) {
    // midDrag runs after the last move and before the release, the only time when the drag icon
    // and the hover message can be seen. The modifiers go with the press and the release, not with
    // the moves.
    QTest::mousePress(source, Qt::LeftButton, mods, at);
    QTest::mouseMove(viewport(), CellCentre(row, column) + QPoint(1, 0));
    QTest::mouseMove(viewport(), CellCentre(row, column));
    if (midDrag) midDrag();
    QTest::mouseRelease(viewport(), Qt::LeftButton, mods, CellCentre(row, column));
  }
  // Besides filling the cell, a drop leaves it as the current cell and marks the song as changed.
  // Tests that trigger a menu item right after a drop count on the first; those that check
  // MapChanged reset it.
  void DropPhrase(int category, int row, int column, const std::function<void()>& midDrag = nullptr) {
    DragOntoCell(window.imgInst[category], QPoint(10, 10), row, column, {}, midDrag);
  }
  void DragCell(int fromRow, int fromColumn, int row, int column, Qt::KeyboardModifiers mods = {},
                const std::function<void()>& midDrag = nullptr) {
    DragOntoCell(viewport(), CellCentre(fromRow, fromColumn), row, column, mods, midDrag);
  }
  // Drags a cell onto another control and drops it there.
  void DragCellOnto(int row, int column, QWidget* target, QPoint at) {
    // The press is in the viewport's coordinates, the moves and the release in those of the target
    // widget.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, CellCentre(row, column));
    QTest::mouseMove(target, at + QPoint(1, 1));
    QTest::mouseMove(target, at);
    QTest::mouseRelease(target, Qt::LeftButton, {}, at);
  }
  std::string Selected(int category) const { return library.SelectedPhrase[category]; }
  // Raises only the menu's aboutToShow signal, which brings the items' captions and states up to
  // date without a popup that would have to be closed again.
  void OpenEditMenu() { QMetaObject::invokeMethod(window.mnuEdit, "aboutToShow"); }
  // What the song map shows and holds, for comparing before and after.
  std::vector<std::string> Map() const {
    // One string for each cell, joining path, category, icon and text, so that a difference
    // between what the song holds and what the grid shows is found as well. The title comes last.
    // CellMissing is not part of it.
    std::vector<std::string> cells;
    for (int r = 1; r < core::MapRows; ++r)
      for (int c = 1; c < core::MapColumns; ++c)
        cells.push_back(song.CellPath[r][c] + "|" + std::to_string(song.CellCategory[r][c]) + "|" +
                        window.CellPicture(r, c) + "|" + window.grdSongMap->text(r, c).toStdString());
    cells.push_back(song.SongTitle);
    return cells;
  }
};

}  // namespace

// Qt Test calls initTestCase once before the other slots, then runs those in the order declared.
// Each slot ending in _data supplies the rows for its namesake.
class SongMapEditorTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void paletteDropsOnlyOntoAcceptingTracks_data();
  void paletteDropsOnlyOntoAcceptingTracks();
  void droppingTheSamePhraseChangesNothing();
  void cellDragMovesCopiesAndRefuses();
  void eraserBothWaysFillsTheCellClipboard();
  void cellPhraseMenuChoosesAndCloses();
  void cellPhraseMenuOpensNothingWithoutPhrases();
  void cellPhraseMenuGivesTheFocusBack_data();
  void cellPhraseMenuGivesTheFocusBack();
  void editMenuStatesAndCaptions();
  void frameCutPasteAndInsert();
  void mergedRangeInvalidatedOnlyWhenReached_data();
  void mergedRangeInvalidatedOnlyWhenReached();
  void shakerDropBuildsARandomFrame();
  void mouseMovesReachTheControlUnderTheMouseAfterADrag_data();
  void mouseMovesReachTheControlUnderTheMouseAfterADrag();
  void shakerDoubleClickShakesTheSong();
  void dropsThatMissTheCellsChangeNothing_data();
  void dropsThatMissTheCellsChangeNothing();
  void missingPhraseMovesLikeAnyOther();
  void pressesKeepTheDownPoint();
  void screenshotOverARefusingTrack();
  void undoAndRedoItemsStatesShortcutsAndTexts();
  void aDropIsUndoneThroughTheMenu();
  void everyEditOfTheEditorIsOneStep();
  void aTitleEditIsOneStepEachTimeTheEditorCloses();
};

// The pictures must be registered before the first window is built, since tests compare icons
// taken from them.
void SongMapEditorTest::initTestCase() { InitQuavletPictures(); }

// Drums go only onto the drum track. Bass goes onto the bass track and the melodic tracks. Guitar
// and keys go onto melodic tracks alone.
void SongMapEditorTest::paletteDropsOnlyOntoAcceptingTracks_data() {
  QTest::addColumn<int>("category");
  QTest::addColumn<int>("row");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("drums on drums") << core::CatDrums << core::RowDrums << true;
  QTest::newRow("drums on track1") << core::CatDrums << core::RowTrack1 << false;
  QTest::newRow("drums on bass") << core::CatDrums << core::RowBass << false;
  QTest::newRow("bass on bass") << core::CatBass << core::RowBass << true;
  QTest::newRow("bass on track3") << core::CatBass << core::RowTrack3 << true;
  QTest::newRow("bass on drums") << core::CatBass << core::RowDrums << false;
  QTest::newRow("guitar on track4") << core::CatGuitar << core::RowTrack4 << true;
  QTest::newRow("guitar on bass") << core::CatGuitar << core::RowBass << false;
  QTest::newRow("keys on drums") << core::CatKeys << core::RowDrums << false;
}

void SongMapEditorTest::paletteDropsOnlyOntoAcceptingTracks() {
  QFETCH(int, category);
  QFETCH(int, row);
  QFETCH(bool, accepted);
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  QVERIFY(!f.Selected(category).empty());
  bool noEntry = false;
  QPixmap overIcon;
  // The icon is read during the drag, because it is gone after the release. A QCOMPARE that fails
  // inside a lambda leaves just the lambda: the test is marked as failed, but the drag still ends
  // with its release.
  f.DropPhrase(category, row, 7, [&] {
    noEntry = f.IconIsNoEntry();
    overIcon = f.DragIcon();
    QCOMPARE(f.window.InfoText(), std::string("Song Map:Drag && Drop from Phrases"));
  });
  QCOMPARE(noEntry, !accepted);
  if (accepted) QCOMPARE(overIcon.size(), QSize(32, 32));
  QVERIFY(!f.window.dragManager()->isDragging());
  // The cell under the mouse becomes the current one even when its track refuses the phrase.
  QCOMPARE(f.window.CurrentRow(), row);
  QCOMPARE(f.window.CurrentColumn(), 7);
  if (accepted) {
    QCOMPARE(f.song.CellPath[row][7], f.Selected(category));
    QCOMPARE(int(f.song.CellCategory[row][7]), category);
    QCOMPARE(f.grid()->text(row, 7).toStdString(), core::DisplayName(f.Selected(category)));
    // A filled cell takes over the icon of its palette entry, so map and palette show the same
    // picture.
    QCOMPARE(f.window.CellPicture(row, 7), f.window.InstPicture(category));
    QVERIFY(!f.grid()->picture(row, 7).isNull());
    QCOMPARE(f.song.MapChanged, 1);
  } else {
    QVERIFY(f.song.IsEmpty(row, 7));
    QVERIFY(f.grid()->text(row, 7).isEmpty());
    QCOMPARE(f.song.MapChanged, 0);
  }
}

void SongMapEditorTest::droppingTheSamePhraseChangesNothing() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  f.DropPhrase(core::CatGuitar, 2, 3);
  QCOMPARE(f.song.CellPath[2][3], f.Selected(core::CatGuitar));
  // Clears the marks of the first drop and sets a valid range over all forty frames, so that any
  // marking by the second drop would show.
  f.song.MapChanged = 0;
  f.range = core::MergedRange{1, 40, 1};
  f.DropPhrase(core::CatGuitar, 2, 3);
  QCOMPARE(f.song.MapChanged, 0);
  QCOMPARE(int(f.range.MixValid), 1);
  // A category without phrases has nothing to drag.
  QVERIFY(f.Selected(core::CatSynth).empty());
  // The press alone decides whether a drag starts. With no phrase selected in the category it must
  // not.
  QTest::mousePress(f.window.imgInst[core::CatSynth], Qt::LeftButton, {}, QPoint(10, 10));
  QVERIFY(!f.window.dragManager()->isDragging());
  QTest::mouseRelease(f.window.imgInst[core::CatSynth], Qt::LeftButton, {}, QPoint(10, 10));
  // Another phrase of the category does change the cell.
  f.window.SelectPhraseMenuEntry(core::CatGuitar, 1);
  f.DropPhrase(core::CatGuitar, 2, 3);
  QCOMPARE(f.song.CellPath[2][3], f.Selected(core::CatGuitar));
  QCOMPARE(f.song.MapChanged, 1);
  QCOMPARE(int(f.range.MixValid), 0);
}

void SongMapEditorTest::cellDragMovesCopiesAndRefuses() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  f.DropPhrase(core::CatGuitar, 1, 2);
  const std::string guitar = f.Selected(core::CatGuitar);
  // Kept before the move, since the source cell loses its picture.
  const core::Picture picture = f.window.CellPicture(1, 2);

  // Without Ctrl the phrase moves.
  f.DragCell(1, 2, 2, 5);
  QVERIFY(f.song.IsEmpty(1, 2));
  QVERIFY(f.grid()->text(1, 2).isEmpty());
  QVERIFY(f.window.CellPicture(1, 2).empty());
  QCOMPARE(f.song.CellPath[2][5], guitar);
  QCOMPARE(f.window.CellPicture(2, 5), picture);
  QCOMPARE(int(f.song.CellCategory[2][5]), core::CatGuitar);
  // The drag's source stays readable in the state after the drop, with the row it came from and
  // whether it was a move or a copy.
  QCOMPARE(f.state.DragSource.row, 1);
  QVERIFY(f.state.DragSource.move);
  QCOMPARE(f.window.CurrentRow(), 2);
  QCOMPARE(f.window.CurrentColumn(), 5);

  // With Ctrl it is copied.
  f.DragCell(2, 5, 3, 7, Qt::ControlModifier);
  QVERIFY(!f.state.DragSource.move);
  QCOMPARE(f.song.CellPath[2][5], guitar);
  QCOMPARE(f.song.CellPath[3][7], guitar);

  // Onto itself: nothing changes, nothing is marked.
  f.song.MapChanged = 0;
  f.DragCell(3, 7, 3, 7);
  QCOMPARE(f.song.CellPath[3][7], guitar);
  QCOMPARE(f.song.MapChanged, 0);

  // Over the bass track the drag shows the no-entry sign and the drop is
  // refused; leaving the grid restores the phrase's own icon.
  bool noEntry = false;
  // The phrase came from a melodic track and stays in its own cell: a refused move must not empty
  // the source.
  f.DragCell(3, 7, core::RowBass, 9, {}, [&] { noEntry = f.IconIsNoEntry(); });
  QVERIFY(noEntry);
  QCOMPARE(f.song.CellPath[3][7], guitar);
  QVERIFY(f.song.IsEmpty(core::RowBass, 9));
  QCOMPARE(f.song.MapChanged, 0);

  // Press, moves and release are sent one by one here, because the icon has to be checked twice:
  // over the refusing track and again outside the grid.
  QTest::mousePress(f.viewport(), Qt::LeftButton, {}, f.CellCentre(3, 7));
  QTest::mouseMove(f.viewport(), f.CellCentre(core::RowDrums, 7));
  QVERIFY(f.IconIsNoEntry());
  QTest::mouseMove(f.window.sspTempo, QPoint(3, 3));  // off the grid
  // imgIconBuf is where the window keeps the icon of the dragged phrase while the no-entry sign
  // takes its place.
  QCOMPARE(f.DragIcon().cacheKey(), f.window.imgIconBuf.cacheKey());
  QTest::mouseRelease(f.window.sspTempo, Qt::LeftButton, {}, QPoint(3, 3));
  QCOMPARE(f.song.CellPath[3][7], guitar);
  QCOMPARE(f.song.MapChanged, 0);
}

void SongMapEditorTest::eraserBothWaysFillsTheCellClipboard() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  f.DropPhrase(core::CatBass, core::RowBass, 4);
  const std::string bass = f.Selected(core::CatBass);

  // The eraser dragged onto the cell.
  bool eraserIcon = false;
  f.DragOntoCell(f.window.imgEraser, QPoint(5, 5), core::RowBass, 4, {},
                 [&] { eraserIcon = f.DragIcon().cacheKey() == f.window.imgEraserDrag.cacheKey(); });
  QVERIFY(eraserIcon);
  QVERIFY(f.song.IsEmpty(core::RowBass, 4));
  // Erasing works like a cut: the phrase goes to the cell clipboard with its category, which Paste
  // needs to tell the tracks that accept it.
  QCOMPARE(f.state.CellClip.path, bass);
  QCOMPARE(f.state.CellClip.category, core::CatBass);
  // Paste puts it back.
  f.OpenEditMenu();
  QVERIFY(f.window.mnuEditItem[2]->isEnabled());
  // No cell has to be selected first, because the eraser's drag left the erased cell as the
  // current one.
  f.window.mnuEditItem[2]->trigger();
  QCOMPARE(f.song.CellPath[core::RowBass][4], bass);
  QCOMPARE(f.grid()->text(core::RowBass, 4).toStdString(), core::DisplayName(bass));

  // The cell dragged onto the eraser's panel: erased, with a message.
  f.state.CellClip = CellContent{};
  // (Low in the panel, on its caption, clear of the icon.)
  f.DragCellOnto(core::RowBass, 4, f.window.sspEraser, QPoint(3, f.window.sspEraser->height() - 3));
  QVERIFY(f.song.IsEmpty(core::RowBass, 4));
  QCOMPARE(f.state.CellClip.path, bass);
  QCOMPARE(f.window.InfoText(), std::string("Eraser:A Phrase on Song Map is Erased."));

  // Onto the eraser icon itself: erased without a message.
  f.DropPhrase(core::CatGuitar, 1, 8);
  // Any message of the erasure would replace this text. The panel around the icon reports the
  // erasure, the icon itself does not.
  f.window.ShowInfo("before");
  f.DragCellOnto(1, 8, f.window.imgEraser, QPoint(10, 10));
  QVERIFY(f.song.IsEmpty(1, 8));
  QCOMPARE(f.state.CellClip.path, f.Selected(core::CatGuitar));
  QCOMPARE(f.window.InfoText(), std::string("before"));
  QCOMPARE(f.window.CurrentRow(), 1);
  QCOMPARE(f.window.CurrentColumn(), 8);

  // Dragging the eraser enables a song map that an open phrase menu had
  // disabled.
  f.DropPhrase(core::CatGuitar, 1, 9);
  // An open palette menu disables the grid, and a disabled grid takes no mouse events. The
  // eraser's drag has to enable it again before the drop can arrive.
  f.window.OpenOrClosePhraseMenu(core::CatGuitar);
  QVERIFY(!f.grid()->isEnabled());
  f.DragOntoCell(f.window.imgEraser, QPoint(5, 5), 1, 9);
  QVERIFY(f.grid()->isEnabled());
  QVERIFY(f.song.IsEmpty(1, 9));

  // The eraser over an empty cell erases nothing and keeps the clipboard.
  f.DragOntoCell(f.window.imgEraser, QPoint(5, 5), 2, 2);
  // The clipboard still holds the guitar phrase erased from frame 9. An empty cell must not
  // overwrite it with nothing.
  QCOMPARE(f.state.CellClip.path, f.Selected(core::CatGuitar));
}

void SongMapEditorTest::cellPhraseMenuChoosesAndCloses() {
  Fixture f;
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowActive(&w));
  f.DropPhrase(core::CatGuitar, 2, 3);  // gtclean.mid, entry 0 of the guitars
  QCOMPARE(core::FileNamePart(f.song.CellPath[2][3]), std::string("gtclean.mid"));
  f.song.MapChanged = 0;

  // Opens the menu on the one filled cell and checks that the grid is disabled meanwhile. It is
  // used again before every way of closing.
  auto open = [&] {
    QTest::mousePress(f.viewport(), Qt::RightButton, {}, f.CellCentre(2, 3));
    QVERIFY(w.lstGrid->isVisible());
    QVERIFY(!w.grdSongMap->isEnabled());
  };
  open();
  QCOMPARE(w.lstGrid->count(), 2);
  QCOMPARE(w.lstGrid->currentItem()->text(), QStringLiteral("gtClean.mid"));
  // The menu hangs below its cell: its top left corner is the cell's left edge and lower border,
  // both in window coordinates.
  QCOMPARE(w.lstGrid->pos(), QPoint(w.ColumnLeft(3), w.RowBottom(2)));
  QCOMPARE(w.InfoText(), "Phrase Menu:Select a Phrase (" + f.settings.DataPath + ")");
  // Opening also makes the cell's own phrase the current entry. That selection must not count as a
  // choice by the user.
  QCOMPARE(f.song.MapChanged, 0);  // opening chose nothing

  // A click chooses another phrase; the cell keeps its category.
  QListWidgetItem* funky = w.lstGrid->item(1);
  QTest::mouseClick(w.lstGrid->viewport(), Qt::LeftButton, {}, w.lstGrid->visualItemRect(funky).center());
  QCOMPARE(core::FileNamePart(f.song.CellPath[2][3]), std::string("gtfunky.mid"));
  // The menu shows file names only; the cell gets the full path under the data folder.
  QCOMPARE(f.song.CellPath[2][3], core::JoinPath(f.settings.DataPath, "gtfunky.mid"));
  QCOMPARE(f.grid()->text(2, 3), QStringLiteral("gtFunky"));
  // 27 is the program of gtfunky.mid in kPhrases. The icon follows the instrument of the chosen
  // file, while the category stays.
  QCOMPARE(w.CellPicture(2, 3), core::IconPicture(27));
  QCOMPARE(int(f.song.CellCategory[2][3]), core::CatGuitar);
  QCOMPARE(f.song.MapChanged, 1);
  QVERIFY(w.lstGrid->isVisible());

  // Each way of closing hides the menu and enables the grid again.
  const std::vector<std::pair<const char*, std::function<void()>>> closings = {
      {"Esc", [&] { QTest::keyClick(w.lstGrid, Qt::Key_Escape); }},
      {"Enter", [&] { QTest::keyClick(w.lstGrid, Qt::Key_Return); }},
      {"right button", [&] { QTest::mousePress(w.lstGrid->viewport(), Qt::RightButton, {}, QPoint(5, 5)); }},
      {"focus lost", [&] { w.hsbTempo->setFocus(Qt::MouseFocusReason); }},
      {"edit command", [&] { w.mnuEditItem[1]->trigger(); }},
  };
  for (const auto& [name, close] : closings) {
    open();
    close();
    QVERIFY2(!w.lstGrid->isVisible(), name);
    QVERIFY2(w.grdSongMap->isEnabled(), name);
    // None of the ways of closing takes the choice back, not even Esc: choosing acts at once and
    // closing only hides the list.
    QCOMPARE(core::FileNamePart(f.song.CellPath[2][3]), std::string("gtfunky.mid"));
  }

  // The keys choose as they move; a double click chooses and closes.
  open();
  // The list stands on entry 1, the cell's phrase, so Up goes to entry 0 and the cell follows at
  // once.
  QTest::keyClick(w.lstGrid, Qt::Key_Up);
  QCOMPARE(core::FileNamePart(f.song.CellPath[2][3]), std::string("gtclean.mid"));
  QVERIFY(w.lstGrid->isVisible());
  // A double click as the window system delivers one: press, release, then
  // the double-click event on the same entry.
  QPoint second = w.lstGrid->visualItemRect(w.lstGrid->item(1)).center();
  QTest::mouseClick(w.lstGrid->viewport(), Qt::LeftButton, {}, second);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, second, w.lstGrid->viewport()->mapToGlobal(second), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers the event before it returns, so the result can be checked directly
  // afterwards.
  QApplication::sendEvent(w.lstGrid->viewport(), &dbl);
  QCOMPARE(core::FileNamePart(f.song.CellPath[2][3]), std::string("gtfunky.mid"));
  QVERIFY(!w.lstGrid->isVisible());
  QVERIFY(w.grdSongMap->isEnabled());

  // A right click on an empty cell opens nothing.
  QTest::mousePress(f.viewport(), Qt::RightButton, {}, f.CellCentre(4, 9));
  QVERIFY(!w.lstGrid->isVisible());
  QVERIFY(w.grdSongMap->isEnabled());
  // The right click still makes the empty cell the current one.
  QCOMPARE(w.CurrentRow(), 4);
  QCOMPARE(w.CurrentColumn(), 9);
}

void SongMapEditorTest::cellPhraseMenuOpensNothingWithoutPhrases() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  // A synth phrase from a document; the palette has no synth phrases.
  f.song.CellPath[1][6] = "/elsewhere/synlead.mid";
  f.song.CellCategory[1][6] = core::CatSynth;
  QTest::mousePress(f.viewport(), Qt::RightButton, {}, f.CellCentre(1, 6));
  QVERIFY(!f.window.lstGrid->isVisible());
  QVERIFY(f.window.grdSongMap->isEnabled());
  QCOMPARE(f.song.CellPath[1][6], std::string("/elsewhere/synlead.mid"));
}

// The cell menu, opened from the song map, hands the focus back to the song
// map however it closes (before, hiding it passed the focus on to the
// tempo slider, whose keys then changed the tempo); a right click on an
// empty cell leaves the focus where it is.
void SongMapEditorTest::cellPhraseMenuGivesTheFocusBack_data() {
  // The first four rows close an open menu. The last one never opens it.
  QTest::addColumn<QString>("close");
  for (const char* close : {"Esc", "Enter", "right button", "double click", "empty cell"}) QTest::newRow(close) << close;
}

void SongMapEditorTest::cellPhraseMenuGivesTheFocusBack() {
  QFETCH(QString, close);
  Fixture f;
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowActive(&w));
  f.DropPhrase(core::CatGuitar, 2, 3);
  w.grdSongMap->setFocus(Qt::MouseFocusReason);
  // Makes sure the song map really has the focus at the start; otherwise getting it back would
  // prove nothing.
  QCOMPARE(QApplication::focusWidget(), w.grdSongMap);
  QListWidget* menu = w.lstGrid;
  // Frame 3 is filled in row 2 and empty in row 4, so the row alone decides whether the menu
  // opens.
  QTest::mousePress(f.viewport(), Qt::RightButton, {}, f.CellCentre(close == QLatin1String("empty cell") ? 4 : 2, 3));
  if (close == QLatin1String("empty cell")) {
    QVERIFY(!menu->isVisible());
  } else {
    QVERIFY(menu->isVisible());
    QCOMPARE(QApplication::focusWidget(), menu);
    QVERIFY(!w.grdSongMap->isEnabled());
    if (close == QLatin1String("Esc")) {
      QTest::keyClick(menu, Qt::Key_Escape);
    } else if (close == QLatin1String("Enter")) {
      QTest::keyClick(menu, Qt::Key_Return);
    } else if (close == QLatin1String("right button")) {
      QTest::mousePress(menu->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    } else {
      QPoint at = menu->visualItemRect(menu->item(1)).center();
      QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, at);
      QMouseEvent dbl(QEvent::MouseButtonDblClick, at, menu->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(menu->viewport(), &dbl);
    }
  }
  QVERIFY(!menu->isVisible());
  QVERIFY(w.grdSongMap->isEnabled());
  // The grid is disabled while the menu is open, and Qt gives no focus to a disabled widget. It
  // must be enabled first and take the focus afterwards.
  QCOMPARE(QApplication::focusWidget(), w.grdSongMap);
  // The slider's hint in the bar would show that the focus went through the tempo slider on its
  // way.
  QVERIFY(w.InfoText() != f.texts.HintTempo);
  // The keys now go to the song map, not the tempo slider.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  QCOMPARE(w.hsbTempo->value(), 120);
}

void SongMapEditorTest::editMenuStatesAndCaptions() {
  // Both languages are run because the captions hold the frame number, and Japanese puts it in
  // another place of the sentence.
  for (bool japanese : {false, true}) {
    Fixture f(japanese);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Items 0 to 2 cut, copy and paste the current cell. Items 4 to 7 cut, copy, paste and insert
    // the current frame.
    auto& items = f.window.mnuEditItem;
    f.window.SetCurrentCell(3, 5);
    f.OpenEditMenu();
    QVERIFY(!items[0]->isEnabled());
    QVERIFY(!items[1]->isEnabled());
    QVERIFY(!items[2]->isEnabled());  // empty cell clipboard
    QVERIFY(items[4]->isEnabled());
    QVERIFY(items[7]->isEnabled());
    if (japanese) {
      QCOMPARE(items[4]->text(), QString::fromUtf8("フレーム 5 を切り取り"));
      QCOMPARE(items[7]->text(), QString::fromUtf8("フレーム 5 へ挿入"));
    } else {
      QCOMPARE(items[4]->text(), QStringLiteral("Cut Frame 5"));
      QCOMPARE(items[5]->text(), QStringLiteral("Copy Frame 5"));
      QCOMPARE(items[6]->text(), QStringLiteral("Paste to Frame 5"));
      QCOMPARE(items[7]->text(), QStringLiteral("Instert to Frame 5"));
    }

    // A bass phrase on track 3: cut and copy enabled; its copy pastes on
    // the bass track but not on the drum track.
    f.DropPhrase(core::CatBass, 3, 12);
    f.OpenEditMenu();
    QVERIFY(items[0]->isEnabled());
    QVERIFY(items[1]->isEnabled());
    QVERIFY(!items[2]->isEnabled());
    if (!japanese) QCOMPARE(items[6]->text(), QStringLiteral("Paste to Frame 12"));
    items[1]->trigger();
    QCOMPARE(f.state.CellClip.category, core::CatBass);
    // Paste follows the same rule as a drop: the bass phrase in the clipboard is refused by the
    // drum track and accepted by the bass track.
    f.window.SetCurrentCell(core::RowDrums, 12);
    f.OpenEditMenu();
    QVERIFY(!items[2]->isEnabled());
    f.window.SetCurrentCell(core::RowBass, 12);
    f.OpenEditMenu();
    QVERIFY(items[2]->isEnabled());

    // A phrase in frame 40 disables Insert.
    f.DropPhrase(core::CatDrums, core::RowDrums, 40);
    f.OpenEditMenu();
    QVERIFY(!items[7]->isEnabled());
    if (!japanese) QCOMPARE(items[7]->text(), QStringLiteral("Instert to Frame 40"));
    QCOMPARE(f.window.InfoText(), f.window.mnuEdit->title().toStdString() + " " + f.texts.TxtMenu);

    // The states follow the current cell without the menu being opened, so
    // the shortcuts act only where the menu would.
    f.window.SetCurrentCell(2, 12);
    QVERIFY(!items[0]->isEnabled());
    f.window.SetCurrentCell(3, 12);
    QVERIFY(items[0]->isEnabled());
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.grid()->setFocus();
    QTest::keyClick(f.grid(), Qt::Key_X, Qt::ControlModifier);
    QVERIFY(f.song.IsEmpty(3, 12));
    // The first Ctrl+X emptied the cell and so disabled the item. If the second one ran, it would
    // replace the bass phrase in the clipboard with an empty cell.
    QTest::keyClick(f.grid(), Qt::Key_X, Qt::ControlModifier);  // nothing left to cut
    QCOMPARE(f.state.CellClip.category, core::CatBass);
    QVERIFY(!f.state.CellClip.path.empty());
  }
}

void SongMapEditorTest::frameCutPasteAndInsert() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  auto& items = f.window.mnuEditItem;
  // Frame 5 gets two phrases, frame 6 the bass and frame 40 the keys: one frame to cut, its
  // neighbour, and the far end, where a shift is easily one frame off.
  f.DropPhrase(core::CatGuitar, 1, 5);
  f.DropPhrase(core::CatDrums, core::RowDrums, 5);
  f.DropPhrase(core::CatBass, core::RowBass, 6);
  f.DropPhrase(core::CatKeys, 2, 40);
  const std::string guitar = f.Selected(core::CatGuitar), drums = f.Selected(core::CatDrums),
                    bass = f.Selected(core::CatBass), keys = f.Selected(core::CatKeys);

  // Cut Frame 5: the frame goes to the clipboard, later frames move left.
  f.window.SetCurrentCell(3, 5);
  f.OpenEditMenu();
  items[4]->trigger();
  QCOMPARE(f.state.FrameClip[1].path, guitar);
  QCOMPARE(f.state.FrameClip[core::RowDrums].path, drums);
  QVERIFY(f.state.FrameClip[2].path.empty());
  // The bass moved from frame 6 to 5 and the keys from 40 to 39, which leaves frame 40 empty. The
  // rows of frame 5 that its new content lacks are empty too.
  QCOMPARE(f.song.CellPath[core::RowBass][5], bass);
  QVERIFY(f.song.IsEmpty(1, 5));
  QCOMPARE(f.song.CellPath[2][39], keys);
  QVERIFY(f.song.IsEmpty(2, 40));
  QCOMPARE(f.window.CurrentRow(), 3);
  QCOMPARE(f.window.CurrentColumn(), 5);

  // Paste to Frame 10 overwrites all six cells, the bass too.
  f.DropPhrase(core::CatBass, core::RowBass, 10);
  f.window.SetCurrentCell(2, 10);
  items[6]->trigger();
  QCOMPARE(f.song.CellPath[1][10], guitar);
  QCOMPARE(f.song.CellPath[core::RowDrums][10], drums);
  QVERIFY(f.song.IsEmpty(core::RowBass, 10));
  QCOMPARE(f.grid()->text(1, 10).toStdString(), core::DisplayName(guitar));

  // Insert to Frame 2: frames 2-39 move right, frame 2 gets the clipboard.
  f.window.SetCurrentCell(1, 2);
  f.OpenEditMenu();
  // The earlier cut emptied frame 40, so there is room for the shift.
  QVERIFY(items[7]->isEnabled());
  items[7]->trigger();
  QCOMPARE(f.song.CellPath[1][2], guitar);
  QCOMPARE(f.song.CellPath[core::RowBass][6], bass);  // was frame 5
  QCOMPARE(f.song.CellPath[1][11], guitar);           // was frame 10
  QCOMPARE(f.song.CellPath[2][40], keys);              // was frame 39

  // Frame 40 now holds a phrase: Insert is disabled, and refused when run.
  f.OpenEditMenu();
  QVERIFY(!items[7]->isEnabled());
  const auto before = f.song.CellPath;
  f.song.MapChanged = 0;
  // Calls the command directly, past the disabled menu item, to show that the editor checks frame
  // 40 itself.
  f.editor.EditCommand(7);
  QVERIFY(f.song.CellPath == before);
  QCOMPARE(f.song.MapChanged, 0);

  // Paste to Frame with an empty frame clipboard clears the frame.
  Fixture g;
  QVERIFY(QTest::qWaitForWindowExposed(&g.window));
  g.DropPhrase(core::CatGuitar, 1, 3);
  g.DropPhrase(core::CatDrums, core::RowDrums, 3);
  g.window.SetCurrentCell(4, 3);
  g.window.mnuEditItem[6]->trigger();
  for (int r = 1; r < core::MapRows; ++r) {
    QVERIFY(g.song.IsEmpty(r, 3));
    QVERIFY(g.grid()->text(r, 3).isEmpty());
  }
  QCOMPARE(g.song.MapChanged, 1);
}

void SongMapEditorTest::mergedRangeInvalidatedOnlyWhenReached_data() {
  QTest::addColumn<QString>("operation");
  QTest::addColumn<bool>("invalidated");
  // The last merge covered frames 3 to 8; a guitar phrase lies in frame 5
  // and frame 12 when each operation runs.
  QTest::newRow("drop inside") << "drop 6" << true;
  QTest::newRow("drop outside") << "drop 20" << false;
  QTest::newRow("move out of the range") << "move 5 to 15" << true;
  QTest::newRow("move outside the range") << "move 12 to 15" << false;
  // A copy leaves its source as it was, so only the target frame counts: 15 is outside, while 7 in
  // the next row is inside. A move out of the range changes its source as well.
  QTest::newRow("copy out of the range") << "copy 5 to 15" << false;
  QTest::newRow("copy into the range") << "copy 12 to 7" << true;
  QTest::newRow("erase outside") << "erase 12" << false;
  QTest::newRow("erase inside") << "erase 5" << true;
  QTest::newRow("cut frame before the range") << "cut frame 2" << true;
  QTest::newRow("cut frame after the range") << "cut frame 10" << false;
  QTest::newRow("insert frame at the range end") << "insert frame 8" << true;
  QTest::newRow("insert frame after the range") << "insert frame 9" << false;
  QTest::newRow("copy frame") << "copy frame 5" << false;
  QTest::newRow("paste frame after") << "paste frame 30" << false;
  // The frame clipboard is empty here and so is frame 3, yet the paste still invalidates the
  // range: a frame paste is marked without comparing the contents.
  QTest::newRow("paste frame inside") << "paste frame 3" << true;
}

void SongMapEditorTest::mergedRangeInvalidatedOnlyWhenReached() {
  QFETCH(QString, operation);
  QFETCH(bool, invalidated);
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  f.DropPhrase(core::CatGuitar, 1, 5);
  f.DropPhrase(core::CatGuitar, 1, 12);
  // Set after the drops, because the one into frame 5 would have made the range invalid.
  f.range = core::MergedRange{3, 8, 1};
  f.song.MapChanged = 0;
  // The row's text is split into words and frame(i) reads one as a number. "move 5 to 15" has its
  // frames in words 1 and 3, "cut frame 2" has it in word 2.
  QStringList w = operation.split(QLatin1Char(' '));
  auto frame = [&](int i) { return w[i].toInt(); };
  if (w[0] == "drop") {
    f.DropPhrase(core::CatKeys, 2, frame(1));
  } else if (w[0] == "move" || (w[0] == "copy" && w[1] != "frame")) {
    f.DragCell(1, frame(1), 3, frame(3), w[0] == "copy" ? Qt::ControlModifier : Qt::NoModifier);
  } else if (w[0] == "erase") {
    f.DragOntoCell(f.window.imgEraser, QPoint(5, 5), 1, frame(1));
  } else {
    f.window.SetCurrentCell(1, frame(2));
    int item = w[0] == "cut" ? 4 : w[0] == "copy" ? 5 : w[0] == "paste" ? 6 : 7;
    f.editor.EditCommand(item);
  }
  QCOMPARE(f.range.MixValid == 0, invalidated);
  // Copying a frame is the one operation in the table that leaves the map alone. Copying a cell
  // changes its target.
  bool changes = w[0] != "copy" || w[1] != "frame";
  QCOMPARE(f.song.MapChanged, changes ? 1 : 0);
}

// Once a drag has ended, the mouse is no longer the drag source's: moving it
// over the message bar explains the bar, not the control the drag began on.
void SongMapEditorTest::mouseMovesReachTheControlUnderTheMouseAfterADrag_data() {
  QTest::addColumn<QString>("source");
  QTest::addColumn<bool>("drop");
  // Four sources, each once dropped and once cancelled, make eight rows.
  for (const char* source : {"palette", "cell", "eraser", "shaker"}) {
    QTest::addRow("%s dropped", source) << QString::fromLatin1(source) << true;
    QTest::addRow("%s cancelled", source) << QString::fromLatin1(source) << false;
  }
}

void SongMapEditorTest::mouseMovesReachTheControlUnderTheMouseAfterADrag() {
  QFETCH(QString, source);
  QFETCH(bool, drop);
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  // Gives the "cell" source a phrase to drag.
  f.DropPhrase(core::CatGuitar, 1, 2);
  f.song.SongTitle = "After the Drag";
  // Through the window, as the window system delivers the mouse: Qt then
  // picks the receiver itself (the widget the button went down on, while it
  // is down).
  QWindow* win = f.window.windowHandle();
  auto at = [&](QWidget* w, QPoint p) { return w->mapTo(&f.window, p); };
  // The shaker is the default source. The chain below replaces it for the other three, setting the
  // widget and its press point together where both differ.
  QWidget* from = f.window.imgRandom;
  QPoint fromAt(5, 5);
  if (source == "palette") from = f.window.imgInst[core::CatGuitar], fromAt = QPoint(10, 10);
  else if (source == "cell") from = f.viewport(), fromAt = f.CellCentre(1, 2);
  else if (source == "eraser") from = f.window.imgEraser;
  const QPoint target = at(f.viewport(), f.CellCentre(2, 3));
  QTest::mousePress(win, Qt::LeftButton, {}, at(from, fromAt));
  QTest::mouseMove(win, target + QPoint(1, 0));
  QTest::mouseMove(win, target);
  QVERIFY(f.window.dragManager()->isDragging());
  // Escape ends the drag while the button is still down, so the release that follows must not act
  // as a drop.
  if (!drop) QTest::keyClick(win, Qt::Key_Escape);
  QTest::mouseRelease(win, Qt::LeftButton, {}, target);
  QVERIFY(!f.window.dragManager()->isDragging());
  QTest::mouseMove(win, at(f.window.lblInfo, QPoint(20, 5)));
  QTest::mouseMove(win, at(f.window.lblInfo, QPoint(30, 5)));
  // The text tells which control received the move: the message bar shows the song's title. The
  // same check follows over the heading of frame 5.
  QCOMPARE(QString::fromStdString(f.window.InfoText()), QStringLiteral("Song Title: \"After the Drag\" Click to Edit"));
  QTest::mouseMove(win, at(f.viewport(), f.CellCentre(0, 5)));
  QCOMPARE(QString::fromStdString(f.window.InfoText()), QStringLiteral("Song Map:On Double Click, Frame 5 is Played."));
}

void SongMapEditorTest::shakerDropBuildsARandomFrame() {
  // Every draw 0.5: two melodic tracks, both the second guitar phrase (a
  // repeat is drawn again, and lands on it again); the second bass and drum
  // phrases.
  core::testing::ScriptedRandom random({}, 0.5);
  Fixture f(false, false, random);
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  // Fills two melodic cells of the frame that the shaker is not going to fill, so they must come
  // out empty.
  f.DropPhrase(core::CatKeys, 3, 6);
  f.DropPhrase(core::CatKeys, 4, 6);
  f.range = core::MergedRange{5, 7, 1};
  f.song.MapChanged = 0;
  bool ownIcon = false;
  // The drop is on row 4, but the shaker works on the whole column. The row only decides which
  // cell is current afterwards.
  f.DragOntoCell(f.window.imgRandom, QPoint(5, 5), 4, 6, {}, [&] {
    ownIcon = !f.DragIcon().isNull() && f.DragIcon().cacheKey() != f.window.imgProhibit.cacheKey();
  });
  QVERIFY(ownIcon);
  // One drop seeds the random source exactly once.
  QCOMPARE(random.reseeds, 1);
  auto name = [&](int row) { return core::FileNamePart(f.song.CellPath[row][6]); };
  // With two phrases in a category, a draw of 0.5 falls on entry 1. For the guitars that is
  // gtfunky, for the bass bspick and for the drums drrock1.
  QCOMPARE(name(1), std::string("gtfunky.mid"));
  QCOMPARE(name(2), std::string("gtfunky.mid"));
  QVERIFY(f.song.IsEmpty(3, 6));  // the user's phrases are gone
  QVERIFY(f.song.IsEmpty(4, 6));
  QCOMPARE(name(core::RowBass), std::string("bspick.mid"));
  QCOMPARE(name(core::RowDrums), std::string("drrock1.mid"));
  QCOMPARE(f.grid()->text(core::RowDrums, 6), QStringLiteral("drRock1"));
  QCOMPARE(f.window.CurrentRow(), 4);
  QCOMPARE(f.song.MapChanged, 1);
  QCOMPARE(int(f.range.MixValid), 0);
}

void SongMapEditorTest::shakerDoubleClickShakesTheSong() {
  // This fixture uses the program's own random source, so the new order is unknown. The test
  // checks only what must hold for every order.
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  f.DropPhrase(core::CatGuitar, 1, 1);
  f.DropPhrase(core::CatKeys, 2, 2);
  f.DropPhrase(core::CatBass, 3, 3);
  f.DropPhrase(core::CatBass, core::RowBass, 1);
  // A second bass phrase gives the bass track two different ones, so that an exchange within the
  // track can be seen.
  f.window.SelectPhraseMenuEntry(core::CatBass, 1);
  f.DropPhrase(core::CatBass, core::RowBass, 4);
  f.DropPhrase(core::CatDrums, core::RowDrums, 2);
  // Collects the phrases of a group of rows without their places. It is a multiset because the
  // same phrase may lie in several cells, and each copy has to survive.
  auto group = [&](int first, int last) {
    std::multiset<std::string> paths;
    for (int r = first; r <= last; ++r)
      for (int c = 1; c < core::MapColumns; ++c)
        if (!f.song.IsEmpty(r, c)) paths.insert(f.song.CellPath[r][c]);
    return paths;
  };
  // Which cells are filled, in a fixed order. The shaker exchanges phrases among the filled cells
  // and leaves the empty ones empty.
  auto filled = [&] {
    std::vector<bool> out;
    for (int r = 1; r < core::MapRows; ++r)
      for (int c = 1; c < core::MapColumns; ++c) out.push_back(!f.song.IsEmpty(r, c));
    return out;
  };
  const auto melodic = group(1, 4), bass = group(5, 5), drums = group(6, 6);
  const auto places = filled();
  f.window.SetCurrentCell(2, 9);
  // The phrases lie in frames 1 to 4, outside this range. The shake must still invalidate it,
  // because it counts as a change of the whole song.
  f.range = core::MergedRange{30, 40, 1};
  f.song.MapChanged = 0;

  QPoint at(5, 5);
  QTest::mouseClick(f.window.imgRandom, Qt::LeftButton, {}, at);
  QCOMPARE(f.song.MapChanged, 0);  // a click alone drops the shaker nowhere
  // The click above has already sent the press and the release that come before a double click, so
  // only the double-click event and its release are still to be sent.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, at, f.window.imgRandom->mapToGlobal(at), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(f.window.imgRandom, &dbl);
  QTest::mouseRelease(f.window.imgRandom, Qt::LeftButton, {}, at);

  QCOMPARE(group(1, 4), melodic);
  QCOMPARE(group(5, 5), bass);
  QCOMPARE(group(6, 6), drums);
  QCOMPARE(filled(), places);
  for (int r = 1; r < core::MapRows; ++r)
    for (int c = 1; c < core::MapColumns; ++c) {
      // The grid's texts must have moved with the phrases, and each phrase must lie on a track
      // that accepts its category.
      QCOMPARE(f.grid()->text(r, c).toStdString(), core::DisplayName(f.song.CellPath[r][c]));
      if (!f.song.IsEmpty(r, c)) QVERIFY(core::TrackAccepts(f.song.CellCategory[r][c], r));
    }
  QCOMPARE(f.window.CurrentRow(), 2);
  QCOMPARE(f.window.CurrentColumn(), 9);
  QCOMPARE(f.song.MapChanged, 1);
  QCOMPARE(int(f.range.MixValid), 0);
}

void SongMapEditorTest::dropsThatMissTheCellsChangeNothing_data() {
  QTest::addColumn<QString>("source");  // "Eraser", "Randomizer", "SongMap", "Inst"
  QTest::addColumn<QString>("target");  // where the drag ends
  // Four sources and seven targets give 28 rows, named like "Eraser on corner".
  for (const char* source : {"Eraser", "Randomizer", "SongMap", "Inst"})
    for (const char* target : {"frame heading", "track heading", "corner", "message bar", "outside the window",
                               "scroll bar", "beyond the last frame"})
      QTest::newRow(qPrintable(QStringLiteral("%1 on %2").arg(QLatin1String(source), QLatin1String(target))))
          << QString::fromLatin1(source) << QString::fromLatin1(target);
}

void SongMapEditorTest::dropsThatMissTheCellsChangeNothing() {
  QFETCH(QString, source);
  QFETCH(QString, target);
  // The scroll bars show only while the window keeps its design size.
  const bool designSize = target == QLatin1String("scroll bar");
  core::testing::ScriptedRandom random({}, 0.5);
  Fixture f(false, designSize, random);
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  f.DropPhrase(core::CatGuitar, 1, 3);
  f.DropPhrase(core::CatBass, core::RowBass, 2);
  f.DropPhrase(core::CatDrums, core::RowDrums, 4);
  f.song.MapChanged = 0;
  f.range = core::MergedRange{1, 40, 1};
  // Copies of the cells and of the clipboard from before the drag, to compare with at the end.
  const auto paths = f.song.CellPath;
  const std::string clip = f.state.CellClip.path;

  QWidget* from = nullptr;
  QPoint at(5, 5);
  if (source == QLatin1String("Eraser")) from = f.window.imgEraser;
  else if (source == QLatin1String("Randomizer")) from = f.window.imgRandom;
  else if (source == QLatin1String("Inst")) from = f.window.imgInst[core::CatGuitar];
  else {
    from = f.viewport();
    at = f.CellCentre(1, 3);
  }
  // Headings and the corner belong to the viewport, so it is the default. The other targets
  // replace it and give their point in their own coordinates.
  QWidget* over = f.viewport();
  QPoint end;
  if (target == QLatin1String("frame heading")) end = f.CellCentre(0, 5);
  else if (target == QLatin1String("track heading")) end = f.CellCentre(3, 0);
  else if (target == QLatin1String("corner")) end = f.CellCentre(0, 0);
  else if (target == QLatin1String("message bar")) over = f.window.sspInfo, end = QPoint(20, 5);
  else if (target == QLatin1String("outside the window")) over = &f.window, end = QPoint(-30, f.window.height() / 2);
  else if (target == QLatin1String("scroll bar")) {
    QScrollBar* bar = f.grid()->horizontalScrollBar();
    QVERIFY(bar->isVisible());
    over = bar, end = QPoint(bar->width() / 2, bar->height() / 2);
  } else {
    const int right = f.grid()->cellRect(1, core::LastFrame).right();
    // The point has to lie in the empty strip to the right of the last frame. Where the grid
    // leaves no such strip, or the frame is out of view, the row is skipped instead of testing
    // another place.
    if (right < 0 || right + 6 >= f.viewport()->width()) QSKIP("no room beyond the last frame");
    end = QPoint(right + 4, f.CellCentre(1, 3).y());
  }
  // The drag crosses a cell where a drop would change something (a filled
  // one for the eraser and the shaker, an empty one that takes a guitar
  // phrase for the others), so that it is the song map's current cell when
  // the drag ends elsewhere.
  const bool filling = source == QLatin1String("SongMap") || source == QLatin1String("Inst");
  // Row 1 is filled in frame 3 and row 2 is empty there. The eraser and the shaker cross the
  // filled cell, the two phrase sources the empty one.
  const int crossRow = filling ? 2 : 1;
  QTest::mousePress(from, Qt::LeftButton, {}, at);
  QTest::mouseMove(f.viewport(), f.CellCentre(crossRow, 2) + QPoint(1, 0));
  QTest::mouseMove(f.viewport(), f.CellCentre(crossRow, 3));
  // Without this the test could pass for a wrong reason: the crossed cell must really be current,
  // since it is the one a careless drop would change.
  QCOMPARE(f.window.CurrentRow(), crossRow);
  QCOMPARE(f.window.CurrentColumn(), 3);
  QTest::mouseMove(over, end + QPoint(1, 1));
  QTest::mouseMove(over, end);
  QTest::mouseRelease(over, Qt::LeftButton, {}, end);
  QVERIFY(!f.window.dragManager()->isDragging());

  QVERIFY(f.song.CellPath == paths);
  QCOMPARE(f.song.MapChanged, 0);
  QCOMPARE(int(f.range.MixValid), 1);
  // An erasure would have put a phrase into the cell clipboard, so an unchanged clipboard shows
  // that none took place.
  QCOMPARE(f.state.CellClip.path, clip);
}

void SongMapEditorTest::missingPhraseMovesLikeAnyOther() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  // A cell as a document with a missing phrase file leaves it.
  const std::string gone = core::JoinPath(f.settings.DataPath, "gtgone.mid");
  f.song.CellPath[2][5] = gone;
  f.song.CellCategory[2][5] = static_cast<int16_t>(core::CategoryOfTrack(2));
  f.song.CellMissing[2][5] = true;
  f.song.CellIcon[2][5] = core::kInstrumentNone;
  f.window.SetCellPicture(2, 5, core::IconPicture(core::kInstrumentNone));
  f.window.SetCellText(2, 5, core::DisplayName(gone));
  // Moved: path, flag and icon go with it.
  f.DragCell(2, 5, 3, 7);
  QVERIFY(f.song.IsEmpty(2, 5));
  QVERIFY(!f.song.CellMissing[2][5]);
  QCOMPARE(f.song.CellPath[3][7], gone);
  QVERIFY(f.song.CellMissing[3][7]);
  QCOMPARE(f.window.CellPicture(3, 7), core::IconPicture(core::kInstrumentNone));
  // Not onto the drum or bass track.
  f.DragCell(3, 7, core::RowDrums, 7);
  f.DragCell(3, 7, core::RowBass, 7);
  QCOMPARE(f.song.CellPath[3][7], gone);
  // Copied with Ctrl, cut and pasted through the clipboard.
  f.DragCell(3, 7, 1, 8, Qt::ControlModifier);
  QVERIFY(f.song.CellMissing[1][8] && f.song.CellMissing[3][7]);
  f.window.SetCurrentCell(1, 8);
  f.OpenEditMenu();
  f.window.mnuEditItem[0]->trigger();
  QVERIFY(f.song.IsEmpty(1, 8));
  QVERIFY(!f.song.CellMissing[1][8]);
  f.window.SetCurrentCell(4, 9);
  f.OpenEditMenu();
  f.window.mnuEditItem[2]->trigger();
  QCOMPARE(f.song.CellPath[4][9], gone);
  QVERIFY(f.song.CellMissing[4][9]);
  // It holds frame 40 against Insert like any phrase.
  f.DragCell(4, 9, 4, core::LastFrame);
  f.window.SetCurrentCell(1, 1);
  f.OpenEditMenu();
  QVERIFY(!f.window.mnuEditItem[7]->isEnabled());
  // A phrase from the palette over it is a phrase like any other.
  f.DropPhrase(core::CatGuitar, 3, 7);
  QCOMPARE(f.song.CellPath[3][7], f.Selected(core::CatGuitar));
  QVERIFY(!f.song.CellMissing[3][7]);
  // Erased by the eraser; another stays to be seen.
  f.DragCell(4, core::LastFrame, 2, 2, Qt::ControlModifier);
  f.DragOntoCell(f.window.imgEraser, QPoint(5, 5), 4, core::LastFrame);
  QVERIFY(f.song.IsEmpty(4, core::LastFrame));
  QVERIFY(!f.song.CellMissing[4][core::LastFrame]);
  QVERIFY(f.state.CellClip.missing);
  // How a missing phrase shows: its name with the "none" icon.
  f.window.SetCurrentCell(3, 7);
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
  QVERIFY(f.window.grab().save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/song-map-missing-phrase.png")));
}

void SongMapEditorTest::pressesKeepTheDownPoint() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  QPoint heading = f.CellCentre(0, 4);
  QTest::mousePress(f.viewport(), Qt::LeftButton, {}, heading);
  QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, heading);
  // The point is kept in the grid's coordinates, while the events use the viewport's, hence the
  // mapping. A press on a heading stores it as well.
  QCOMPARE(f.state.DownPoint, f.viewport()->mapTo(f.grid(), heading));
  // A heading is inert: the selection stays.
  QCOMPARE(f.window.CurrentRow(), 1);
  QCOMPARE(f.window.CurrentColumn(), 1);
  QTest::mousePress(f.viewport(), Qt::LeftButton, {}, f.CellCentre(5, 9));
  QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, f.CellCentre(5, 9));
  QCOMPARE(f.state.DownPoint, f.viewport()->mapTo(f.grid(), f.CellCentre(5, 9)));
  QCOMPARE(f.window.CurrentRow(), 5);
  QCOMPARE(f.window.CurrentColumn(), 9);
}

void SongMapEditorTest::screenshotOverARefusingTrack() {
  // Keeps the design size, so the picture shows the window as it opens for the user.
  Fixture f(false, true);
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  f.DropPhrase(core::CatGuitar, 1, 2);
  f.DropPhrase(core::CatDrums, core::RowDrums, 2);
  f.DropPhrase(core::CatBass, core::RowBass, 3);
  QImage shot;
  f.DropPhrase(core::CatGuitar, core::RowDrums, 4, [&] {
    QVERIFY(f.IconIsNoEntry());
    // Grabbed during the drag, since the sign is on screen only until the button is released.
    shot = f.window.grab().toImage();
  });
  QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
  QVERIFY(shot.save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/song-map-drag-refused.png")));
  // The sign is drawn where the mouse is: red at its rim.
  QPoint mouse = f.viewport()->mapTo(&f.window, f.CellCentre(core::RowDrums, 4));
  bool red = false;
  // Walks along the horizontal line through the mouse, 16 pixels to either side, which is the
  // width of a 32-pixel drag icon, and stops at the first strongly red pixel.
  for (int dx = -16; dx <= 16 && !red; ++dx) {
    QColor c = shot.pixelColor(mouse + QPoint(dx, 0));
    red = c.red() > 180 && c.green() < 80 && c.blue() < 80;
  }
  QVERIFY(red);
  QVERIFY(f.song.IsEmpty(core::RowDrums, 4));
}

void SongMapEditorTest::undoAndRedoItemsStatesShortcutsAndTexts() {
  for (bool japanese : {false, true}) {
    Fixture f(japanese);
    FrmMain& w = f.window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // After the frame items and a separator, outside their indexes.
    const QList<QAction*> actions = w.mnuEdit->actions();
    const int undoAt = static_cast<int>(actions.indexOf(w.mnuEditUndo));
    QCOMPARE(undoAt, static_cast<int>(actions.indexOf(w.mnuEditItem[7])) + 2);
    QVERIFY(actions[undoAt - 1]->isSeparator());
    QCOMPARE(actions.value(undoAt + 1), w.mnuEditRedo);
    // Then, after another separator, the random frame and the shaking.
    QVERIFY(actions.value(undoAt + 2)->isSeparator());
    QCOMPARE(actions.value(undoAt + 3), w.mnuEditRandomFrame);
    QCOMPARE(actions.value(undoAt + 4), w.mnuEditShakeSong);
    QCOMPARE(actions.size(), undoAt + 5);
    QCOMPARE(w.mnuEditUndo->text(), japanese ? QString::fromUtf8("元に戻す") : QStringLiteral("Undo"));
    QCOMPARE(w.mnuEditRedo->text(), japanese ? QString::fromUtf8("やり直し") : QStringLiteral("Redo"));
    QCOMPARE(w.mnuEditUndo->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QCOMPARE(w.mnuEditRedo->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    f.OpenEditMenu();
    QVERIFY(!w.mnuEditUndo->isEnabled());
    QVERIFY(!w.mnuEditRedo->isEnabled());

    f.DropPhrase(core::CatGuitar, 1, 4);
    QVERIFY(w.mnuEditUndo->isEnabled());
    QVERIFY(!w.mnuEditRedo->isEnabled());
    const std::string guitar = f.Selected(core::CatGuitar);

    // The keys, on the window as the user presses them.
    w.grdSongMap->setFocus();
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f.song.IsEmpty(1, 4));
    QCOMPARE(w.InfoText(), japanese ? std::string("元に戻す：ソングマップの編集を元に戻しました。")
                                    : std::string("Undo:An Edit on Song Map is Undone."));
    QVERIFY(!w.mnuEditUndo->isEnabled());
    QVERIFY(w.mnuEditRedo->isEnabled());
    QTest::keyClick(&w, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.song.CellPath[1][4], guitar);
    QCOMPARE(w.InfoText(), japanese ? std::string("やり直し：ソングマップの編集をやり直しました。")
                                    : std::string("Redo:An Edit on Song Map is Redone."));
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(f.song.IsEmpty(1, 4));
    QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.song.CellPath[1][4], guitar);
    QVERIFY(w.mnuEditUndo->isEnabled());
    QVERIFY(!w.mnuEditRedo->isEnabled());
    if (japanese) {
      QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
      w.mnuEdit->popup(w.mapToGlobal(QPoint(0, 0)));
      QTRY_VERIFY(w.mnuEdit->isVisible());
      QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
      QVERIFY(w.mnuEdit->grab().save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/edit-menu-undo-ja.png")));
      w.mnuEdit->close();
    }
  }
}

void SongMapEditorTest::aDropIsUndoneThroughTheMenu() {
  Fixture f;
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowActive(&w));
  // Taken before the first edit. An undo has to restore exactly this, including the icons and the
  // texts.
  const std::vector<std::string> empty = f.Map();
  f.DropPhrase(core::CatDrums, core::RowDrums, 6);
  const std::vector<std::string> dropped = f.Map();
  QVERIFY(dropped != empty);
  QCOMPARE(f.song.MapChanged, 1);
  // The range covers frame 6, so undoing the drop changes something that was already merged.
  f.range = core::MergedRange{5, 8, 1};

  // Through the menu bar and the open menu, with the mouse.
  QMenuBar* bar = w.menuBar();
  // actionGeometry gives the place of an entry inside the menu bar or the menu, so the clicks hit
  // the real entries in either.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(w.mnuEdit->menuAction()).center());
  QTRY_VERIFY(w.mnuEdit->isVisible());
  QVERIFY(w.mnuEditUndo->isEnabled());
  QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
  QVERIFY(w.mnuEdit->grab().save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/edit-menu-undo.png")));
  QTest::mouseClick(w.mnuEdit, Qt::LeftButton, {}, w.mnuEdit->actionGeometry(w.mnuEditUndo).center());
  QTRY_VERIFY(!w.mnuEdit->isVisible());
  QCOMPARE(f.Map(), empty);
  QVERIFY(f.grid()->picture(core::RowDrums, 6).isNull());
  QCOMPARE(f.song.MapChanged, 0);  // back to the map as it was
  QCOMPARE(int(f.range.MixValid), 0);  // the next play merges again

  // Set back by hand, so that the check after the redo shows that redo clears it too.
  f.range.MixValid = 1;
  f.OpenEditMenu();
  QVERIFY(w.mnuEditRedo->isEnabled());
  w.mnuEditRedo->trigger();
  QCOMPARE(f.Map(), dropped);
  QVERIFY(!f.grid()->picture(core::RowDrums, 6).isNull());
  QCOMPARE(f.song.MapChanged, 1);
  QCOMPARE(int(f.range.MixValid), 0);
}

void SongMapEditorTest::everyEditOfTheEditorIsOneStep() {
  // A fixed seed makes the list of draws the same on each run, while the values still vary enough
  // for the shaker to change the map. Should the list run out, each further draw is 0.5.
  std::mt19937 engine(7);
  std::vector<double> draws;
  for (int i = 0; i < 4000; ++i) draws.push_back(std::uniform_real_distribution<double>(0, 1)(engine));
  core::testing::ScriptedRandom random(draws, 0.5);
  Fixture f(false, false, random);
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowActive(&w));
  // Starting material for the edits below: they move, copy, erase and shake these phrases.
  f.DropPhrase(core::CatGuitar, 1, 2);
  f.DropPhrase(core::CatBass, core::RowBass, 2);
  f.DropPhrase(core::CatDrums, core::RowDrums, 3);
  f.DropPhrase(core::CatKeys, 1, 8);
  auto edit = [&](int item, int row, int column) {
    w.SetCurrentCell(row, column);
    f.OpenEditMenu();
    w.mnuEditItem[item]->trigger();
  };
  struct Kind {
    const char* name;
    std::function<void()> run;
  };
  // The edits build on each other. The guitar moves from track 1, frame 2 to track 3, frame 7, is
  // cut there and pasted into track 4, frame 11. The cell menu then changes it, and the frame cut
  // takes frame 11 for the frame paste. Moving an entry can leave a later one with nothing to do.
  const std::vector<Kind> kinds = {
      {"drop from the palette", [&] { f.DropPhrase(core::CatKeys, 2, 5); }},
      {"move of a cell", [&] { f.DragCell(1, 2, 3, 7); }},
      {"Ctrl-copy of a cell", [&] { f.DragCell(core::RowBass, 2, core::RowBass, 9, Qt::ControlModifier); }},
      {"eraser onto a cell", [&] { f.DragOntoCell(w.imgEraser, QPoint(5, 5), core::RowDrums, 3); }},
      {"cell onto the eraser", [&] { f.DragCellOnto(core::RowBass, 2, w.imgEraser, QPoint(5, 5)); }},
      {"cut", [&] { edit(0, 3, 7); }},
      {"paste", [&] { edit(2, 4, 11); }},
      {"cell phrase menu",
       [&] {
         QTest::mousePress(f.viewport(), Qt::RightButton, {}, f.CellCentre(4, 11));
         // Takes the entry that is not current, so the cell is sure to change whichever phrase it
         // holds.
         QListWidgetItem* other = w.lstGrid->item(w.lstGrid->currentRow() == 0 ? 1 : 0);
         QTest::mouseClick(w.lstGrid->viewport(), Qt::LeftButton, {}, w.lstGrid->visualItemRect(other).center());
         f.editor.CloseCellMenu();
       }},
      {"shaker on a frame", [&] { f.DragOntoCell(w.imgRandom, QPoint(5, 5), 2, 12); }},
      {"shaker on the song",
       [&] {
         const QPoint at(5, 5);
         QTest::mouseClick(w.imgRandom, Qt::LeftButton, {}, at);
         QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w.imgRandom->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(w.imgRandom, &dbl);
         QTest::mouseRelease(w.imgRandom, Qt::LeftButton, {}, at);
       }},
      {"cut frame", [&] { edit(4, 4, 11); }},
      {"paste to frame", [&] { edit(6, 1, 14); }},
      {"insert to frame", [&] { edit(7, 1, 1); }},
  };
  // In this order: each clipboard is filled before it is pasted.
  for (const Kind& kind : kinds) {
    const std::vector<std::string> before = f.Map();
    const std::size_t steps = f.history.UndoCount();
    w.mnuEditUndo->setEnabled(false);  // so that the edit must enable it itself
    kind.run();
    const std::vector<std::string> after = f.Map();
    QVERIFY2(after != before, kind.name);
    // Exactly one step, also for edits that touch many cells, such as a move, a frame insert or
    // the shaker. Otherwise one Undo would restore only part of the map.
    QVERIFY2(f.history.UndoCount() == steps + 1, kind.name);
    QVERIFY2(w.mnuEditUndo->isEnabled(), kind.name);  // its key works at once
    f.editor.Undo();
    QVERIFY2(f.Map() == before, kind.name);
    // The redo also puts the map back to what the next edit expects.
    f.editor.Redo();
    QVERIFY2(f.Map() == after, kind.name);
  }
  // A copy changes nothing and is no step.
  const std::size_t steps = f.history.UndoCount();
  // Items 1 and 5 are the copies of a cell and of a frame. They fill the clipboards, which are not
  // part of the undo history.
  edit(1, 1, 9);
  edit(5, 1, 9);
  QCOMPARE(f.history.UndoCount(), steps);
}

void SongMapEditorTest::aTitleEditIsOneStepEachTimeTheEditorCloses() {
  Fixture f;
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowActive(&w));
  // A click on the message bar opens the title editor, and the next click on it closes it.
  QTest::mouseClick(w.lblInfo, Qt::LeftButton);
  QVERIFY(w.txtSongTitle->isVisible());
  QTest::keyClicks(w.txtSongTitle, QStringLiteral("Sunset #2"));
  // The song's title follows the typing key by key, but the history takes the whole edit as one
  // step when the editor closes.
  QCOMPARE(f.song.SongTitle, std::string("Sunset #2"));
  QCOMPARE(f.history.UndoCount(), 0u);  // not while it is open
  QTest::mouseClick(w.lblInfo, Qt::LeftButton);
  QVERIFY(!w.txtSongTitle->isVisible());
  QCOMPARE(f.history.UndoCount(), 1u);
  // Opened and closed again without a change: no step.
  QTest::mouseClick(w.lblInfo, Qt::LeftButton);
  QTest::mouseClick(w.lblInfo, Qt::LeftButton);
  QCOMPARE(f.history.UndoCount(), 1u);
  f.OpenEditMenu();
  QVERIFY(w.mnuEditUndo->isEnabled());
  w.mnuEditUndo->trigger();
  // One undo takes back all nine typed characters, and the song counts as unchanged again because
  // it is back at its starting state.
  QCOMPARE(f.song.SongTitle, std::string());
  QCOMPARE(f.song.MapChanged, 0);
  w.mnuEditRedo->trigger();
  QCOMPARE(f.song.SongTitle, std::string("Sunset #2"));
}

int main(int argc, char** argv) {
  // Qt needs the application object before the first widget. The look is applied next, so that
  // every fixture's window is built with it. The exit code is the number of failed tests, 0 when
  // all pass.
  QApplication app(argc, argv);
  platform::widgets::ApplyClassicLook(app);
  SongMapEditorTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "song_map_editor_test.moc"
