// Lookup tables and SVG rendering shared by both picture libraries.
#include "pictures.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <array>
#include <vector>

namespace pictures {
namespace {

// Picture() finds an entry by name and renders it at the size given here, so a new picture needs a
// row here as well as its SVG.
constexpr std::array kComposerPictures = {
    PictureInfo{"eraser", 32, 32},        PictureInfo{"eraser_drag", 16, 16},
    PictureInfo{"shaker", 32, 32},        PictureInfo{"no_entry", 32, 32},
    PictureInfo{"pointer_down", 15, 13},  PictureInfo{"pointer_up", 15, 13},
    PictureInfo{"pointer_right", 15, 13}, PictureInfo{"pointer_left", 15, 13},
    PictureInfo{"play", 12, 12},          PictureInfo{"play_hollow", 12, 12},
    PictureInfo{"stop", 12, 12},          PictureInfo{"rewind", 12, 12},
    PictureInfo{"lamp_red", 8, 8},        PictureInfo{"lamp_black", 8, 8},
    PictureInfo{"program_icon", 32, 32},  PictureInfo{"startup", 350, 165},
};

constexpr std::array kSetupPictures = {
    PictureInfo{"setup_icon", 32, 32},
    PictureInfo{"disk_icon", 32, 32},
};

// The reference sheet: one row per instrument family, then the drum sets,
// with "none" alone in column 7 of the last row (-1 marks the gap).
const std::vector<std::vector<int>>& SheetRows() {
  // Position is data here: InstrumentIconCell returns the indices of a match, so inserting a
  // number shifts the cells after it. Key 31, for example, is row 3, column 7.
  static const std::vector<std::vector<int>> rows = {
      {0, 3, 4, 6},
      {9, 10, 11, 13, 14, 15},
      {16, 19, 21, 22, 23},
      {24, 25, 26, 27, 28, 29, 30, 31},
      {32, 33, 34, 35, 36, 38},
      {40, 42, 43, 45, 46, 47},
      {48, 52, 55},
      {56, 57, 58, 60, 61},
      {64, 65, 66, 67, 68, 69, 70, 71},
      {73, 74, 75, 76, 77, 78, 79},
      {80, 81, 82, 88, 96},
      {104, 105, 106, 107, 108, 109},
      {112, 113, 114, 115, 116, 117, 118, 119},
      {120, 121, 122, 123, 124, 125, 126, 127},
      {1000, 1016, 1024, 1025, 1040, 1048, -1, 128},
  };
  return rows;
}

const std::vector<int>& Keys() {
  // Flattened once, in sheet order and without the gap. The vector is static because
  // InstrumentIconKeys hands out a span over it, which must outlive the call.
  static const std::vector<int> keys = [] {
    std::vector<int> all;
    for (const auto& row : SheetRows())
      for (int key : row)
        if (key >= 0) all.push_back(key);
    return all;
  }();
  return keys;
}

}  // namespace

std::span<const PictureInfo> ComposerPictures() { return kComposerPictures; }
std::span<const PictureInfo> SetupPictures() { return kSetupPictures; }
std::span<const int> InstrumentIconKeys() { return Keys(); }

bool InstrumentIconCell(int key, int* row, int* column) {
  const auto& rows = SheetRows();
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      // The test for key >= 0 keeps a caller's -1 from matching the gap marker. Without a match,
      // row and column are left as they were; either pointer may be null.
      if (key >= 0 && rows[r][c] == key) {
        if (row) *row = static_cast<int>(r);
        if (column) *column = static_cast<int>(c);
        return true;
      }
    }
  }
  return false;
}

QString InstrumentIconPath(int key) {
  return QStringLiteral(":/icons/inst%1.svg").arg(key);
}

QString PicturePath(std::string_view name) {
  // The length is passed along because a string_view need not end in a NUL.
  return QStringLiteral(":/pictures/") +
         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
         QStringLiteral(".svg");
}

QImage RenderImage(const QString& path, QSize size) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QSvgRenderer renderer(file.readAll());
  if (!renderer.isValid()) return {};
  // A size is empty when either side is zero or less, as in the default QSize(). The second check
  // catches an SVG that yields no usable size of its own.
  if (size.isEmpty()) size = renderer.defaultSize();
  if (size.isEmpty()) return {};
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so without this the undrawn parts would show garbage.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  painter.end();
  return image;
}

QPixmap RenderPixmap(const QString& path, QSize size) {
  // The drawing is done on a QImage; only the conversion to a QPixmap below needs a running
  // QGuiApplication.
  QImage image = RenderImage(path, size);
  if (image.isNull()) return {};
  return QPixmap::fromImage(image);
}

QPixmap InstrumentIcon(int key) {
  // The sheet decides, not the resources: key 2 gives a null pixmap without a file being looked
  // for.
  if (!InstrumentIconCell(key, nullptr, nullptr)) return {};
  return RenderPixmap(InstrumentIconPath(key),
                      QSize(kInstrumentIconSize, kInstrumentIconSize));
}

QPixmap Picture(std::string_view name) {
  // The composer's list is searched first, so it would win if a name stood in both.
  for (const auto& list : {ComposerPictures(), SetupPictures()})
    for (const auto& info : list)
      if (info.name == name)
        return RenderPixmap(PicturePath(name), QSize(info.width, info.height));
  return {};
}

}  // namespace pictures
