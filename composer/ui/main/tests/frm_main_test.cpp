#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "composer/core/common/texts.h"
#include "composer/ui/main/frm_main.h"
#include "platform/widgets/classic_look.h"
#include "platform/widgets/message_box.h"

using composer::ui::FrmMain;
using composer::ui::Grid;
namespace core = composer::core;

namespace {

// A window with English (or Japanese) texts loaded, shown at design size.
struct Fixture {
  // The window is built from these four objects and goes on reading them, as later edits to the
  // song or library show up in its hints. They stand before it because members are built in
  // declaration order and destroyed in reverse, so they exist for the window's whole life.
  core::Texts texts;
  core::Song song;
  core::PhraseLibrary library;
  core::Settings settings;
  FrmMain window;
  explicit Fixture(bool japanese = false) : window(texts, song, library, settings) {
    // The texts are still unloaded when the window is constructed, so they are filled in here,
    // before it is sized and shown.
    if (japanese) core::LoadJapaneseTexts(texts, window, window);
    else core::LoadEnglishTexts(texts, window, window);
    // With this size the frame columns have the wide width that gridSizingAtBothScales measures
    // before it triggers a menu entry.
    window.SetGridSize(1);
    // Showing returns before the window system has mapped the window. Tests that send mouse moves
    // or resize it wait for exposure themselves, and those that need the keyboard focus wait for
    // activation.
    window.show();
  }
};

// At 96 dpi an inch of 1440 twips covers 96 pixels, so a pixel is 15 twips: 7575 twips make 505
// pixels and 5640 make 376. The result is not rounded; callers apply qRound to it.
double Px(double twips) { return twips / 15.0; }

// Gives each palette category in `categories` one selected phrase and
// `entries` menu entries.
void FillPalette(Fixture& f, std::initializer_list<int> categories, int entries = 1) {
  // This overwrites any path a test has set before, so a test with a path of its own must set it
  // again after the call.
  f.settings.DataPath = "/data";
  for (int i : categories) {
    // The selected phrase has the same file name as the entry added for n = 0.
    f.library.SelectedPhrase[i] = "/data/drrock0.mid";
    for (int n = 0; n < entries; ++n) {
      auto* item = new QListWidgetItem(QStringLiteral("drrock%1.mid").arg(n));
      item->setData(Qt::UserRole, 1000);
      // The list widget takes ownership of the item, so it is freed together with the window.
      f.window.lstPhrase[i]->addItem(item);
    }
  }
}

// The button texts of the next message box, left to right; the box is then
// answered with its last button.
QStringList ButtonsOfNextBox(const std::function<void()>& show) {
  QStringList texts;
  // The timer is queued before the box opens because show() does not return until the box is
  // closed. It fires inside the box's own event loop, when the box is the active modal widget.
  QTimer::singleShot(0, [&texts] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // If something other than a message box is active, the returned list stays empty and the
    // caller's comparison fails.
    if (!box) return;
    QList<QAbstractButton*> buttons = box->buttons();
    // QMessageBox does not promise to list its buttons in the order they stand on screen, so they
    // are sorted by x position.
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    for (QAbstractButton* b : buttons) texts << b->text();
    // Clicking a button ends the box's event loop. Without it show() would wait for a user.
    buttons.back()->click();
  });
  show();
  // The timer wrote to this local by reference while show() was still blocking, so the list is
  // complete here.
  return texts;
}

}  // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared,
// with initTestCase before the others. A slot ending in _data is not run as a test but called to
// fill the table for its namesake. As the class is declared in a source file, the moc output has
// to be included at the end of it.
class FrmMainTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void controlsStandWhereLaidOut();
  void gridSizingAtBothScales();
  void shrinkingKeepsThirtyTwoPixelsOfCells();
  void columnAndRowHitTests();
  void messageBarTexts();
  void focusReturningKeepsTheMessage();
  void titleEditorCutsAt127AndClosesOnMenu();
  void phraseMenuFocusRule();
  void menuCaptionsInBothLanguages();
  void promptsBelongToTheWindowAndHoldEveryWindow_data();
  void promptsBelongToTheWindowAndHoldEveryWindow();
  void promptsShowTheLanguagesButtons_data();
  void promptsShowTheLanguagesButtons();
  void onlyOpeningAMenuNamesIt_data();
  void onlyOpeningAMenuNamesIt();
  void tempoKeysGoWithTheArrows_data();
  void tempoKeysGoWithTheArrows();
  void focusReturnsWhenAPhraseMenuCloses_data();
  void focusReturnsWhenAPhraseMenuCloses();
  void messageBarStaysInSight_data();
  void messageBarStaysInSight();
  void phraseMenusShowEightEntries_data();
  void phraseMenusShowEightEntries();
  void songTitleShowsAsTyped_data();
  void songTitleShowsAsTyped();
  void phraseMenuHintKeepsTheEndOfThePath_data();
  void phraseMenuHintKeepsTheEndOfThePath();
  void screenshots();
};

void FrmMainTest::initTestCase() {
  // Px() divides by a fixed 15, so on another resolution the expected positions would be
  // meaningless. When initTestCase fails, Qt Test runs none of the test functions.
  QVERIFY2(qFuzzyCompare(quavlet::ui::Twips().TwipsPerPixelX(), 15.0), "tests expect a 96 dpi screen");
}

void FrmMainTest::controlsStandWhereLaidOut() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  QCOMPARE(f.window.client->size(), QSize(qRound(Px(7575)), qRound(Px(5640))));
  // The palette frames repeat every 840 twips, or 56 pixels. For index 3 the left edge is (120 +
  // 2520) / 15 = 176, the top is 2, and the size 52.8 by 60.4 rounds to 53 by 60.
  QCOMPARE(f.window.sspPhrase[3]->geometry(), QRect(qRound(Px(120 + 840 * 3)), qRound(Px(30)), qRound(Px(792)), qRound(Px(906))));
  QCOMPARE(f.window.sspEraser->geometry().topLeft(), QPoint(qRound(Px(6840)), qRound(Px(30))));
  QCOMPARE(f.window.grdSongMap->pos(), QPoint(qRound(Px(120)), qRound(Px(1170))));
  // The bottom row as the resizing rule places it when the window shows:
  // 60 twips above the message bar, the buttons 120 twips lower.
  int randomTop = f.window.client->height() - f.window.sspInfo->height() - f.window.sspRandom->height() - 4;
  QCOMPARE(f.window.sspRandom->y(), randomTop);
  // The 8 pixels are the 120 twips by which the button stands lower than the shaker. The left edge
  // is 6360 / 15 = 424, and the size 56.8 by 24.8 rounds to 57 by 25.
  QCOMPARE(f.window.sscPlayStop->geometry(), QRect(qRound(Px(6360)), randomTop + 8, qRound(Px(852)), qRound(Px(372))));
  QCOMPARE(f.window.hsbTempo->minimum(), 30);
  QCOMPARE(f.window.hsbTempo->maximum(), 280);
  QCOMPARE(f.window.hsbTempo->value(), 120);
  QCOMPARE(f.window.hsbTempo->pageStep(), 10);
  // Pictures of the palette are 20 x 20 and centred in their frames.
  QCOMPARE(f.window.imgInst[0]->size(), QSize(20, 20));
  // The picture's geometry is measured inside its frame, so it is compared with the frame's own
  // rect, which starts at 0,0, and not with the frame's geometry.
  QPoint offCentre = f.window.imgInst[0]->geometry().center() - f.window.sspInst[0]->rect().center();
  // QRect::center() works in whole pixels, so a picture with an even side in a frame with an odd
  // one cannot be centred exactly. One pixel of difference is allowed each way.
  QVERIFY(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1);
  QVERIFY(!f.window.lstPhrase[0]->isVisible());
  QVERIFY(!f.window.lstGrid->isVisible());
  QVERIFY(!f.window.txtSongTitle->isVisible());
  QCOMPARE(f.window.tmrTempo->interval(), 125);
  // The tempo timer has its interval from the start but must not run in a freshly opened window.
  QVERIFY(!f.window.tmrTempo->isActive());
  // The message bar is the window's last row.
  QCOMPARE(f.window.sspInfo->geometry().bottom(), f.window.client->height() - 1);
}

void FrmMainTest::gridSizingAtBothScales() {
  Fixture f;
  Grid* g = f.window.grdSongMap;
  QFontMetrics fm(g->font());
  // The wide column is 20 pixels plus the width of a sample text and 2 more. It is measured in the
  // grid's own font, so the test does not depend on which font is installed.
  int wide = 20 + fm.horizontalAdvance(QStringLiteral("ooOom303")) + 2;
  QCOMPARE(g->colWidth(1), wide);
  QCOMPARE(g->colWidth(40), wide);
  QCOMPARE(g->rowHeight(3), 20);
  // The heading row and the track column follow the font, unlike the body rows, which are 20
  // pixels high.
  QCOMPARE(g->rowHeight(0), fm.height() + 2);
  QCOMPARE(g->colWidth(0), fm.horizontalAdvance(QStringLiteral(" Track3 ")) + 2);
  // trigger() runs the menu command as a click on it would, without opening the menu.
  f.window.mnuVisualItem[1]->trigger();  // Small Grid
  QCOMPARE(g->colWidth(7), 20);
  f.window.mnuVisualItem[0]->trigger();  // Restore Grid Size
  QCOMPARE(g->colWidth(7), wide);
  // After a size command the pointer stands at its left limit.
  QCOMPARE(f.window.PointerPosition, f.window.PointerLeftLimit);
  // Column 0 holds the track names and row 0 the frame numbers, so cell arguments are row first,
  // then column.
  QCOMPARE(g->text(5, 0), QStringLiteral("Bass"));
  QCOMPARE(g->text(0, 40), QStringLiteral("40"));
}

void FrmMainTest::shrinkingKeepsThirtyTwoPixelsOfCells() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  // resize() sets the size of the whole window while the layout works on the client area, so the
  // height of the menu bar is measured here and added to each wanted client height.
  int menu = f.window.height() - f.window.client->height();
  QRect gridBefore = f.window.grdSongMap->geometry();
  // Larger: the bottom row follows, the grid grows.
  f.window.resize(700, 500 + menu);
  // The resize reaches the client area through events, so the height is polled and not compared at
  // once.
  QTRY_COMPARE(f.window.client->height(), 500);
  int header = f.window.grdSongMap->rowHeight(0);
  QCOMPARE(f.window.sspRandom->y(), 500 - f.window.sspInfo->height() - f.window.sspRandom->height() - 4);
  QVERIFY(f.window.grdSongMap->width() > gridBefore.width());
  // The enlarged layout is kept as the reference: the next, too small size must leave exactly
  // these positions in place.
  QRect bigGrid = f.window.grdSongMap->geometry();
  QPoint bigRandom = f.window.sspRandom->pos();
  // So small that fewer than 32 pixels of cells would remain: nothing moves.
  int tiny = f.window.grdSongMap->y() + header + 20 + f.window.sspInfo->height() + f.window.sspRandom->height();
  // Both sizes leave at most 20 pixels for cells beyond the headings, less than the 32 that the
  // layout insists on. The height in tiny counts the grid's top, its heading row, those 20 pixels,
  // the message bar and the shaker.
  f.window.resize(f.window.grdSongMap->x() + 8 + f.window.grdSongMap->colWidth(0) + 20, tiny + menu);
  QTRY_COMPARE(f.window.client->height(), tiny);
  QCOMPARE(f.window.grdSongMap->geometry(), bigGrid);
  QCOMPARE(f.window.sspRandom->pos(), bigRandom);
  // And larger again: they move and size again.
  f.window.resize(640, 480 + menu);
  QTRY_COMPARE(f.window.client->height(), 480);
  QVERIFY(f.window.grdSongMap->geometry() != bigGrid);
  // The tempo control belongs to the bottom row as well and keeps its distance of 8 pixels, or 120
  // twips, below the shaker's top.
  QCOMPARE(f.window.sspTempo->y(), f.window.sspRandom->y() + 8);
}

void FrmMainTest::columnAndRowHitTests() {
  Fixture f;
  FrmMain& w = f.window;
  int head = w.grdSongMap->colWidth(0);
  int col = w.grdSongMap->colWidth(1);
  // ColumnAtX and RowAtY take positions measured from the grid's own corner, while ColumnLeft and
  // RowBottom below include the grid's position in the client area.
  QCOMPARE(w.ColumnAtX(head - 1), 0);
  QCOMPARE(w.ColumnAtX(head + 1), 1);
  // A grid line one pixel wide follows each column, so the second frame starts at the heading
  // width, plus 1, plus a column, plus 1.
  QCOMPARE(w.ColumnAtX(head + 1 + col + 1), 2);
  // Past the last column the answer is 0, the same as over the track headings, so 0 means that no
  // frame is hit.
  QCOMPARE(w.ColumnAtX(100000), 0);
  int top = w.grdSongMap->rowHeight(0);
  QCOMPARE(w.RowAtY(top - 1), 0);
  QCOMPARE(w.RowAtY(top + 1), 1);
  QCOMPARE(w.RowAtY(top + 1 + 5 * 21), 6);
  // One step further is below the last track, and the answer is 0 again, as it is over the heading
  // row.
  QCOMPARE(w.RowAtY(top + 1 + 6 * 21), 0);
  // Scrolls frame 5 to the place beside the track headings. The same x that meant column 1 above
  // now means column 5.
  w.SetScrollPosition(1, 5);
  QCOMPARE(w.ColumnAtX(head + 1), 5);
  QCOMPARE(w.ColumnLeft(5), w.grdSongMap->x() + head + 1);
  QCOMPARE(w.ColumnLeft(2), w.grdSongMap->x() + head + 1);  // left of the visible ones
  // Column 6 is one column width and one grid line to the right of column 5, the first visible
  // one.
  QCOMPARE(w.ColumnLeft(6), w.grdSongMap->x() + head + 1 + col + 1);
  QCOMPARE(w.RowBottom(1), w.grdSongMap->y() + top + 1 + 20);
}

void FrmMainTest::messageBarTexts() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  FrmMain& w = f.window;
  QTest::mouseMove(w.imgEraser, QPoint(5, 5));
  // InfoText() gives the text as the window holds it, in which "&&" stands for one "&".
  // shownCaption() gives what the user reads, with a single "&".
  QCOMPARE(w.InfoText(), std::string("Eraser:Erasing Phrases On Song Map"));
  QTest::mouseMove(w.imgRandom, QPoint(5, 5));
  QCOMPARE(w.sspInfo->shownCaption(), QStringLiteral("Random Shaker:Drag & Drop to Song Map to Make a Random Frame"));
  QTest::mouseMove(w.imgInst[2], QPoint(5, 5));
  QCOMPARE(w.InfoText(), std::string("Guitar Phrase:No Phrases"));
  // The phrase is put into the library behind the window's back. The next move over the picture
  // must give the new hint, so the window looks up the selection each time and does not keep it.
  f.library.SelectedPhrase[2] = "/data/gtfunky.mid";
  // The point differs from the last one because a move to where the pointer already stands would
  // tell the window nothing.
  QTest::mouseMove(w.imgInst[2], QPoint(6, 6));
  QCOMPARE(w.InfoText(), std::string("Guitar Phrase:Drag && Drop to Song Map"));
  QTest::mouseMove(w.lblPhrase[2], QPoint(5, 5));
  QCOMPARE(w.InfoText(), std::string("Phrase Name:Click to Open Phrase Menu"));
  // Over the song map: frame heading, track headings, cells.
  Grid* g = w.grdSongMap;
  // cellRect is in viewport coordinates, so the moves go to the viewport and not to the grid
  // itself.
  QTest::mouseMove(g->viewport(), g->cellRect(0, 3).center());
  QCOMPARE(w.InfoText(), std::string("Song Map:On Double Click, Frame 3 is Played."));
  QTest::mouseMove(g->viewport(), g->cellRect(2, 0).center());
  QCOMPARE(w.InfoText(), std::string("Song Map:On Double Click, Track2 is Played."));
  QTest::mouseMove(g->viewport(), g->cellRect(6, 0).center());
  QCOMPARE(w.InfoText(), std::string("Song Map:On Double Click, Drums Track is Played."));
  QTest::mouseMove(g->viewport(), g->cellRect(3, 3).center());
  QCOMPARE(w.InfoText(), std::string("Song Map:Drag && Drop from Phrases"));
  // While this text is set, it takes the place of the drag hint over the cells and also shows over
  // the bare client area.
  w.NowPlayingText = "Song Now Playing.";
  QTest::mouseMove(g->viewport(), g->cellRect(3, 4).center());
  QCOMPARE(w.InfoText(), w.NowPlayingText);
  QTest::mouseMove(w.client, QPoint(2, w.client->height() - 60));
  QCOMPARE(w.InfoText(), w.NowPlayingText);
  f.song.SongTitle = "My Song";
  // Over the message bar the song title hint wins even though the playing text is still set.
  QTest::mouseMove(w.lblInfo, QPoint(30, 5));
  QCOMPARE(w.InfoText(), std::string("Song Title: \"My Song\" Click to Edit"));
}

// A title the user typed shows whole in the "Song Title:" hint: an "&" in it
// is no mnemonic.
void FrmMainTest::songTitleShowsAsTyped_data() {
  QTest::addColumn<bool>("japanese");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("shown");
  QTest::newRow("english, one &") << false << QStringLiteral("Rock & Roll")
                                  << QStringLiteral("Song Title: \"Rock & Roll\" Click to Edit");
  // Each "&" the user typed must appear, including a pair and one at the very end, where mnemonic
  // handling would otherwise swallow some of them.
  QTest::newRow("english, && and & at the end") << false << QStringLiteral("A&&B&")
                                                << QStringLiteral("Song Title: \"A&&B&\" Click to Edit");
  QTest::newRow("japanese, & between words") << true << QStringLiteral("夏&冬")
                                             << QStringLiteral("ソングタイトル：\"夏&冬\" クリックすると編集できます。");
}

void FrmMainTest::songTitleShowsAsTyped() {
  QFETCH(bool, japanese);
  QFETCH(QString, title);
  QFETCH(QString, shown);
  Fixture f(japanese);
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  // The title is set in the song directly, without the editor, so only the hint's handling of it
  // is tested.
  f.song.SongTitle = title.toStdString();
  // Two moves over the bar: a move to where the pointer already stands
  // tells the window nothing.
  QTest::mouseMove(f.window.lblInfo, QPoint(20, 5));
  QTest::mouseMove(f.window.lblInfo, QPoint(30, 5));
  QCOMPARE(f.window.sspInfo->shownCaption(), shown);
}

// The focus coming back with the window or after a menu keeps the message
// bar; a control that really receives the focus explains itself.
void FrmMainTest::focusReturningKeepsTheMessage() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  FrmMain& w = f.window;
  // The first two cases carry the reasons Qt gives when the window is activated again or a popup
  // closes, and the message must survive them. The last two are a click and a Tab, which must
  // bring up the control's own hint.
  const struct {
    QWidget* control;
    Qt::FocusReason reason;
    const char* expected;
  } cases[] = {
      {w.sscPlayStop, Qt::ActiveWindowFocusReason, "Song Now Playing."},
      {w.hsbTempo, Qt::PopupFocusReason, "Song Now Playing."},
      {w.sscPlayStop, Qt::MouseFocusReason, "Play/Stop:Play or Stop the Song"},
      {w.hsbTempo, Qt::TabFocusReason, "Tempo Slider:Change Tempo"},
  };
  for (const auto& c : cases) {
    // The message is put back for each case, so that a hint left by the case before cannot pass
    // for this one's result.
    w.ShowInfo("Song Now Playing.");
    QFocusEvent in(QEvent::FocusIn, c.reason);
    // Sending the event directly fixes the focus reason exactly and works whether or not the
    // window is active.
    QApplication::sendEvent(c.control, &in);
    QCOMPARE(w.InfoText(), std::string(c.expected));
  }
}

void FrmMainTest::titleEditorCutsAt127AndClosesOnMenu() {
  Fixture f;
  FrmMain& w = f.window;
  w.activateWindow();
  // Keyboard focus is given only to a widget in the active window, so the editor is opened after
  // the activation has arrived.
  QVERIFY(QTest::qWaitForWindowActive(&w));
  QTest::mouseClick(w.lblInfo, Qt::LeftButton, {}, QPoint(20, 5));
  QVERIFY(w.txtSongTitle->isVisible());
  QString longTitle(130, QLatin1Char('t'));
  w.txtSongTitle->setText(longTitle);
  // The song takes the first 127 of the 130 characters, while the editor goes on showing what was
  // typed.
  QCOMPARE(f.song.SongTitle, std::string(127, 't'));
  QCOMPARE(w.txtSongTitle->text().size(), 130);
  // The cut counts characters: Japanese and notes outside the BMP (two
  // UTF-16 units each) are kept whole.
  QString wide = QString(126, QChar(0x97F3)) + QString::fromUcs4(U"\U0001F3B5\U0001F3B5");
  w.txtSongTitle->setText(wide);
  // The text has 126 Japanese characters and 2 notes, which is 128 characters in 130 UTF-16 units.
  // Cutting at 127 characters keeps one whole note, the four UTF-8 bytes here, whereas cutting at
  // 127 units would split its surrogate pair.
  QCOMPARE(f.song.SongTitle, QString(126, QChar(0x97F3)).toStdString() + "\xF0\x9F\x8E\xB5");
  // Saving an image does not create folders, so the folder is made first. mkpath also succeeds
  // when it already exists.
  QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
  QVERIFY(w.grab().save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/main-title-editor.png")));
  // The long title goes back in, so that the check after closing also proves that closing does not
  // store the uncut text.
  w.txtSongTitle->setText(longTitle);
  // Opening the Edit menu closes the editor and keeps the title.
  QMetaObject::invokeMethod(w.mnuEdit, "aboutToShow");
  QVERIFY(!w.txtSongTitle->isVisible());
  QCOMPARE(f.song.SongTitle, std::string(127, 't'));
  // The menu's title keeps its mnemonic mark in the stored message.
  QCOMPARE(w.InfoText(), std::string("&Edit Menu"));
  // A second click on the bar closes an open editor.
  QTest::mouseClick(w.lblInfo, Qt::LeftButton, {}, QPoint(20, 5));
  QVERIFY(w.txtSongTitle->isVisible());
  // The reopened editor is filled from the song, so it shows the 127 stored characters and not the
  // 130 typed before.
  QCOMPARE(w.txtSongTitle->text(), QString(127, QLatin1Char('t')));
  QTest::mouseClick(w.lblInfo, Qt::LeftButton, {}, QPoint(20, 5));
  QVERIFY(!w.txtSongTitle->isVisible());
}

void FrmMainTest::phraseMenuFocusRule() {
  Fixture f;
  FrmMain& w = f.window;
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  // Choosing an entry joins this folder with the entry's file name, so it must be set before the
  // click below.
  f.settings.DataPath = "/data";
  for (int i : {0, 1}) {
    f.library.SelectedPhrase[i] = "/data/x.mid";
    auto* item = new QListWidgetItem(QStringLiteral("drrock1.mid"));
    item->setData(Qt::UserRole, 1000);
    w.lstPhrase[i]->addItem(item);
  }
  // No phrase: nothing opens.
  QTest::mousePress(w.lblPhrase[4], Qt::LeftButton, {}, QPoint(3, 3));
  QVERIFY(!w.lstPhrase[4]->isVisible());
  QTest::mousePress(w.lblPhrase[0], Qt::LeftButton, {}, QPoint(3, 3));
  QVERIFY(w.lstPhrase[0]->isVisible());
  // The phrase name is red while its menu is open and blue again after it closes. The song map is
  // disabled for the same time.
  QCOMPARE(w.sspPhrase[0]->foreColor(), QColor(255, 0, 0));
  QVERIFY(!w.grdSongMap->isEnabled());
  // Straight into the second menu: the song map stays disabled.
  QTest::mousePress(w.lblPhrase[1], Qt::LeftButton, {}, QPoint(3, 3));
  // The first menu may close only after further events have been handled, so its disappearance is
  // polled.
  QTRY_VERIFY(!w.lstPhrase[0]->isVisible());
  QVERIFY(w.lstPhrase[1]->isVisible());
  QVERIFY(!w.grdSongMap->isEnabled());
  // Choosing an entry selects it, Esc closes and enables the song map.
  QTest::mouseClick(w.lstPhrase[1]->viewport(), Qt::LeftButton, {},
                    w.lstPhrase[1]->visualItemRect(w.lstPhrase[1]->item(0)).center());
  // A single click stores folder, slash and entry name as the selected phrase and leaves the menu
  // open, which is why Esc is still needed below.
  QCOMPARE(f.library.SelectedPhrase[1], std::string("/data/drrock1.mid"));
  // The name shown is made from the file name: "drrock1.mid" loses its extension and gets a
  // capital after the first two letters.
  QCOMPARE(w.sspPhrase[1]->caption(), QStringLiteral("drRock1"));
  QTest::keyClick(w.lstPhrase[1], Qt::Key_Escape);
  QVERIFY(!w.lstPhrase[1]->isVisible());
  QVERIFY(w.grdSongMap->isEnabled());
  QCOMPARE(w.sspPhrase[1]->foreColor(), QColor(0, 0, 255));
}

void FrmMainTest::menuCaptionsInBothLanguages() {
  {
    // Each language gets its own block, so the first window is destroyed before the second one is
    // built.
    Fixture f;
    QCOMPARE(f.window.mnuFileItem[0]->text(), QStringLiteral("&New File"));
    QCOMPARE(f.window.mnuEditItem[7]->text(), QStringLiteral("Instert to Frame"));
    QCOMPARE(f.window.mnuSetting->text(), QStringLiteral("&Settings"));
    QCOMPARE(f.window.mnuFileItem[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F12));
    // No events have been handled since the window was shown, so the bar still has the message it
    // starts with, in the loaded language.
    QCOMPARE(f.window.InfoText(), std::string("Now Loading..."));
  }
  {
    Fixture f(true);
    // Japanese captions carry the mnemonic letter in brackets at their end.
    QCOMPARE(f.window.mnuHelpItem[4]->text(), QString::fromUtf8("バージョン情報(&A)"));
    QCOMPARE(f.window.InfoText(), std::string("読み込み中..."));
  }
}

void FrmMainTest::screenshots() {
  {
    // A window only 260 x 200 pixels large: the message bar in front of
    // the song map.
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.resize(260, 200);
    // The image is only worth saving once the window has really reached the small size, so the
    // test waits for it.
    QTRY_COMPARE(f.window.size(), QSize(260, 200));
    f.window.ShowInfo("Song Map:Drag && Drop from Phrases");
    QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
    QVERIFY(f.window.grab().save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/main-window-260x200.png")));
  }
  for (bool japanese : {false, true}) {
    Fixture f(japanese);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // A cell's text and picture are set by separate calls, each taking the row and then the
    // column; row 6 is the drums track.
    f.window.SetCellText(1, 1, "gtFunky");
    f.window.SetCellPicture(1, 1, "inst27");
    f.window.SetCellText(6, 1, "drRock1");
    f.window.SetCellPicture(6, 1, "inst1000");
    // The grab covers the whole window with its menu bar, so client positions have to be mapped to
    // the window before a pixel is read from it.
    QImage shot = f.window.grab().toImage();
    QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
    QString name = japanese ? QStringLiteral("main-window-ja.png") : QStringLiteral("main-window-en.png");
    QVERIFY(shot.save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/") + name));
    // The window's own background colour shows between the controls.
    QCOMPARE(shot.pixelColor(f.window.client->mapTo(&f.window, QPoint(2, 20))), QColor(160, 176, 176));
  }
}

// The core's prompts come up over the main window, keep every window of
// the program waiting and carry the core's style and texts unchanged.
void FrmMainTest::promptsBelongToTheWindowAndHoldEveryWindow_data() {
  QTest::addColumn<bool>("japanese");
  QTest::newRow("english") << false;
  QTest::newRow("japanese") << true;
}

void FrmMainTest::promptsBelongToTheWindowAndHoldEveryWindow() {
  QFETCH(bool, japanese);
  Fixture f(japanese);
  std::vector<platform::widgets::MessageBoxRequest> asked;
  // With a provider set, requests are answered by this function, which records them. The test can
  // then check what was asked for without a box waiting for a click.
  platform::widgets::SetMessageBoxAnswerProvider([&](const platform::widgets::MessageBoxRequest& r) {
    asked.push_back(r);
    return core::kIdNo;
  });
  int answer = f.window.ShowMessage("Song Map is changed.", core::kMbYesNoCancel | core::kMbIconExclamation,
                                    "Quavlet");
  // The provider outlives this window and refers to the local vector, so it is removed before the
  // first comparison. A failing QCOMPARE leaves the function at once and would otherwise keep it
  // installed for the tests that follow.
  platform::widgets::SetMessageBoxAnswerProvider(nullptr);
  // The provider's answer must come back through ShowMessage unchanged.
  QCOMPARE(answer, core::kIdNo);
  QCOMPARE(asked.size(), std::size_t(1));
  QCOMPARE(asked[0].owner, &f.window);
  QVERIFY(asked[0].blockAllWindows);
  QCOMPARE(asked[0].style, unsigned(core::kMbYesNoCancel | core::kMbIconExclamation));
  QCOMPARE(asked[0].text, QStringLiteral("Song Map is changed."));
  QCOMPARE(asked[0].caption, QStringLiteral("Quavlet"));
  // The buttons of the window's language.
  QCOMPARE(asked[0].japanese, japanese);
}

// The boxes themselves, as the core's styles ask for them: the buttons are
// the language's, however the style combines them.
void FrmMainTest::promptsShowTheLanguagesButtons_data() {
  QTest::addColumn<bool>("japanese");
  QTest::addColumn<unsigned>("style");
  QTest::addColumn<QStringList>("buttons");
  QTest::newRow("english, error") << false << (core::kMbOk | core::kMbIconExclamation) << QStringList{"OK"};
  QTest::newRow("english, replace") << false << (core::kMbYesNo | core::kMbIconQuestion | core::kMbDefButton2)
                                    << QStringList{"&Yes", "&No"};
  QTest::newRow("english, save") << false << (core::kMbYesNoCancel | core::kMbIconQuestion)
                                 << QStringList{"&Yes", "&No", "Cancel"};
  QTest::newRow("japanese, error") << true << (core::kMbOk | core::kMbIconExclamation) << QStringList{"OK"};
  QTest::newRow("japanese, replace") << true << (core::kMbYesNo | core::kMbIconQuestion | core::kMbDefButton2)
                                     << QStringList{"はい(&Y)", "いいえ(&N)"};
  QTest::newRow("japanese, save") << true << (core::kMbYesNoCancel | core::kMbIconQuestion)
                                  << QStringList{"はい(&Y)", "いいえ(&N)", "キャンセル"};
}

void FrmMainTest::promptsShowTheLanguagesButtons() {
  QFETCH(bool, japanese);
  QFETCH(unsigned, style);
  QFETCH(QStringList, buttons);
  Fixture f(japanese);
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  QCOMPARE(ButtonsOfNextBox([&] { f.window.ShowMessage("text", style, "Quavlet"); }), buttons);
}

// Opening one of the menus names it in the message bar; the Settings
// command, which opens no menu, says nothing while the mouse is over it.
void FrmMainTest::onlyOpeningAMenuNamesIt_data() {
  QTest::addColumn<bool>("japanese");
  QTest::addColumn<QString>("menuWord");
  QTest::newRow("english") << false << "Menu";
  QTest::newRow("japanese") << true << QString::fromUtf8("メニュー");
}

void FrmMainTest::onlyOpeningAMenuNamesIt() {
  QFETCH(bool, japanese);
  QFETCH(QString, menuWord);
  Fixture f(japanese);
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  for (QMenu* menu : {w.mnuFile, w.mnuEdit, w.mnuVisual, w.mnuHelp}) {
    // Calling the signal by name emits it without opening the menu, so no popup takes over the
    // mouse and keyboard.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    // The expected text is built from the menu's own title, mnemonic mark included, a space and
    // the word for menu, as in "&Edit Menu".
    QCOMPARE(w.sspInfo->caption(), menu->title() + QLatin1Char(' ') + menuWord);
  }
  QMetaObject::invokeMethod(w.mnuFile, "aboutToShow");
  // A known message is on the bar before the mouse goes to Settings, so any text that command
  // might write would show as a difference.
  const std::string fileMenu = w.InfoText();
  QTest::mouseMove(w.menuBar(), w.menuBar()->actionGeometry(w.mnuSetting).center());
  // The pointer is moved and the hover signal is also emitted directly, so the check does not rest
  // on the menu bar reacting to the move alone.
  w.mnuSetting->hover();
  QCOMPARE(w.InfoText(), fileMenu);
}

// The tempo slider's keys move the tempo as its arrows do: Right (and
// Down, Page Down, End) up, Left (and Up, Page Up, Home) down.
void FrmMainTest::tempoKeysGoWithTheArrows_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("tempo");
  // Each row starts from a tempo of 120. An arrow key changes it by 1, a page key by the page step
  // of 10, and End goes to the maximum of 280.
  QTest::newRow("right") << int(Qt::Key_Right) << 121;
  QTest::newRow("left") << int(Qt::Key_Left) << 119;
  QTest::newRow("page down") << int(Qt::Key_PageDown) << 130;
  QTest::newRow("page up") << int(Qt::Key_PageUp) << 110;
  QTest::newRow("end") << int(Qt::Key_End) << 280;
}

void FrmMainTest::tempoKeysGoWithTheArrows() {
  QFETCH(int, key);
  QFETCH(int, tempo);
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  QScrollBar* bar = f.window.hsbTempo;
  // Four pixels from the right end is inside the arrow button, so the click is one single step
  // from 120 to 121.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() / 2));
  QCOMPARE(bar->value(), 121);  // the right arrow
  // Back to the starting value, so the key's effect is counted from 120.
  bar->setValue(120);
  QTest::keyClick(bar, static_cast<Qt::Key>(key));
  QCOMPARE(bar->value(), tempo);
}

// A palette phrase menu closed in any way hands the keyboard focus back to
// the control that had it before the menu opened (not on along the tab
// order to the tempo slider), also after going straight through a second
// menu.
void FrmMainTest::focusReturnsWhenAPhraseMenuCloses_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("close");
  for (const char* before : {"grdSongMap", "sscPlayStop"}) {
    // Every starting control is combined with every way of closing, and the row name tells both,
    // so a failure shows which pair it was.
    for (const char* close : {"Esc", "Enter", "double click", "right button", "name clicked", "through a second menu"})
      QTest::addRow("%s, %s", before, close) << QString::fromLatin1(before) << QString::fromLatin1(close);
  }
}

void FrmMainTest::focusReturnsWhenAPhraseMenuCloses() {
  QFETCH(QString, before);
  QFETCH(QString, close);
  Fixture f;
  FrmMain& w = f.window;
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  FillPalette(f, {0, 1});
  // The row holds an object name, so the control must carry that name to be found.
  auto* start = w.findChild<QWidget*>(before);
  QVERIFY(start);
  start->setFocus(Qt::TabFocusReason);
  QCOMPARE(QApplication::focusWidget(), start);
  QTest::mousePress(w.lblPhrase[0], Qt::LeftButton, {}, QPoint(3, 3));
  QListWidget* menu = w.lstPhrase[0];
  QVERIFY(menu->isVisible());
  // The open menu has the focus itself, so giving it back is an active step of closing.
  QCOMPARE(QApplication::focusWidget(), menu);
  if (close == QLatin1String("Esc")) {
    QTest::keyClick(menu, Qt::Key_Escape);
  } else if (close == QLatin1String("Enter")) {
    QTest::keyClick(menu, Qt::Key_Return);
  } else if (close == QLatin1String("double click")) {
    QPoint at = menu->visualItemRect(menu->item(0)).center();
    // The single click only selects the entry; the double click after it closes the menu.
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(menu->viewport(), Qt::LeftButton, {}, at);
  } else if (close == QLatin1String("right button")) {
    QTest::mousePress(menu->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  } else if (close == QLatin1String("name clicked")) {
    // A press on the name whose menu is open closes that menu and does not open it again.
    QTest::mousePress(w.lblPhrase[0], Qt::LeftButton, {}, QPoint(3, 3));
  } else {
    // When the second menu opens, the focus is in the first one. The control to return to must
    // therefore still be the one remembered when the first menu opened.
    QTest::mousePress(w.lblPhrase[1], Qt::LeftButton, {}, QPoint(3, 3));
    QTRY_VERIFY(!menu->isVisible());
    menu = w.lstPhrase[1];
    QCOMPARE(QApplication::focusWidget(), menu);
    QTest::keyClick(menu, Qt::Key_Escape);
  }
  QVERIFY(!menu->isVisible());
  // The song map is disabled while a menu is open, and Qt gives no focus to a disabled widget. It
  // has to be enabled before the focus goes back to it, which the rows starting from grdSongMap
  // prove.
  QVERIFY(w.grdSongMap->isEnabled());
  QCOMPARE(QApplication::focusWidget(), start);
  // Had the focus passed through the tempo slider on its way, the slider's hint would be left on
  // the bar.
  QVERIFY(w.InfoText() != f.texts.HintTempo);
}

// However small the window, the message bar is its last row and nothing
// covers it: what the window shows there is the bar's own picture.
void FrmMainTest::messageBarStaysInSight_data() {
  QTest::addColumn<QSize>("size");
  // A default QSize is invalid, which the test takes as an order to leave the window at the size
  // it opens with.
  QTest::newRow("design size") << QSize();
  QTest::newRow("260 x 200") << QSize(260, 200);
  QTest::newRow("200 x 120") << QSize(200, 120);
  QTest::newRow("640 x 90") << QSize(640, 90);
  QTest::newRow("120 x 60") << QSize(120, 60);
  QTest::newRow("900 x 700") << QSize(900, 700);
}

void FrmMainTest::messageBarStaysInSight() {
  QFETCH(QSize, size);
  Fixture f;
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  if (size.isValid()) {
    w.resize(size);
    QTRY_COMPARE(w.size(), size);
  }
  w.ShowInfo("Song Map:Drag && Drop from Phrases");
  const QRect bar = w.sspInfo->geometry();
  const QRect client = w.client->rect();
  QCOMPARE(bar.width(), client.width());
  // When the client area is lower than the bar, the bar stays at the top and is cut off below.
  // With a bar 20 pixels high in a client area of 15, the larger of 14 and 19 puts its bottom at
  // 19.
  QCOMPARE(bar.bottom(), std::max(client.bottom(), bar.height() - 1));
  QVERIFY(bar.top() >= 0);
  QImage shot = w.grab().toImage();
  QRect inWindow(w.client->mapTo(&w, bar.topLeft()), bar.size());
  // Only the part of the bar inside the client area can be seen, so the rectangle is clipped to it
  // before the pictures are compared.
  inWindow &= QRect(w.client->mapTo(&w, QPoint()), client.size());
  QImage seen = shot.copy(inWindow);
  // The bar painted by itself is cut to the same size from its top left corner, since clipping
  // takes away only its lower part.
  QImage own = w.sspInfo->grab().toImage().copy(QRect(QPoint(), inWindow.size()));
  // Images of different formats do not compare equal even when they look the same, so both are
  // converted to one format first.
  QCOMPARE(seen.convertToFormat(QImage::Format_RGB32), own.convertToFormat(QImage::Format_RGB32));
}

// Eight whole entries show in a phrase menu, in the fonts of both
// languages, and the ninth lies below them.
void FrmMainTest::phraseMenusShowEightEntries_data() {
  QTest::addColumn<bool>("japanese");
  QTest::addColumn<QString>("list");
  for (bool japanese : {false, true}) {
    // These are object names; the song map's cell menu is held to the same rule as a palette menu.
    for (const char* list : {"lstPhrase3", "lstGrid"})
      QTest::addRow("%s, %s", japanese ? "japanese" : "english", list) << japanese << QString::fromLatin1(list);
  }
}

void FrmMainTest::phraseMenusShowEightEntries() {
  QFETCH(bool, japanese);
  QFETCH(QString, list);
  Fixture f(japanese);
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  auto* menu = f.window.findChild<QListWidget*>(list);
  QVERIFY(menu);
  // Numbers are padded to two digits, giving gtfunk00.mid to gtfunk11.mid. Twelve entries are more
  // than the eight that fit, so the list has to scroll.
  for (int n = 0; n < 12; ++n) menu->addItem(QStringLiteral("gtfunk%1.mid").arg(n, 2, 10, QLatin1Char('0')));
  menu->show();
  // visualItemRect depends on the scroll position, so the list starts at its first entry.
  menu->scrollToTop();
  const QRect view = menu->viewport()->rect();
  int whole = 0;
  for (int n = 0; n < menu->count(); ++n)
    if (view.contains(menu->visualItemRect(menu->item(n)))) ++whole;
  // An entry counts only if its whole rectangle lies inside the viewport, so a half visible ninth
  // one does not make nine.
  QCOMPARE(whole, 8);
  // Index 8 is the ninth entry. QRect::bottom() is the last row of pixels inside the viewport, so
  // the entry may touch at most that row.
  QVERIFY(menu->visualItemRect(menu->item(8)).top() >= view.bottom());
  // Each entry is one line of the list's text high.
  QCOMPARE(menu->visualItemRect(menu->item(0)).height(), QFontMetrics(menu->font()).height());
}

// The database path in the phrase menu's hint loses its beginning when the
// bar is too narrow for it, never its end.
void FrmMainTest::phraseMenuHintKeepsTheEndOfThePath_data() {
  QTest::addColumn<bool>("japanese");
  QTest::addColumn<QString>("path");
  QTest::addColumn<bool>("cut");
  const QString deep = QStringLiteral("/home/someone/Music/Quavlet/a folder with a long name/another long folder name/"
                                      "yet another one/database/drums and bass/phrases");
  for (bool japanese : {false, true}) {
    const char* lang = japanese ? "japanese" : "english";
    QTest::addRow("%s, short", lang) << japanese << QStringLiteral("/data/phrases") << false;
    QTest::addRow("%s, long", lang) << japanese << deep << true;
    // The "&" stands in the last part of the path, which must survive the cut, so these rows test
    // escaping and shortening together.
    QTest::addRow("%s, long with &", lang) << japanese << deep + QStringLiteral("/R&B") << true;
    QTest::addRow("%s, short with &", lang) << japanese << QStringLiteral("/data/R&B") << false;
  }
}

void FrmMainTest::phraseMenuHintKeepsTheEndOfThePath() {
  QFETCH(bool, japanese);
  QFETCH(QString, path);
  QFETCH(bool, cut);
  Fixture f(japanese);
  FrmMain& w = f.window;
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  f.settings.DataPath = path.toStdString();
  FillPalette(f, {2});
  // FillPalette has just set the folder to /data, so the path under test goes in after it.
  f.settings.DataPath = path.toStdString();
  QTest::mousePress(w.lblPhrase[2], Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseMove(w.lstPhrase[2]->viewport(), QPoint(5, 5));
  // The hint is the language's menu text followed by the path in round brackets.
  const QString head = QString::fromStdString(f.texts.HintPhraseMenu) + QStringLiteral(" (");
  const QString shown = w.sspInfo->shownCaption();
  QCOMPARE(QString::fromStdString(w.InfoText()), w.sspInfo->caption());
  QVERIFY2(shown.startsWith(head), qPrintable(shown));
  // right(12) gives the whole string when the path is shorter, as with the nine characters of
  // "/data/R&B".
  QVERIFY2(shown.endsWith(path.right(12) + QLatin1Char(')')), qPrintable(shown));
  // Takes off the leading text and the closing bracket, which leaves only the path as shown.
  const QString shownPath = shown.mid(head.size(), shown.size() - head.size() - 1);
  // A shortened path begins with the ellipsis, a single character, and what follows it must be the
  // unchanged end of the real path.
  QCOMPARE(shownPath.startsWith(QChar(0x2026)), cut);
  if (!cut) QCOMPARE(shownPath, path);
  else QVERIFY(path.endsWith(shownPath.mid(1)));
  // The limit is measured on the shown text, in the bar's own font, because a doubled "&" takes
  // the room of one.
  QVERIFY(QFontMetrics(w.sspInfo->font()).horizontalAdvance(shown) <= w.sspInfo->captionWidth());
  // The cell menu's hint is the same.
  w.ShowInfo("");
  // The message was emptied just before, so the same text can only come from the cell menu. A
  // mouse reason counts as really receiving the focus, so the hint is written.
  QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(w.lstGrid, &in);
  QCOMPARE(w.sspInfo->shownCaption(), shown);
}

// The test has its own main function because the classic look must be applied after the
// application object exists and before the first window is built.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::widgets::ApplyClassicLook(app);
  FrmMainTest test;
  // The result is the number of failed tests, so the process ends with 0 only when none failed.
  return QTest::qExec(&test, argc, argv);
}

#include "frm_main_test.moc"
