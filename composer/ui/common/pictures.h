// Pictures by name from the program's resources: an instrument icon
// "inst<N>" is ":/icons/inst<N>.svg", any other name ":/pictures/<name>.svg"
// (or .png). Drawn at the size asked for.
#pragma once

#include <QPixmap>
#include <QSize>
#include <string>

namespace quavlet::ui {

// An empty pixmap when there is no such picture.
QPixmap LoadPicture(const std::string& name, QSize size);
// The resource path a name stands for (without checking it exists).
QString PicturePath(const std::string& name);

}  // namespace quavlet::ui
