// Pictures by name from the program's resources: an instrument icon
// "inst<N>" is ":/icons/inst<N>.svg", any other name ":/pictures/<name>.svg"
// (or .png). Drawn at the size asked for, in device pixels of the screen:
// a picture of 20 x 20 at a device pixel ratio of 2 is drawn from its
// drawing at 40 x 40 and carries that ratio, so it is sharp on the screen.
#pragma once

#include <QPixmap>
#include <QSize>
#include <string>

namespace quavlet::ui {

// An empty pixmap when there is no such picture. `size` is in logical
// pixels; the pixmap has size x `ratio` device pixels.
QPixmap LoadPicture(const std::string& name, QSize size, qreal ratio);
// At the application's device pixel ratio.
QPixmap LoadPicture(const std::string& name, QSize size);
// The resource path a name stands for (without checking it exists).
QString PicturePath(const std::string& name);

// `picture` drawn anew for `ratio` when it is one LoadPicture made for
// another ratio; any other pixmap as it is.
QPixmap PictureAtRatio(const QPixmap& picture, qreal ratio);

}  // namespace quavlet::ui
