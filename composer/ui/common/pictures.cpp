/*
 * Finds pictures in the Qt resources by name and draws them at the size asked for. The path rule
 * sends names that begin with "inst" to the icons and the rest to the pictures. SVG comes first,
 * and a PNG is tried only when no SVG file exists. Results stay in a cache for the life of the
 * program.
 */
#include "composer/ui/common/pictures.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace quavlet::ui {

QString PicturePath(const std::string& name) {
  QString n = QString::fromStdString(name);
  if (n.startsWith(QLatin1String("inst"))) return QStringLiteral(":/icons/%1.svg").arg(n);
  return QStringLiteral(":/pictures/%1.svg").arg(n);
}

QPixmap LoadPicture(const std::string& name, QSize size) {
  if (name.empty() || size.isEmpty()) return QPixmap();
  // Pictures are drawn once per name and size; the song map shows the same
  // few icons many times over.
  static QHash<QString, QPixmap> cache;
  // The size is part of the key, as in "inst3@32x32", so one name at two sizes makes two entries.
  QString key = QString::fromStdString(name) + QLatin1Char('@') + QString::number(size.width()) +
                QLatin1Char('x') + QString::number(size.height());
  if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  QString path = PicturePath(name);
  QPixmap out;
  if (QFile::exists(path)) {
    QSvgRenderer svg(path);
    if (svg.isValid()) {
      out = QPixmap(size);
      out.fill(Qt::transparent);
      QPainter p(&out);
      svg.render(&p);
    }
  } else {
    // Cuts the four characters of ".svg" off before adding the new ending.
    QString png = path.left(path.size() - 4) + QStringLiteral(".png");
    if (QFile::exists(png)) out = QPixmap(png).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  // A null pixmap is stored as well, so a missing picture is looked for only once.
  cache.insert(key, out);
  return out;
}

}  // namespace quavlet::ui
