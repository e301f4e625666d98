// Drawn pictures compiled into the programs as Qt resources.
//
// Two resource libraries:
//   quavlet_pictures        the composer's pictures: the instrument icons
//                           (":/icons/inst<N>.svg") and the window pictures
//                           (":/pictures/<name>.svg")
//   quavlet_setup_pictures  the installer's icons (":/pictures/setup_icon.svg",
//                           ":/pictures/disk_icon.svg")
// Resources of a static library must be registered once by the program that
// links it: call InitQuavletPictures() or InitQuavletSetupPictures() early in
// main() (after creating the QApplication is fine). data/pictures/README.md
// lists every picture with its size and its use.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <span>
#include <string_view>

// Registers the composer's pictures (library quavlet_pictures). Idempotent.
void InitQuavletPictures();
// Registers the installer's icons (library quavlet_setup_pictures). Idempotent.
void InitQuavletSetupPictures();

namespace pictures {

// One picture of the set with the size it is drawn for.
struct PictureInfo {
  std::string_view name;  // resource ":/pictures/<name>.svg"
  int width;
  int height;
};

// The composer's window pictures (library quavlet_pictures).
std::span<const PictureInfo> ComposerPictures();
// The installer's icons (library quavlet_setup_pictures).
std::span<const PictureInfo> SetupPictures();

// The instrument numbers that have an icon of their own, in the order of the
// reference sheet: family rows 0-13, then the drum sets and 128 ("none").
std::span<const int> InstrumentIconKeys();
// Where the reference sheet puts icon `key`: row and column; false when the
// key has no icon.
bool InstrumentIconCell(int key, int* row, int* column);

// Every instrument icon is 32 x 32 pixels.
inline constexpr int kInstrumentIconSize = 32;

// ":/icons/inst<key>.svg"
QString InstrumentIconPath(int key);
// ":/pictures/<name>.svg"
QString PicturePath(std::string_view name);

// Renders an SVG resource (or file) at `size`, or at the size the picture
// declares when `size` is empty. Transparent where nothing is drawn. A
// missing or unreadable picture gives a null image.
QImage RenderImage(const QString& path, QSize size = QSize());
QPixmap RenderPixmap(const QString& path, QSize size = QSize());

// The instrument icon of `key` at 32 x 32 (null for a key without icon).
QPixmap InstrumentIcon(int key);
// A window picture by name at its natural size (null when unknown).
QPixmap Picture(std::string_view name);

}  // namespace pictures
