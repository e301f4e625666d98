// The main window on a scaled screen. ctest runs this at QT_SCALE_FACTOR
// 1, 1.25, 1.5 and 2: pictures must be their drawings at the screen's
// device size (not small pictures scaled up), and the song map's lines and
// bevels whole device pixels, equally wide everywhere.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <vector>

#include "composer/core/common/texts.h"
#include "composer/ui/common/pictures.h"
#include "composer/ui/common/sharp_labels.h"
#include "composer/ui/main/frm_main.h"
#include "data/pictures/pictures.h"
#include "platform/widgets/classic_look.h"

using composer::ui::FrmMain;
using composer::ui::Grid;
namespace core = composer::core;

namespace {

const QColor kPanelFace(192, 192, 192);
const QColor kCellFace(255, 255, 255);
const QColor kLineGrey(128, 128, 128);

struct Fixture {
  core::Texts texts;
  core::Song song;
  core::PhraseLibrary library;
  core::Settings settings;
  FrmMain window;
  Fixture() : window(texts, song, library, settings) {
    core::LoadEnglishTexts(texts, window, window);
    window.SetGridSize(1);
    window.show();
  }
};

int Device(double logical, qreal ratio) { return static_cast<int>(std::lround(logical * ratio)); }

// A drawing rendered straight from its SVG at `size` device pixels over a
// face colour, as it must appear on the screen.
QImage Expected(const QString& path, QSize size, const QColor& face) {
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(face);
  QPainter p(&out);
  p.drawImage(0, 0, pictures::RenderImage(path, size));
  p.end();
  return out;
}

// Where `widget` begins in the window's grab, in device pixels.
QPoint DeviceOrigin(QWidget* widget, QWidget* window, QPoint logical, qreal ratio) {
  QPoint at = widget->mapTo(window, logical);
  return QPoint(Device(at.x(), ratio), Device(at.y(), ratio));
}

// The number of pixels of `shot` from `origin` on that differ from `expected`.
int Differences(const QImage& shot, QPoint origin, const QImage& expected) {
  int n = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      if (shot.pixel(origin.x() + x, origin.y() + y) != expected.pixel(x, y)) ++n;
  return n;
}

// Runs of one colour along a line of pixels: start and length of each run
// of `colour`.
struct Run {
  int start;
  int length;
  bool operator==(const Run&) const = default;
};
template <typename Pixel>
std::vector<Run> RunsOf(const QColor& colour, int from, int to, Pixel pixel) {
  std::vector<Run> runs;
  for (int i = from; i < to; ++i) {
    if (pixel(i) != colour) continue;
    if (!runs.empty() && runs.back().start + runs.back().length == i) ++runs.back().length;
    else runs.push_back(Run{i, 1});
  }
  return runs;
}

void SaveShot(const QImage& shot, const QString& what) {
  QDir().mkpath(QStringLiteral(QUAVLET_SCREENSHOT_DIR));
  shot.save(QStringLiteral(QUAVLET_SCREENSHOT_DIR "/%1-at-%2.png").arg(what, qEnvironmentVariable("QT_SCALE_FACTOR", "1")));
}

}  // namespace

class FrmMainScaledTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    InitQuavletPictures();
    quavlet::ui::KeepLabelPicturesSharp();
  }
  void paletteEraserShakerAndRewindAreTheirDrawings();
  void picturesMadeForAnotherRatioAreDrawnAgain();
  void songMapLinesAreEquallyWideWholeDevicePixels();
  void headerBevelsAreEquallyWide();
};

void FrmMainScaledTest::paletteEraserShakerAndRewindAreTheirDrawings() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  const int instruments[core::CategoryCount] = {1000, 33, 25, 80, 0, 48, 56, 104};
  for (int i = 0; i < core::CategoryCount; ++i) {
    auto* item = new QListWidgetItem(QStringLiteral("x%1.mid").arg(i));
    item->setData(Qt::UserRole, instruments[i]);
    f.window.lstPhrase[i]->addItem(item);
    f.window.SelectPhraseMenuEntry(i, 0);
  }
  QImage shot = f.window.grab().toImage();
  SaveShot(shot, QStringLiteral("main-window"));
  const qreal ratio = shot.devicePixelRatio();
  QCOMPARE(ratio, f.window.devicePixelRatioF());
  // A 20 x 20 picture covers 20 x ratio device pixels: 40 x 40 at a scale of 2.
  const QSize icon(Device(20, ratio), Device(20, ratio));
  if (qFuzzyCompare(ratio, 2.0)) QCOMPARE(icon, QSize(40, 40));
  for (int i = 0; i < core::CategoryCount; ++i) {
    QCOMPARE(f.window.imgInst[i]->size(), QSize(20, 20));
    QImage expected = Expected(pictures::InstrumentIconPath(instruments[i]), icon, kPanelFace);
    QCOMPARE(Differences(shot, DeviceOrigin(f.window.imgInst[i], &f.window, QPoint(), ratio), expected), 0);
  }
  QCOMPARE(Differences(shot, DeviceOrigin(f.window.imgEraser, &f.window, QPoint(), ratio),
                       Expected(pictures::PicturePath("eraser"), icon, kPanelFace)),
           0);
  QCOMPARE(Differences(shot, DeviceOrigin(f.window.imgRandom, &f.window, QPoint(), ratio),
                       Expected(pictures::PicturePath("shaker"), icon, kPanelFace)),
           0);
  // The rewind button's 12 x 12 picture, centred on the button.
  QPoint centre = f.window.sscRewind->rect().center() - QPoint(6, 6);
  QCOMPARE(Differences(shot, DeviceOrigin(f.window.sscRewind, &f.window, centre, ratio),
                       Expected(pictures::PicturePath("rewind"), QSize(Device(12, ratio), Device(12, ratio)), kPanelFace)),
           0);
}

void FrmMainScaledTest::picturesMadeForAnotherRatioAreDrawnAgain() {
  // Pictures made for a ratio of 1 (as on another screen) shown on this
  // one, in a label, a song-map cell and a 3D button: each shows the
  // drawing at this screen's device size.
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  // The label stands in for the first palette icon, on its panel.
  auto* label = new QLabel(f.window.sspInst[0]);
  label->setGeometry(f.window.imgInst[0]->geometry());
  f.window.imgInst[0]->hide();
  label->setPixmap(quavlet::ui::LoadPicture("shaker", QSize(20, 20), 1.0));
  label->show();
  f.window.grdSongMap->setPicture(2, 2, quavlet::ui::LoadPicture("inst27", QSize(20, 20), 1.0));
  f.window.sscRewind->setPicture(quavlet::ui::LoadPicture("rewind", QSize(12, 12), 1.0));
  QImage shot = f.window.grab().toImage();
  const qreal ratio = shot.devicePixelRatio();
  QCOMPARE(label->pixmap().devicePixelRatio(), ratio);
  QCOMPARE(Differences(shot, DeviceOrigin(label, &f.window, QPoint(), ratio),
                       Expected(pictures::PicturePath("shaker"), QSize(Device(20, ratio), Device(20, ratio)), kPanelFace)),
           0);
  QRect cell = f.window.grdSongMap->cellRect(2, 2);
  QPoint picture = cell.topLeft() + QPoint((cell.width() - 20) / 2, (cell.height() - 20) / 2);
  QCOMPARE(Differences(shot, DeviceOrigin(f.window.grdSongMap->viewport(), &f.window, picture, ratio),
                       Expected(pictures::InstrumentIconPath(27), QSize(Device(20, ratio), Device(20, ratio)), kCellFace)),
           0);
  QPoint centre = f.window.sscRewind->rect().center() - QPoint(6, 6);
  QCOMPARE(Differences(shot, DeviceOrigin(f.window.sscRewind, &f.window, centre, ratio),
                       Expected(pictures::PicturePath("rewind"), QSize(Device(12, ratio), Device(12, ratio)), kPanelFace)),
           0);
  // A pixmap that is no drawing of ours stays as it was given.
  QPixmap plain(8, 8);
  plain.fill(Qt::red);
  label->setPixmap(plain);
  f.window.grab();
  QCOMPARE(label->pixmap().cacheKey(), plain.cacheKey());
}

void FrmMainScaledTest::songMapLinesAreEquallyWideWholeDevicePixels() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  Grid* grid = f.window.grdSongMap;
  // The current cell's dotted frame is left out of sight.
  grid->setCurrentCell(core::MapRows - 1, core::MapColumns - 1);
  QImage shot = grid->grab().toImage();
  SaveShot(shot, QStringLiteral("song-map"));
  const qreal ratio = shot.devicePixelRatio();
  const int line = std::max(1, static_cast<int>(std::lround(ratio)));
  // The body: the frame cells that are wholly in view, with the lines right
  // of and below them, in device pixels.
  int lastCol = grid->leftCol();
  while (lastCol + 1 < grid->cols()) {
    QRect next = grid->cellRect(1, lastCol + 1);
    if (next.isEmpty() || next.right() + 1 >= grid->viewport()->width()) break;
    ++lastCol;
  }
  int lastRow = grid->topRow();
  while (lastRow + 1 < grid->rows()) {
    QRect next = grid->cellRect(lastRow + 1, 1);
    if (next.isEmpty() || next.bottom() + 1 >= grid->viewport()->height()) break;
    ++lastRow;
  }
  QVERIFY(lastCol > grid->leftCol() + 1);
  QVERIFY(lastRow > grid->topRow() + 1);
  QRect first = grid->cellRect(grid->topRow(), grid->leftCol());
  QRect last = grid->cellRect(lastRow, lastCol);
  const int x0 = Device(first.left(), ratio), y0 = Device(first.top(), ratio);
  const int x1 = Device(last.left() + last.width() + 1, ratio), y1 = Device(last.top() + last.height() + 1, ratio);
  auto colour = [&shot](int x, int y) { return shot.pixelColor(x, y); };
  // An empty song map is white cells and grey lines, nothing in between.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (colour(x, y) != kCellFace && colour(x, y) != kLineGrey)
        QFAIL(qPrintable(QStringLiteral("a blended pixel at %1,%2").arg(x).arg(y)));
  // Along every row of pixels between the horizontal lines the vertical
  // lines stand at the same places, each `line` pixels wide: one per column.
  std::vector<Run> columns;
  for (int y = y0; y < y1; ++y) {
    auto runs = RunsOf(kLineGrey, x0, x1, [&](int x) { return colour(x, y); });
    if (runs.size() == 1 && runs[0].length == x1 - x0) continue;  // on a horizontal line
    if (columns.empty()) columns = runs;
    QCOMPARE(runs, columns);
  }
  QCOMPARE(static_cast<int>(columns.size()), lastCol - grid->leftCol() + 1);
  for (const Run& r : columns) QCOMPARE(r.length, line);
  // And the same down every column of pixels for the horizontal lines.
  std::vector<Run> rows;
  for (int x = x0; x < x1; ++x) {
    auto runs = RunsOf(kLineGrey, y0, y1, [&](int y) { return colour(x, y); });
    if (runs.size() == 1 && runs[0].length == y1 - y0) continue;  // on a vertical line
    if (rows.empty()) rows = runs;
    QCOMPARE(runs, rows);
  }
  QCOMPARE(static_cast<int>(rows.size()), lastRow - grid->topRow() + 1);
  for (const Run& r : rows) QCOMPARE(r.length, line);
}

void FrmMainScaledTest::headerBevelsAreEquallyWide() {
  Fixture f;
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  Grid* grid = f.window.grdSongMap;
  QImage shot = grid->grab().toImage();
  const qreal ratio = shot.devicePixelRatio();
  const int line = std::max(1, static_cast<int>(std::lround(ratio)));
  const QColor white(255, 255, 255);
  // Each frame heading: a white band along its top and its left and a grey
  // one along its bottom, `line` pixels each, at every heading alike. The
  // bands are read a few pixels in from the corner, clear of the number.
  for (int c = grid->leftCol(); c < grid->leftCol() + 4; ++c) {
    QRect cell = grid->cellRect(0, c);
    const int x = Device(cell.left() + 3, ratio);
    const int y = Device(cell.top() + 2, ratio);
    auto down = RunsOf(white, Device(cell.top(), ratio), Device(cell.bottom() + 1, ratio),
                       [&](int yy) { return shot.pixelColor(x, yy); });
    QCOMPARE(down, (std::vector<Run>{Run{Device(cell.top(), ratio), line}}));
    auto across = RunsOf(white, Device(cell.left(), ratio), Device(cell.left() + 6, ratio),
                         [&](int xx) { return shot.pixelColor(xx, y); });
    QCOMPARE(across, (std::vector<Run>{Run{Device(cell.left(), ratio), line}}));
    auto shadow = RunsOf(kLineGrey, Device(cell.top(), ratio), Device(cell.bottom() + 1, ratio),
                         [&](int yy) { return shot.pixelColor(x, yy); });
    QVERIFY(!shadow.empty());
    QCOMPARE(shadow.front().length, line);
  }
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  platform::widgets::ApplyClassicLook(app);
  FrmMainScaledTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "frm_main_scaled_test.moc"
