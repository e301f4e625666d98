// Every picture the programs ask for exists in the resources, declares the
// size it is used at and renders as a real drawing.
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>

#include "data/pictures/pictures.h"

namespace {

// Number of distinct colours (alpha included) in an image.
int DistinctColours(const QImage& image) {
  QSet<QRgb> colours;
  // Fully transparent pixels all become the same value here, so an empty background counts as one
  // colour in the total.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) colours.insert(argb.pixel(x, y));
  return static_cast<int>(colours.size());
}

// Share of pixels that are at least half opaque.
double CoveredShare(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  int covered = 0;
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(argb.pixel(x, y)) >= 128) ++covered;
  // For a 32 x 32 icon, a share above 0.10 means at least 103 of the 1024 pixels.
  return double(covered) / (argb.width() * argb.height());
}

// Asks the SVG itself instead of going through RenderImage, whose result has whatever size was
// requested. A file that can't be read gives an invalid size, which equals none of the listed
// ones.
QSize DeclaredSize(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QSvgRenderer renderer(file.readAll());
  return renderer.isValid() ? renderer.defaultSize() : QSize();
}

// Colours named in an SVG's text that are not among the sixteen VGA colours.
QStringList ColoursOutsidePalette(const QString& path) {
  static const QSet<QString> vga = {
      "#000000", "#000080", "#008000", "#008080", "#800000", "#800080",
      "#808000", "#c0c0c0", "#808080", "#0000ff", "#00ff00", "#00ffff",
      "#ff0000", "#ff00ff", "#ffff00", "#ffffff"};
  QFile file(path);
  // An unreadable file is reported as an outside colour, so the palette test fails instead of
  // passing on no text.
  if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("(unreadable)")};
  const QString text = QString::fromUtf8(file.readAll());
  QStringList outside;
  static const QRegularExpression colour(QStringLiteral("#[0-9a-fA-F]{3,8}\\b"));
  for (auto it = colour.globalMatch(text); it.hasNext();) {
    // Lower case makes "#FFFFFF" match the set. A short form such as "#fff" or one with alpha
    // digits is not in the set and is reported, even if it means the same colour.
    const QString c = it.next().captured(0).toLower();
    if (!vga.contains(c)) outside << c;
  }
  return outside;
}

QStringList AllPicturePaths() {
  QStringList paths;
  for (int key : pictures::InstrumentIconKeys()) paths << pictures::InstrumentIconPath(key);
  for (const auto& list : {pictures::ComposerPictures(), pictures::SetupPictures()})
    for (const auto& info : list) paths << pictures::PicturePath(info.name);
  return paths;
}

}  // namespace

// Qt Test runs initTestCase before the other slots, which rely on the resources it registers.
class PicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    InitQuavletPictures();
    InitQuavletSetupPictures();
    // Registering twice must be harmless.
    InitQuavletPictures();
  }

  void instrumentKeysAreTheSheet() {
    const auto keys = pictures::InstrumentIconKeys();
    // The fourteen family rows hold 85 keys and the last row seven more beside its gap. The same
    // count in a set shows that no key is listed twice.
    QCOMPARE(keys.size(), size_t{92});
    QSet<int> unique(keys.begin(), keys.end());
    QCOMPARE(unique.size(), qsizetype{92});
    for (int n : {0, 31, 127, 1000, 1016, 1024, 1025, 1040, 1048, 128})
      QVERIFY2(unique.contains(n), qPrintable(QString::number(n)));
    for (int n : {1, 129, 999, 1001, -1}) QVERIFY(!unique.contains(n));
    int row = -1, column = -1;
    QVERIFY(pictures::InstrumentIconCell(128, &row, &column));
    QCOMPARE(row, 14);
    QCOMPARE(column, 7);
    QVERIFY(pictures::InstrumentIconCell(31, &row, &column));
    QCOMPARE(row, 3);
    QCOMPARE(column, 7);
    // The table does contain -1, as the gap marker, so this checks that the marker can't be looked
    // up as an icon.
    QVERIFY(!pictures::InstrumentIconCell(-1, &row, &column));
    QVERIFY(!pictures::InstrumentIconCell(2, &row, &column));
  }

  void everyInstrumentIconRenders() {
    QSet<QByteArray> seen;
    for (int key : pictures::InstrumentIconKeys()) {
      const QString path = pictures::InstrumentIconPath(key);
      QVERIFY2(QFile::exists(path), qPrintable(path));
      // Checked apart from the pixmap's size, which is 32 x 32 whatever the file declares, since
      // rendering scales to the requested size.
      QCOMPARE(DeclaredSize(path), QSize(32, 32));
      const QPixmap pixmap = pictures::InstrumentIcon(key);
      QVERIFY2(!pixmap.isNull(), qPrintable(path));
      QCOMPARE(pixmap.size(), QSize(32, 32));
      const QImage image = pixmap.toImage();
      QVERIFY2(DistinctColours(image) >= 4, qPrintable(path));
      QVERIFY2(CoveredShare(image) > 0.10, qPrintable(path));
      // Each key has a drawing of its own, not a copy of another key's.
      const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
      // At four bytes a pixel the rows have no padding, so equal pictures give equal bytes: 32 x
      // 32 x 4 = 4096. The array copies them, so it stays valid in the set after argb is gone.
      const QByteArray bytes(reinterpret_cast<const char*>(argb.constBits()),
                             argb.sizeInBytes());
      QVERIFY2(!seen.contains(bytes), qPrintable(path + " repeats another icon"));
      seen.insert(bytes);
    }
  }

  void everyListedPictureRenders() {
    for (const auto& list : {pictures::ComposerPictures(), pictures::SetupPictures()}) {
      for (const auto& info : list) {
        const QString path = pictures::PicturePath(info.name);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const QSize size(info.width, info.height);
        QCOMPARE(DeclaredSize(path), size);
        const QPixmap pixmap = pictures::Picture(info.name);
        QVERIFY2(!pixmap.isNull(), qPrintable(path));
        QCOMPARE(pixmap.size(), size);
        // Two is enough for a shape in a single colour on a transparent ground; the instrument
        // icons must show four.
        QVERIFY2(DistinctColours(pixmap.toImage()) >= 2, qPrintable(path));
        QVERIFY2(CoveredShare(pixmap.toImage()) > 0.10, qPrintable(path));
      }
    }
  }

  void drawnInTheSixteenColours() {
    for (const QString& path : AllPicturePaths()) {
      const QStringList outside = ColoursOutsidePalette(path);
      QVERIFY2(outside.isEmpty(), qPrintable(path + ": " + outside.join(' ')));
    }
  }

  void unknownPicturesAreNull() {
    // Each line takes a different way to fail: a number absent from the sheet, the gap marker, a
    // name in neither list, and a path with no resource behind it.
    QVERIFY(pictures::InstrumentIcon(2).isNull());
    QVERIFY(pictures::InstrumentIcon(-1).isNull());
    QVERIFY(pictures::Picture("no_such_picture").isNull());
    QVERIFY(pictures::RenderImage(QStringLiteral(":/pictures/missing.svg")).isNull());
  }

  void rendersAtARequestedSize() {
    // Differs from the declared 32 x 32 on purpose, so the result shows that the requested size
    // wins.
    const QImage small = pictures::RenderImage(pictures::InstrumentIconPath(0), QSize(20, 20));
    QCOMPARE(small.size(), QSize(20, 20));
    QVERIFY(DistinctColours(small) >= 4);
  }
};

// Creates the application object that QPixmap needs before the slots run. The moc file is included
// after it because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(PicturesTest)
#include "pictures_test.moc"
