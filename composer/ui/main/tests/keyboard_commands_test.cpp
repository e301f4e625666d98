// The song map and the palette driven from the keyboard alone.
#include <QListWidget>
#include <QtTest>
#include <cstdlib>
#include <set>

#include "composer/core/common/error_reporter.h"
#include "composer/core/common/paths.h"
#include "composer/core/common/texts.h"
#include "composer/ui/common/focus_mark.h"
#include "composer/ui/main/frm_main.h"
#include "composer/ui/main/keyboard_commands.h"
#include "composer/ui/main/playback_control.h"
#include "composer/ui/main/song_map_editor.h"
#include "composer/ui/main/tests/fake_engines.h"

using composer::ui::FrmMain;
using composer::ui::KeyboardCommands;
using composer::ui::testing::FakePlayback;
namespace core = composer::core;

namespace {

// The main window over the phrase database of the build, with the editor,
// the playback control (on a recording sequencer) and the keyboard's ways.
struct Fixture {
  core::Texts texts;
  core::Song song;
  core::PhraseLibrary library;
  core::Settings settings;
  core::MergedRange range;
  core::PlayRange playRange;
  composer::ui::SongMapEditState state;
  core::EditHistory history;
  FrmMain window;
  FakePlayback engine;
  composer::ui::SongMapEditor editor;
  composer::ui::PlaybackControl playback;
  KeyboardCommands keys;

  explicit Fixture(bool japanese = false)
      : window(texts, song, library, settings),
        engine(range),
        editor(window, song, library, settings, texts, range, state, history),
        playback(window, composer::ui::PlaybackContext{texts, song, library, settings, range, playRange}, engine),
        keys(window, editor, playback, texts, library) {
    if (japanese) core::LoadJapaneseTexts(texts, window, window);
    else core::LoadEnglishTexts(texts, window, window);
    const char* bin = std::getenv("QUAVLET_BIN_DIR");
    settings.DataPath = std::string(bin ? bin : ".") + "/phrases";
    core::ErrorReporter reporter(texts, window);
    core::SetPhrase(library, settings, texts, window, reporter, window, core::NullPlayDevice());
    window.SetGridSize(1);
    window.show();
    window.activateWindow();
    playback.SetStartValues();
  }
  QWidget* Focus() const { return QApplication::focusWidget(); }
  // Presses a key where the focus is, as the user does.
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(Focus(), key, mods); }
  bool MarkShown(int category) const {
    auto* mark = window.sspInst[category]->findChild<quavlet::ui::FocusMark*>();
    return mark && mark->isVisible();
  }
};

}  // namespace

class KeyboardCommandsTest : public QObject {
  Q_OBJECT
 private slots:
  void paletteTakesTheFocusByF6AndTab();
  void paletteKeysPreviewAndOpenTheMenu();
  void insertTakesThePaletteOrTheTracksOwnCategory_data();
  void insertTakesThePaletteOrTheTracksOwnCategory();
  void aClickedIconIsTheOneInsertTakes();
  void deleteEmptiesTheCellAndKeepsTheClipboard();
  void cellMenuOpensOnlyOnAFilledCell_data();
  void cellMenuOpensOnlyOnAFilledCell();
  void randomFrameAndShakeSongItems_data();
  void randomFrameAndShakeSongItems();
};

void KeyboardCommandsTest::paletteTakesTheFocusByF6AndTab() {
  Fixture f;
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowActive(&w));
  // The song map comes first.
  QCOMPARE(f.Focus(), w.grdSongMap);
  w.grdSongMap->setFocus();
  QCOMPARE(f.keys.PaletteCategory(), -1);
  f.Key(Qt::Key_F6);
  QCOMPARE(f.Focus(), w.imgInst[0]);
  QVERIFY(f.MarkShown(0));
  QCOMPARE(w.InfoText(), std::string("Drums Phrase:Space to Preview, F6 and Insert to Put on Song Map"));
  f.Key(Qt::Key_Left);  // the first stays the first
  QCOMPARE(f.Focus(), w.imgInst[0]);
  for (int i = 1; i < core::CategoryCount + 2; ++i) f.Key(Qt::Key_Right);
  QCOMPARE(f.Focus(), w.imgInst[core::CategoryCount - 1]);
  f.Key(Qt::Key_Left);
  f.Key(Qt::Key_Left);
  QCOMPARE(f.Focus(), w.imgInst[5]);
  QVERIFY(f.MarkShown(5));
  QVERIFY(!f.MarkShown(6));
  QCOMPARE(f.keys.PaletteCategory(), 5);
  // F6 back to the song map; Tab reaches the icon used last, and one more
  // Tab the tempo slider.
  f.Key(Qt::Key_F6);
  QCOMPARE(f.Focus(), w.grdSongMap);
  QVERIFY(!f.MarkShown(5));
  f.Key(Qt::Key_Tab);
  QCOMPARE(f.Focus(), w.imgInst[5]);
  f.Key(Qt::Key_Tab);
  QCOMPARE(f.Focus(), w.hsbTempo);
  f.Key(Qt::Key_Backtab);
  QCOMPARE(f.Focus(), w.imgInst[5]);
  f.Key(Qt::Key_Backtab);
  QCOMPARE(f.Focus(), w.grdSongMap);
  // From anywhere else F6 goes to the palette.
  w.sscPlayStop->setFocus();
  f.Key(Qt::Key_F6);
  QCOMPARE(f.Focus(), w.imgInst[5]);
}

void KeyboardCommandsTest::paletteKeysPreviewAndOpenTheMenu() {
  for (Qt::Key key : {Qt::Key_Menu, Qt::Key_F10}) {
    Fixture f;
    FrmMain& w = f.window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const Qt::KeyboardModifiers mods = key == Qt::Key_F10 ? Qt::ShiftModifier : Qt::NoModifier;
    w.FocusPaletteIcon(core::CatBass);
    QVERIFY(w.lstPhrase[core::CatBass]->count() > 1);
    const std::string first = f.library.SelectedPhrase[core::CatBass];

    // Space plays the category's phrase, as a double click on its icon.
    f.Key(Qt::Key_Space);
    QCOMPARE(f.engine.calls.back(), "PlayPhrase " + first);
    QCOMPARE(w.PlayTarget, -1 - core::CatBass);

    // The menu key opens the phrase menu; the arrows choose, Esc closes it
    // and the icon has the focus again.
    f.Key(key, mods);
    QVERIFY(w.IsPhraseMenuOpen(core::CatBass));
    QCOMPARE(f.Focus(), w.lstPhrase[core::CatBass]);
    QVERIFY(w.InfoText().rfind("Phrase Menu:Select a Phrase (", 0) == 0);
    f.Key(Qt::Key_Down);
    const std::string second = f.library.SelectedPhrase[core::CatBass];
    QVERIFY(second != first);
    QCOMPARE(w.sspPhrase[core::CatBass]->caption().toStdString(),
             core::DisplayName(w.lstPhrase[core::CatBass]->item(1)->text().toStdString()));
    f.Key(Qt::Key_Escape);
    QVERIFY(!w.IsPhraseMenuOpen(core::CatBass));
    QCOMPARE(f.Focus(), w.imgInst[core::CatBass]);
    QVERIFY(w.grdSongMap->isEnabled());
    f.Key(Qt::Key_Space);
    QCOMPARE(f.engine.calls.back(), "PlayPhrase " + second);
  }
}

void KeyboardCommandsTest::insertTakesThePaletteOrTheTracksOwnCategory_data() {
  QTest::addColumn<int>("palette");  // icon focused before, -1 none
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("placed");   // category put into the cell, -1 none
  QTest::addColumn<QString>("message");
  const QString none;
  QTest::newRow("no icon yet, Track1") << -1 << 1 << -1 << "Insert:Choose a Phrase on the Palette First (F6)";
  QTest::newRow("no icon yet, Bass") << -1 << int(core::RowBass) << int(core::CatBass) << none;
  QTest::newRow("no icon yet, Drums") << -1 << int(core::RowDrums) << int(core::CatDrums) << none;
  QTest::newRow("guitar, Track3") << int(core::CatGuitar) << 3 << int(core::CatGuitar) << none;
  QTest::newRow("guitar, Bass") << int(core::CatGuitar) << int(core::RowBass) << int(core::CatBass) << none;
  QTest::newRow("keys, Drums") << 4 << int(core::RowDrums) << int(core::CatDrums) << none;
  QTest::newRow("bass, Track4") << int(core::CatBass) << 4 << int(core::CatBass) << none;
  QTest::newRow("drums, Track2") << int(core::CatDrums) << 2 << -1
                                 << "Insert:Drums Phrases Cannot Go on This Track";
}

void KeyboardCommandsTest::insertTakesThePaletteOrTheTracksOwnCategory() {
  QFETCH(int, palette);
  QFETCH(int, row);
  QFETCH(int, placed);
  QFETCH(QString, message);
  Fixture f;
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.grdSongMap->setFocus();
  if (palette >= 0) {
    f.Key(Qt::Key_F6);
    for (int i = 0; i < palette; ++i) f.Key(Qt::Key_Right);
    f.Key(Qt::Key_F6);
  }
  QCOMPARE(f.Focus(), w.grdSongMap);
  w.SetCurrentCell(row, 7);
  w.ShowInfo("");
  f.Key(Qt::Key_Insert);
  if (placed < 0) {
    QVERIFY(f.song.IsEmpty(row, 7));
    QVERIFY(!f.history.CanUndo());
    QCOMPARE(QString::fromStdString(w.InfoText()), message);
    return;
  }
  QCOMPARE(f.song.CellPath[row][7], f.library.SelectedPhrase[placed]);
  QCOMPARE(int(f.song.CellCategory[row][7]), placed);
  QCOMPARE(w.CellPicture(row, 7), w.InstPicture(placed));
  QCOMPARE(f.song.MapChanged, int16_t(1));
  // One step back; the same phrase again changes nothing.
  f.Key(Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(f.song.IsEmpty(row, 7));
  f.Key(Qt::Key_Y, Qt::ControlModifier);
  f.Key(Qt::Key_Insert);
  f.Key(Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(f.song.IsEmpty(row, 7));
}

// A click on an icon counts as its use too, though the focus stays where
// it was (the click starts a drag, which here ends on the icon itself).
void KeyboardCommandsTest::aClickedIconIsTheOneInsertTakes() {
  Fixture f;
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowActive(&w));
  QTest::mousePress(w.imgInst[core::CatGuitar], Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(w.imgInst[core::CatGuitar], Qt::LeftButton, {}, QPoint(5, 5));
  QCOMPARE(f.keys.PaletteCategory(), int(core::CatGuitar));
  QCOMPARE(f.Focus(), w.grdSongMap);
  w.SetCurrentCell(2, 5);
  f.Key(Qt::Key_Insert);
  QCOMPARE(f.song.CellPath[2][5], f.library.SelectedPhrase[core::CatGuitar]);
  // Tab now reaches the clicked icon.
  f.Key(Qt::Key_Tab);
  QCOMPARE(f.Focus(), w.imgInst[core::CatGuitar]);
}

void KeyboardCommandsTest::deleteEmptiesTheCellAndKeepsTheClipboard() {
  for (bool japanese : {false, true}) {
    Fixture f(japanese);
    FrmMain& w = f.window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.grdSongMap->setFocus();
    w.SetCurrentCell(core::RowDrums, 3);
    f.Key(Qt::Key_Insert);
    const std::string drums = f.song.CellPath[core::RowDrums][3];
    QVERIFY(!drums.empty());
    f.Key(Qt::Key_C, Qt::ControlModifier);  // the clipboard holds the drums
    w.SetCurrentCell(core::RowBass, 3);
    f.Key(Qt::Key_Insert);
    QVERIFY(!f.song.IsEmpty(core::RowBass, 3));
    f.song.MapChanged = 0;

    f.Key(Qt::Key_Delete);
    QVERIFY(f.song.IsEmpty(core::RowBass, 3));
    QVERIFY(w.CellText(core::RowBass, 3).empty());
    QCOMPARE(f.song.MapChanged, int16_t(1));
    QCOMPARE(f.state.CellClip.path, drums);
    QCOMPARE(w.InfoText(), japanese ? std::string("削除：ソングマップのフレーズを削除しました。")
                                    : std::string("Delete:A Phrase on Song Map is Deleted."));
    // Delete on an empty cell is no step of the history.
    f.Key(Qt::Key_Delete);
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!f.song.IsEmpty(core::RowBass, 3));
    QCOMPARE(f.song.CellPath[core::RowDrums][3], drums);
  }
}

void KeyboardCommandsTest::cellMenuOpensOnlyOnAFilledCell_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("mods");
  QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
  QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void KeyboardCommandsTest::cellMenuOpensOnlyOnAFilledCell() {
  QFETCH(int, key);
  QFETCH(int, mods);
  Fixture f;
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.grdSongMap->setFocus();
  w.SetCurrentCell(core::RowBass, 2);
  f.Key(Qt::Key(key), Qt::KeyboardModifiers(mods));
  QVERIFY(w.lstGrid->isHidden());
  QCOMPARE(f.Focus(), w.grdSongMap);
  f.Key(Qt::Key_Insert);
  f.Key(Qt::Key(key), Qt::KeyboardModifiers(mods));
  QVERIFY(w.lstGrid->isVisible());
  QCOMPARE(f.Focus(), w.lstGrid);
  // The arrows choose another bass phrase for the cell; Enter closes.
  const std::string before = f.song.CellPath[core::RowBass][2];
  f.Key(Qt::Key_Down);
  QVERIFY(f.song.CellPath[core::RowBass][2] != before);
  f.Key(Qt::Key_Return);
  QVERIFY(w.lstGrid->isHidden());
  QCOMPARE(f.Focus(), w.grdSongMap);
}

void KeyboardCommandsTest::randomFrameAndShakeSongItems_data() {
  QTest::addColumn<bool>("japanese");
  QTest::newRow("English") << false;
  QTest::newRow("Japanese") << true;
}

void KeyboardCommandsTest::randomFrameAndShakeSongItems() {
  QFETCH(bool, japanese);
  Fixture f(japanese);
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowActive(&w));
  // After Undo and Redo and a separator, with their keys and texts.
  const QList<QAction*> actions = w.mnuEdit->actions();
  const auto redoAt = actions.indexOf(w.mnuEditRedo);
  QVERIFY(actions.value(redoAt + 1)->isSeparator());
  QCOMPARE(actions.value(redoAt + 2), w.mnuEditRandomFrame);
  QCOMPARE(actions.value(redoAt + 3), w.mnuEditShakeSong);
  QCOMPARE(w.mnuEditRandomFrame->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  QCOMPARE(w.mnuEditShakeSong->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  QCOMPARE(w.mnuEditRandomFrame->text(),
           japanese ? QString::fromUtf8("ランダムフレーム(&R)") : QStringLiteral("&Random Frame"));
  QCOMPARE(w.mnuEditShakeSong->text(),
           japanese ? QString::fromUtf8("ソングをシェイク(&S)") : QStringLiteral("&Shake Song"));

  w.grdSongMap->setFocus();
  w.SetCurrentCell(2, 9);
  // Nothing to shake on an empty map: the key does nothing.
  f.Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(!w.mnuEditShakeSong->isEnabled());
  QVERIFY(!f.history.CanUndo());

  f.Key(Qt::Key_R, Qt::ControlModifier);
  int filled = 0;
  for (int r = 1; r < core::MapRows; ++r) {
    filled += !f.song.IsEmpty(r, 9);
    for (int c = 1; c < core::MapColumns; ++c)
      if (c != 9) QVERIFY(f.song.IsEmpty(r, c));
  }
  QVERIFY(filled > 0);
  QCOMPARE(w.CurrentColumn(), 9);
  QCOMPARE(w.InfoText(), japanese ? std::string("ランダムシェイカー：フレーム 9 を自動作成しました。")
                                  : std::string("Random Shaker:Frame 9 is Made at Random."));
  QVERIFY(w.mnuEditShakeSong->isEnabled());
  f.Key(Qt::Key_Z, Qt::ControlModifier);
  for (int r = 1; r < core::MapRows; ++r) QVERIFY(f.song.IsEmpty(r, 9));
  QVERIFY(!f.history.CanUndo());

  // Shaking keeps every phrase on the map and is one step.
  f.Key(Qt::Key_Y, Qt::ControlModifier);
  std::multiset<std::string> before;
  for (int r = 1; r < core::MapRows; ++r) before.insert(f.song.CellPath[r][9]);
  f.Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  std::multiset<std::string> after;
  for (int r = 1; r < core::MapRows; ++r) after.insert(f.song.CellPath[r][9]);
  QCOMPARE(after, before);
  QCOMPARE(w.InfoText(), japanese ? std::string("ランダムシェイカー：ソングをシェイクしました。")
                                  : std::string("Random Shaker:The Song is Shaken."));
  f.Key(Qt::Key_Z, Qt::ControlModifier);
  f.Key(Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!f.history.CanUndo());
}

int RunKeyboardCommandsTest(int argc, char** argv) {
  KeyboardCommandsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "keyboard_commands_test.moc"
