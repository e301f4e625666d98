// The small window that shows while the composer starts: a picture and a
// line saying that the program is loading.
#pragma once

#include <QLabel>
#include <QWidget>

namespace composer::ui {

class FrmStartUp : public QWidget {
  Q_OBJECT
 public:
  explicit FrmStartUp(QWidget* parent = nullptr);

  QLabel* picture = nullptr;
  QLabel* lblStartUp = nullptr;

  // Sizes the window around its picture and label and centres it on the
  // screen.
  void Arrange();
};

}  // namespace composer::ui
