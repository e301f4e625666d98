#include "composer/ui/common/pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace quavlet::ui {

namespace {

// What a pixmap LoadPicture made was drawn from, by the pixmap's cache key
// (which copies share), so it can be drawn again for another ratio.
struct Source {
  QString name;
  QSize size;
};

QHash<qint64, Source>& Sources() {
  static QHash<qint64, Source> sources;
  return sources;
}

QSize DeviceSize(QSize size, qreal ratio) {
  return QSize(static_cast<int>(std::lround(size.width() * ratio)),
               static_cast<int>(std::lround(size.height() * ratio)));
}

}  // namespace

QString PicturePath(const std::string& name) {
  QString n = QString::fromStdString(name);
  if (n.startsWith(QLatin1String("inst"))) return QStringLiteral(":/icons/%1.svg").arg(n);
  return QStringLiteral(":/pictures/%1.svg").arg(n);
}

QPixmap LoadPicture(const std::string& name, QSize size) {
  return LoadPicture(name, size, qApp ? qApp->devicePixelRatio() : 1.0);
}

QPixmap LoadPicture(const std::string& name, QSize size, qreal ratio) {
  if (name.empty() || size.isEmpty()) return QPixmap();
  if (!(ratio > 0)) ratio = 1.0;
  // Pictures are drawn once per name, size and ratio; the song map shows the
  // same few icons many times over.
  static QHash<QString, QPixmap> cache;
  QString key = QString::fromStdString(name) + QLatin1Char('@') + QString::number(size.width()) +
                QLatin1Char('x') + QString::number(size.height()) + QLatin1Char('*') + QString::number(ratio);
  if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  QString path = PicturePath(name);
  QSize device = DeviceSize(size, ratio);
  QPixmap out;
  if (QFile::exists(path)) {
    QSvgRenderer svg(path);
    if (svg.isValid()) {
      out = QPixmap(device);
      out.fill(Qt::transparent);
      QPainter p(&out);
      svg.render(&p);
    }
  } else {
    QString png = path.left(path.size() - 4) + QStringLiteral(".png");
    if (QFile::exists(png)) out = QPixmap(png).scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  if (!out.isNull()) {
    out.setDevicePixelRatio(ratio);
    Sources().insert(out.cacheKey(), Source{QString::fromStdString(name), size});
  }
  cache.insert(key, out);
  return out;
}

QPixmap PictureAtRatio(const QPixmap& picture, qreal ratio) {
  if (picture.isNull() || picture.devicePixelRatio() == ratio) return picture;
  auto it = Sources().constFind(picture.cacheKey());
  if (it == Sources().constEnd()) return picture;
  return LoadPicture(it->name.toStdString(), it->size, ratio);
}

}  // namespace quavlet::ui
