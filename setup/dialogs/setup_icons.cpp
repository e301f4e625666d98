#include "setup/dialogs/setup_icons.h"

#include <QFile>
#include <QGuiApplication>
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
  // Drawn for the screen's device pixels, so the icon stays sharp at any
  // scale; it keeps its size in the dialog's own units.
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  const int side = qRound(kSetupIconSize * ratio);
  QPixmap pixmap(side, side);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter, QRectF(0, 0, kSetupIconSize, kSetupIconSize));
  return pixmap;
}

}  // namespace setup
