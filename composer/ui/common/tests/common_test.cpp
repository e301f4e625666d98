#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cmath>

#include "composer/ui/common/drag_manager.h"
#include "composer/ui/common/focus_mark.h"
#include "composer/ui/common/grid.h"
#include "composer/ui/common/h_scroll_bar.h"
#include "composer/ui/common/three_d_button.h"
#include "composer/ui/common/three_d_panel.h"
#include "composer/ui/common/twips.h"
#include "platform/widgets/classic_look.h"
#include "platform/widgets/message_box.h"

using namespace quavlet::ui;
using namespace platform::widgets;

class CommonWidgetsTest : public QObject {
  Q_OBJECT
 private slots:
  void twipsConvertAtFifteenPerPixel();
  void captionsShowDoubledAmpersandOnce();
  void gridHitTestsAndScrolls();
  void gridKeepsTextAndPictures();
  void gridMarksHeadingsOfARunOfColumns();
  void headingBandLiesOnWholeDevicePixels();
  void dragSendsEnterOverLeaveAndDrop();
  void dragIconCanBeSwapped();
  void escapeCancelsDrag();
  void messageBoxMapsButtonsAndAnswers_data();
  void messageBoxMapsButtonsAndAnswers();
  void messageBoxResponderAnswersWithoutShowing();
  void scrollBarKeysGoWithTheArrows_data();
  void scrollBarKeysGoWithTheArrows();
  void widgetsDrawBevelsAndCells();
  void focusMarkDotsAroundTheFocusedPicture();
};

// Draws a panel, a button and a small grid and keeps the picture in
// <build>/screenshots for a person to look at.
void CommonWidgetsTest::widgetsDrawBevelsAndCells() {
  QWidget w;
  w.resize(320, 160);
  w.setAutoFillBackground(true);
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, QColor(160, 176, 176));
  w.setPalette(pal);
  auto* panel = new ThreeDPanel(&w);
  panel->setGeometry(8, 8, 80, 60);
  panel->setCaption(QStringLiteral("Eraser"));
  panel->setAlignment(ThreeDPanel::Align::kCenterBottom);
  panel->setForeColor(QColor(0, 0, 255));
  panel->setFont(WindowFont(QStringLiteral("Times New Roman"), 7.5));
  auto* button = new ThreeDButton(&w);
  button->setGeometry(100, 8, 56, 25);
  QPixmap tri(12, 12);
  tri.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is handed to the button. A pixmap should
    // not be copied or used elsewhere while a painter is still active on it.
    QPainter p(&tri);
    p.setBrush(QColor(0, 128, 0));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(2, 0), QPoint(11, 6), QPoint(2, 11)}));
  }
  button->setPicture(tri);
  auto* grid = new Grid(&w);
  grid->setGeometry(8, 76, 300, 76);
  grid->setRows(3);
  grid->setCols(6);
  for (int c = 1; c < 6; ++c) grid->setText(0, c, QString::number(c));
  grid->setText(1, 0, QStringLiteral(" Track1 "));
  grid->setText(2, 0, QStringLiteral(" Drums "));
  grid->setColWidth(0, 60);
  QPixmap red(20, 20);
  red.fill(QColor(255, 0, 0));
  grid->setPicture(1, 2, red);
  grid->setText(1, 2, QStringLiteral("Gt01"));
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QImage shot = w.grab().toImage();
  // QImage::save does not create directories, so the folder has to exist first.
  QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
  QVERIFY(shot.save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/common-widgets.png")));
  // The bevel's white top edge and the grey panel face are there.
  QCOMPARE(shot.pixelColor(40, 8), QColor(255, 255, 255));
  // The panel covers x 8 to 87 and y 8 to 67, so this point lies well inside the bevel. The
  // caption stands at the bottom edge, which leaves the bare background colour here.
  QCOMPARE(shot.pixelColor(40, 30), QColor(192, 192, 192));
  // cellRect counts from the grid's viewport, while the screenshot counts from the window, hence
  // the mapping. Ten pixels in from the corner is meant to hit the 20 by 20 red picture and miss
  // the cell's border.
  QPoint inPicture = grid->viewport()->mapTo(&w, grid->cellRect(1, 2).topLeft() + QPoint(10, 10));
  QCOMPARE(shot.pixelColor(inPicture), QColor(255, 0, 0));
}

void CommonWidgetsTest::twipsConvertAtFifteenPerPixel() {
  Twips t = Twips::WithTwipsPerPixel(15, 15);
  // At 15 twips per pixel, 120 and 30 divide evenly to 8 and 2. The width 792 / 15 = 52.8 rounds
  // up to 53, and the height 906 / 15 = 60.4 rounds down to 60.
  QCOMPARE(t.Rect(120, 30, 792, 906), QRect(8, 2, 53, 60));
  QCOMPARE(t.ToPixelsX(7575), 505);
  QCOMPARE(t.FromPixelsY(20), 300.0);
  // A ratio of zero must be replaced by a positive one, since the conversions divide by it.
  Twips zero = Twips::WithTwipsPerPixel(0, 0);
  QVERIFY(zero.TwipsPerPixelX() > 0);
}

void CommonWidgetsTest::captionsShowDoubledAmpersandOnce() {
  ThreeDPanel panel;
  panel.setCaption(QStringLiteral("Song Map:Drag && Drop from Phrases"));
  QCOMPARE(panel.shownCaption(), QStringLiteral("Song Map:Drag & Drop from Phrases"));
  QCOMPARE(StripMnemonics(QStringLiteral("&File")), QStringLiteral("File"));
  // The first two ampersands make a pair and show as one; the third stands alone before the b and
  // is dropped.
  QCOMPARE(StripMnemonics(QStringLiteral("a&&&b")), QStringLiteral("a&b"));
}

void CommonWidgetsTest::gridHitTestsAndScrolls() {
  Grid grid;
  grid.setFrameShape(QFrame::NoFrame);
  grid.setRows(7);
  grid.setCols(41);
  for (int c = 0; c < 41; ++c) grid.setColWidth(c, c == 0 ? 50 : 30);
  for (int r = 0; r < 7; ++r) grid.setRowHeight(r, r == 0 ? 14 : 20);
  grid.resize(400, 200);
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  // Header column 0..50, grid line at 50, first frame column from 51.
  QCOMPARE(grid.colAt(10), 0);
  // Each scrolling column takes 30 pixels plus a 1-pixel line, so column 1 starts at 51 and column
  // 2 at 51 + 31 = 82.
  QCOMPARE(grid.colAt(51), 1);
  QCOMPARE(grid.colAt(51 + 31), 2);
  // Row 0 is 14 pixels high, and the line below it at y = 14 still counts as row 0. Row 1 starts
  // at 15.
  QCOMPARE(grid.rowAt(14), 0);
  QCOMPARE(grid.rowAt(15), 1);
  // Column 3 comes two columns of 31 pixels after column 1, so x = 113. Row 2 comes one row of 21
  // pixels after row 1, so y = 36. The lines are not part of the 30 by 20 cell.
  QCOMPARE(grid.cellRect(2, 3), QRect(51 + 62, 15 + 21, 30, 20));
  // Scrolling leaves header column 0 in place and puts column 10 directly after it, at x = 51.
  // Column 3 is then out of sight, and its rectangle has to be empty.
  grid.setLeftCol(10);
  QCOMPARE(grid.leftCol(), 10);
  QCOMPARE(grid.colAt(51), 10);
  QVERIFY(grid.cellRect(2, 3).isEmpty());
  QCOMPARE(grid.cellRect(0, 0).topLeft(), QPoint(0, 0));
  // Keys move the current cell and scroll it into view.
  grid.setFocus();
  grid.setCurrentCell(1, 40);
  // Scrolls the current cell out of view before the keys are sent. With column 1 at the left,
  // column 39 would start at 51 + 38 * 31 = 1229, far beyond the 400-pixel grid, so the later
  // checks show that the key press scrolled.
  grid.setLeftCol(1);
  // Column 40 is the last of 41, so Right must leave the current cell where it is.
  QTest::keyClick(&grid, Qt::Key_Right);
  QCOMPARE(grid.col(), 40);
  QTest::keyClick(&grid, Qt::Key_Left);
  QCOMPARE(grid.col(), 39);
  QVERIFY(grid.lastVisibleCol() >= 39);
  QVERIFY(grid.leftCol() <= 39);
}

void CommonWidgetsTest::gridMarksHeadingsOfARunOfColumns() {
  Grid grid;
  grid.setFrameShape(QFrame::NoFrame);
  grid.setRows(7);
  grid.setCols(41);
  for (int c = 0; c < 41; ++c) grid.setColWidth(c, c == 0 ? 50 : 30);
  for (int r = 0; r < 7; ++r) grid.setRowHeight(r, r == 0 ? 15 : 20);
  grid.resize(400, 200);
  grid.show();
  QVERIFY(QTest::qWaitForWindowExposed(&grid));
  auto bandShown = [&](int row, int col) {
    QImage image = grid.viewport()->grab().toImage();
    QRect cell = grid.cellRect(row, col);
    QRectF band = Grid::headingBand(cell, 1.0);
    QColor c = image.pixelColor(band.toRect().center());
    return c == QColor(0, 128, 255);
  };
  QVERIFY(!bandShown(0, 3));
  grid.setMarkedColumns(3, 5);
  for (int col : {3, 4, 5}) QVERIFY(bandShown(0, col));
  QVERIFY(!bandShown(0, 2));
  QVERIFY(!bandShown(0, 6));
  QVERIFY(!bandShown(2, 4));  // only the heading row
  grid.setMarkedColumns(1, 0);
  QVERIFY(!bandShown(0, 4));
}

void CommonWidgetsTest::headingBandLiesOnWholeDevicePixels() {
  // Both grid sizes' heading heights, at the common scales.
  for (QRect cell : {QRect(51, 0, 30, 15), QRect(113, 0, 45, 22), QRect(17, 0, 33, 11)}) {
    for (qreal dpr : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
      QRectF band = Grid::headingBand(cell, dpr);
      const QString at = QStringLiteral("%1x%2 at %3").arg(cell.width()).arg(cell.height()).arg(dpr);
      QVERIFY2(!band.isEmpty(), qPrintable(at));
      for (qreal edge : {band.left(), band.right(), band.top(), band.bottom()}) {
        qreal device = edge * dpr;
        QVERIFY2(std::abs(device - std::round(device)) < 1e-9, qPrintable(at));
      }
      // Inside the cell and its bevel, at least two device pixels high.
      QVERIFY2(band.left() >= cell.left() && band.right() <= cell.right() + 1, qPrintable(at));
      QVERIFY2(band.top() > cell.top() && band.bottom() <= cell.bottom(), qPrintable(at));
      QVERIFY2(band.height() * dpr >= 2 - 1e-9, qPrintable(at));
    }
  }
}

void CommonWidgetsTest::gridKeepsTextAndPictures() {
  Grid grid;
  grid.setRows(3);
  grid.setCols(3);
  QPixmap pic(20, 20);
  pic.fill(Qt::red);
  grid.setText(1, 2, QStringLiteral("Dr01"));
  grid.setPicture(1, 2, pic);
  QCOMPARE(grid.text(1, 2), QStringLiteral("Dr01"));
  QCOMPARE(grid.picture(1, 2).size(), QSize(20, 20));
  QVERIFY(grid.text(5, 5).isEmpty());  // outside: no crash, nothing
  // Writing outside the grid must be ignored, and reading the same place must give an empty text.
  grid.setText(-1, 0, QStringLiteral("x"));
  QVERIFY(grid.text(-1, 0).isEmpty());
}

namespace {

// A window with three 50-pixel labels at x = 0, 100 and 200, of which only the middle one is
// registered as a drop target. The callbacks write tag, state or index, and position to the log,
// so a test can compare the whole sequence at once. They capture this, so a fixture must stay
// where it was built and not be copied or moved.
struct DragFixture {
  QWidget window;
  QLabel* source;
  QLabel* target;
  QLabel* other;
  DragManager* manager;
  QStringList log;
  DragFixture() {
    window.resize(300, 100);
    source = new QLabel(QStringLiteral("src"), &window);
    source->setGeometry(0, 0, 50, 50);
    target = new QLabel(QStringLiteral("dst"), &window);
    target->setGeometry(100, 0, 50, 50);
    other = new QLabel(QStringLiteral("none"), &window);
    other->setGeometry(200, 0, 50, 50);
    manager = new DragManager(&window);
    manager->registerTarget(
        target,
        [this](const DragSource& s, QPoint p, int state) {
          log << QStringLiteral("over %1 %2 %3,%4").arg(s.tag).arg(state).arg(p.x()).arg(p.y());
        },
        [this](const DragSource& s, QPoint p) {
          log << QStringLiteral("drop %1 %2 %3,%4").arg(s.tag).arg(s.index).arg(p.x()).arg(p.y());
        });
    window.show();
  }
};

}  // namespace

void CommonWidgetsTest::dragSendsEnterOverLeaveAndDrop() {
  DragFixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  QPixmap icon(16, 16);
  icon.fill(Qt::blue);
  // The drag starts at a global position, while the mouse events below use window coordinates.
  f.manager->begin(f.source, QStringLiteral("Inst"), 3, icon, f.source->mapToGlobal(QPoint(10, 10)));
  QVERIFY(f.manager->isDragging());
  QTest::mouseMove(&f.window, QPoint(110, 10));
  QTest::mouseMove(&f.window, QPoint(120, 20));
  // The target is told about the leave in its own coordinates, although the pointer is outside it:
  // 210 - 100 gives the 110,10 in the log, with state 1.
  QTest::mouseMove(&f.window, QPoint(210, 10));  // leaves onto a control that is no target
  QTest::mouseMove(&f.window, QPoint(130, 30));
  QTest::mouseRelease(&f.window, Qt::LeftButton, {}, QPoint(130, 30));
  QVERIFY(!f.manager->isDragging());
  // State 0 is logged on entering, 2 on moving within the target and 1 on leaving. Coming back
  // gives 0 again, not 2. The drop carries the source's index 3 in place of a state, and no leave
  // comes before it.
  QCOMPARE(f.log, (QStringList{
      QStringLiteral("over Inst 0 10,10"), QStringLiteral("over Inst 2 20,20"),
      QStringLiteral("over Inst 1 110,10"), QStringLiteral("over Inst 0 30,30"),
      QStringLiteral("drop Inst 3 30,30")}));
}

void CommonWidgetsTest::dragIconCanBeSwapped() {
  DragFixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  // The pixmaps are never filled, because only their sizes are compared.
  QPixmap a(16, 16), b(32, 32);
  f.manager->begin(f.source, QStringLiteral("SongMap"), -1, a, f.source->mapToGlobal(QPoint(5, 5)));
  QCOMPARE(f.manager->dragIcon().size(), QSize(16, 16));
  f.manager->setDragIcon(b);
  QCOMPARE(f.manager->dragIcon().size(), QSize(32, 32));
  // The release at x = 220 is over the unregistered label, and the pointer never crossed the
  // target, so neither callback may run.
  QTest::mouseRelease(&f.window, Qt::LeftButton, {}, QPoint(220, 10));
  QVERIFY(f.log.isEmpty());  // dropped on no target
}

void CommonWidgetsTest::escapeCancelsDrag() {
  DragFixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  f.manager->begin(f.source, QStringLiteral("Eraser"), -1, QPixmap(8, 8), f.source->mapToGlobal(QPoint(5, 5)));
  QTest::mouseMove(&f.window, QPoint(110, 10));
  QTest::keyClick(&f.window, Qt::Key_Escape);
  QVERIFY(!f.manager->isDragging());
  // One entry comes from entering the target and one from the leave that Escape causes. Exactly
  // two entries also means that there was no drop.
  QCOMPARE(f.log.size(), 2);
  QVERIFY(f.log.last().startsWith(QStringLiteral("over Eraser 1")));
}

void CommonWidgetsTest::messageBoxMapsButtonsAndAnswers_data() {
  QTest::addColumn<int>("style");
  QTest::addColumn<int>("click");  // QMessageBox::StandardButton to press, 0 = default by Enter
  QTest::addColumn<int>("answer");
  QTest::newRow("ok") << int(kMbOk | kMbIconExclamation) << 0 << int(kIdOk);
  // The default-button bits select the second button, No. With no button named to click, the
  // default is pressed, so the answer must be No.
  QTest::newRow("yesno default no") << int(kMbYesNo | kMbIconQuestion | kMbDefButton2) << 0 << int(kIdNo);
  QTest::newRow("yesno yes") << int(kMbYesNo | kMbIconQuestion | kMbDefButton2) << int(QMessageBox::Yes) << int(kIdYes);
  QTest::newRow("yesnocancel cancel") << int(kMbYesNoCancel) << int(QMessageBox::Cancel) << int(kIdCancel);
  QTest::newRow("retrycancel retry") << int(kMbRetryCancel) << int(QMessageBox::Retry) << int(kIdRetry);
}

void CommonWidgetsTest::messageBoxMapsButtonsAndAnswers() {
  QFETCH(int, style);
  QFETCH(int, click);
  QFETCH(int, answer);
  QString seenTitle;
  // Showing the box blocks in its own event loop, so the click has to be scheduled beforehand. The
  // timer fires inside that loop, while the locals captured by reference are still alive.
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seenTitle = box->windowTitle();
    if (click == 0) box->defaultButton()->click();
    else box->button(static_cast<QMessageBox::StandardButton>(click))->click();
  });
  int got = ShowMessageBox(nullptr, QStringLiteral("text"), QStringLiteral("Quavlet"), style);
  QCOMPARE(seenTitle, QStringLiteral("Quavlet"));
  QCOMPARE(got, answer);
}

void CommonWidgetsTest::messageBoxResponderAnswersWithoutShowing() {
  MessageBoxRequest seen;
  // The lambda writes to a local variable by reference, so it must not stay installed after this
  // function returns.
  SetMessageBoxAnswerProvider([&](const MessageBoxRequest& r) {
    seen = r;
    return int(kIdNo);
  });
  int got = ShowMessageBox(nullptr, QStringLiteral("Save?"), QStringLiteral("Quavlet"), kMbYesNoCancel | kMbIconQuestion);
  // The provider is removed before the comparisons, because a failing QCOMPARE returns at once and
  // would leave it set for later tests.
  SetMessageBoxAnswerProvider(nullptr);
  QCOMPARE(got, int(kIdNo));
  QCOMPARE(seen.text, QStringLiteral("Save?"));
  QCOMPARE(seen.style, kMbYesNoCancel | kMbIconQuestion);
}

// A key moves the value the way the arrow button on its side, or the
// trough, does with the mouse; in a right-to-left layout the arrows trade
// sides and the keys with them.
void CommonWidgetsTest::scrollBarKeysGoWithTheArrows_data() {
  QTest::addColumn<bool>("rightToLeft");
  QTest::addColumn<QString>("action");
  QTest::addColumn<int>("expected");
  // Expected values start from 120 with a step of 1 and a page of 10, in the range 30 to 280.
  // Right gives 121, or 119 when mirrored, and a trough click 130 or 110. Up, Down, the page keys,
  // Home and End give the same value in both layouts.
  const struct {
    const char* action;
    int leftToRight;
    int rightToLeft;
  } rows[] = {
      {"right arrow", 121, 119}, {"key Right", 121, 119}, {"left arrow", 119, 121}, {"key Left", 119, 121},
      {"key Down", 121, 121},    {"key Up", 119, 119},    {"trough right", 130, 110}, {"trough left", 110, 130},
      {"key PageDown", 130, 130}, {"key PageUp", 110, 110}, {"key Home", 30, 30},     {"key End", 280, 280},
  };
  for (const auto& r : rows) {
    // Each action makes two rows, one for each layout direction, so the 12 actions become 24 runs.
    QTest::addRow("%s", r.action) << false << QString::fromLatin1(r.action) << r.leftToRight;
    QTest::addRow("right-to-left, %s", r.action) << true << QString::fromLatin1(r.action) << r.rightToLeft;
  }
}

void CommonWidgetsTest::scrollBarKeysGoWithTheArrows() {
  QFETCH(bool, rightToLeft);
  QFETCH(QString, action);
  QFETCH(int, expected);
  HScrollBar bar;
  bar.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
  bar.setRange(30, 280);
  bar.setSingleStep(1);
  bar.setPageStep(10);
  bar.setValue(120);
  bar.resize(200, 17);
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  const int y = bar.height() / 2;
  // The arrow buttons are square at the ends; the thumb stands near the
  // middle at 120, so the trough is hit well away from both.
  if (action == QLatin1String("right arrow")) QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 4, y));
  else if (action == QLatin1String("left arrow")) QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(3, y));
  else if (action == QLatin1String("trough right")) QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 25, y));
  else if (action == QLatin1String("trough left")) QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(24, y));
  else {
    // Mouse actions were handled above, so what is left must be a key name. The check on the map
    // makes a misspelt action fail instead of sending a default key.
    const QMap<QString, Qt::Key> keys{{"key Right", Qt::Key_Right}, {"key Left", Qt::Key_Left},
                                      {"key Down", Qt::Key_Down},   {"key Up", Qt::Key_Up},
                                      {"key PageDown", Qt::Key_PageDown}, {"key PageUp", Qt::Key_PageUp},
                                      {"key Home", Qt::Key_Home},   {"key End", Qt::Key_End}};
    QVERIFY(keys.contains(action));
    QTest::keyClick(&bar, keys.value(action));
  }
  QCOMPARE(bar.value(), expected);
}

// A picture that takes the focus gets a dotted frame around it, drawn on
// its container without touching its own pixels, and only while it has the
// focus.
void CommonWidgetsTest::focusMarkDotsAroundTheFocusedPicture() {
  QWidget panel;
  panel.resize(60, 60);
  QPalette pal = panel.palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  panel.setPalette(pal);
  panel.setAutoFillBackground(true);
  auto* picture = new QWidget(&panel);
  picture->setGeometry(20, 20, 20, 20);
  picture->setFocusPolicy(Qt::TabFocus);
  QPalette red = picture->palette();
  red.setColor(QPalette::Window, QColor(255, 0, 0));
  picture->setPalette(red);
  picture->setAutoFillBackground(true);
  auto* other = new QWidget(&panel);
  other->setGeometry(0, 0, 5, 5);
  other->setFocusPolicy(Qt::TabFocus);
  auto* mark = new FocusMark(picture, 3);
  panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&panel));
  panel.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&panel));
  other->setFocus();
  QVERIFY(!mark->isVisible());

  picture->setFocus(Qt::TabFocusReason);
  QVERIFY(mark->isVisible());
  QCOMPARE(mark->geometry(), QRect(17, 17, 26, 26));
  QImage shot = panel.grab().toImage();
  const QRgb black = qRgb(0, 0, 0), grey = qRgb(192, 192, 192);
  // The frame's corners and every other pixel along its edges are black,
  // the pixels between grey.
  QCOMPARE(shot.pixel(17, 17), black);
  QCOMPARE(shot.pixel(19, 17), black);
  QCOMPARE(shot.pixel(18, 17), grey);
  QCOMPARE(shot.pixel(17, 42), black);
  QCOMPARE(shot.pixel(42, 18), grey);
  QCOMPARE(shot.pixel(42, 19), black);
  // Inside the frame, the gap and the picture are left alone.
  QCOMPARE(shot.pixel(18, 18), grey);
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 40; ++x) QCOMPARE(shot.pixel(x, y), qRgb(255, 0, 0));

  // The mark goes with the picture.
  picture->move(24, 20);
  QCOMPARE(mark->geometry(), QRect(21, 17, 26, 26));
  other->setFocus(Qt::TabFocusReason);
  QVERIFY(!mark->isVisible());
  QCOMPARE(panel.grab().toImage().pixel(21, 17), grey);
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The look is applied before any widget exists, since the pixel colours and the places clicked
  // on the scroll bar depend on the style.
  ApplyClassicLook(app);
  CommonWidgetsTest test;
  // qExec returns the number of failed tests, so the process exits with 0 only when none failed.
  return QTest::qExec(&test, argc, argv);
}

#include "common_test.moc"
