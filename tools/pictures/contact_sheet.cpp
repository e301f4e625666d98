// Writes one PNG showing every drawn picture at its natural size, with a
// pixel-exact enlargement beside it for judging the drawing:
//   contact_sheet OUTPUT.png [ZOOM]
// Run it with QT_QPA_PLATFORM=offscreen on a machine without a display.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/pictures/pictures.h"

namespace {

constexpr QRgb kSheetGrey = qRgb(192, 192, 192);
constexpr int kMargin = 16;
constexpr int kLabelHeight = 14;

struct Item {
  QString label;
  QImage image;
  QImage small;  // the same picture at the size the palette shows it
  // Set for the flowed pictures, whose enlargement depends on their width; icons leave it at 0.
  int zoom = 0;  // 0: the sheet's zoom
};

// Draws the picture at (x, y), its enlargement 8 pixels to the right, and the label under the
// enlargement. The label box spans both copies but is at least 130 pixels wide, so a narrow
// picture still has room for its name.
void DrawItem(QPainter& p, const Item& item, int x, int y, int zoom) {
  if (item.zoom > 0) zoom = item.zoom;
  p.drawImage(x, y, item.image);
  if (!item.small.isNull()) p.drawImage(x + 6, y + item.image.height() + 6, item.small);
  const int zx = x + item.image.width() + 8;
  p.drawImage(QRect(zx, y, item.image.width() * zoom, item.image.height() * zoom),
              item.image);
  const int h = item.image.height() * zoom;
  p.setPen(Qt::black);
  p.drawText(QRect(x, y + h + 1, std::max(item.image.width() * (zoom + 1) + 8, 130), kLabelHeight),
             Qt::AlignLeft | Qt::AlignTop, item.label);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to exist before fonts are used and text is drawn, even with no window shown.
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: contact_sheet OUTPUT.png [ZOOM]\n");
    return 2;
  }
  // atoi gives 0 for text that is not a number, which the range check below then rejects.
  const int zoom = argc > 2 ? std::atoi(argv[2]) : 3;
  if (zoom < 1 || zoom > 16) {
    std::fprintf(stderr, "contact_sheet: zoom must be 1 to 16\n");
    return 2;
  }
  InitQuavletPictures();
  InitQuavletSetupPictures();

  // The instrument icons in the rows and columns of the reference sheet.
  const int icon = pictures::kInstrumentIconSize;
  // Room for the icon, the 8 pixel gap, the enlargement and 12 pixels of spacing. With a 32 pixel
  // icon at zoom 3 a cell is 32 * 4 + 20 = 148 wide and 96 + 14 + 8 = 118 high.
  const int cellW = icon * (zoom + 1) + 8 + 12;
  const int cellH = icon * zoom + kLabelHeight + 8;
  const int iconsTop = kMargin + 20;
  int rows = 0;
  int failures = 0;
  // Positions are gathered first and drawn later, because the sheet's height is known only once
  // the layout is done.
  std::vector<std::pair<QPoint, Item>> placed;
  for (int key : pictures::InstrumentIconKeys()) {
    int row = 0, column = 0;
    pictures::InstrumentIconCell(key, &row, &column);
    // Done before the check for a missing image, so an absent icon still reserves its row and the
    // pictures below don't move up.
    rows = std::max(rows, row + 1);
    Item item{QString::number(key), pictures::InstrumentIcon(key).toImage(),
              pictures::RenderImage(pictures::InstrumentIconPath(key), QSize(20, 20))};
    if (item.image.isNull()) {
      std::fprintf(stderr, "contact_sheet: icon %d missing\n", key);
      ++failures;
      continue;
    }
    placed.push_back({QPoint(kMargin + column * cellW, iconsTop + row * cellH), item});
  }

  // The other pictures, flowed left to right below the icons.
  const int sheetW = kMargin * 2 + 8 * cellW;
  int x = kMargin;
  int y = iconsTop + rows * cellH + 28;
  // Saved now for the heading, since y moves down as lines fill.
  const int othersTop = y - 20;
  int lineH = 0;
  for (const auto& list : {pictures::ComposerPictures(), pictures::SetupPictures()}) {
    for (const auto& info : list) {
      Item item{QString::fromUtf8(info.name.data(), static_cast<qsizetype>(info.name.size())) +
                    QStringLiteral(" %1x%2").arg(info.width).arg(info.height),
                pictures::Picture(info.name).toImage(), QImage()};
      if (item.image.isNull()) {
        std::fprintf(stderr, "contact_sheet: picture %s missing\n", info.name.data());
        ++failures;
        continue;
      }
      // Large pictures get a smaller enlargement so that they fit the sheet.
      const int itemZoom =
          std::max(1, std::min(zoom, (sheetW - 2 * kMargin - info.width - 8) / info.width));
      // At least 120 pixels for the label, plus 16 to the next picture. The zoom above comes from
      // the width left beside the natural-size copy: on a 1216 pixel sheet, a 300 pixel picture
      // leaves 876, so it is enlarged 2 times even when zoom is 3.
      const int w = std::max(info.width * (itemZoom + 1) + 8, 120) + 16;
      const int h = info.height * itemZoom + kLabelHeight + 10;
      // The second condition keeps a picture too wide for the sheet from wrapping when it is
      // already first on its line.
      if (x + w > sheetW - kMargin && x > kMargin) {
        x = kMargin;
        y += lineH;
        lineH = 0;
      }
      item.zoom = itemZoom;
      placed.push_back({QPoint(x, y), item});
      x += w;
      lineH = std::max(lineH, h);
    }
  }
  // The last line was not yet added to y by a wrap, so its height is added here.
  const int sheetH = y + lineH + kMargin;

  QImage sheet(sheetW, sheetH, QImage::Format_RGB32);
  sheet.fill(kSheetGrey);
  QPainter p(&sheet);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  p.setFont(font);
  p.drawText(kMargin, kMargin + 8,
             QStringLiteral("Instrument icons at 32 x 32, below it at 20 x 20, right of it x%1")
                 .arg(zoom));
  p.drawText(kMargin, othersTop + 8, QStringLiteral("Window and installer pictures"));
  for (const auto& [pos, item] : placed) DrawItem(p, item, pos.x(), pos.y(), zoom);
  // Ends painting on the image before it is saved.
  p.end();

  if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "contact_sheet: cannot write %s\n", argv[1]);
    return 1;
  }
  // A missing picture doesn't stop the sheet from being written, but the exit code is still 1, as
  // for a failed write; bad arguments give 2.
  return failures == 0 ? 0 : 1;
}
