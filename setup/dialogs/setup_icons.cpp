/*
 * Renders the installer's SVG pictures into square pixmaps; an unknown number, a missing resource
 * or an unreadable picture gives a null pixmap, which AddIcon() checks for.
 */
#include "setup/dialogs/setup_icons.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include "data/pictures/pictures.h"

namespace setup {

QPixmap LoadSetupIcon(int iconId) {
  InitQuavletSetupPictures();
  QString path;
  if (iconId == kSetupIconId) path = QStringLiteral(":/pictures/setup_icon.svg");
  if (iconId == kDiskIconId) path = QStringLiteral(":/pictures/disk_icon.svg");
  if (path.isEmpty() || !QFile::exists(path)) return {};
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  QPixmap pixmap(kSetupIconSize, kSetupIconSize);
  // A new pixmap's contents are undefined, so the transparent parts need this.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  return pixmap;
}

}  // namespace setup
