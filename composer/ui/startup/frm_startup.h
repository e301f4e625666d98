// The small window that shows while the composer starts: a picture and a
// line saying that the program is loading.
#pragma once

#include <QLabel>
#include <QWidget>
#include <chrono>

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

  // Shows the window and returns once it has been painted on the screen:
  // a window system maps a new window only after a round trip (and a
  // window manager's placement), and a repaint before that paints nothing,
  // so the start would go on behind a blank box. Waits at most `limit`
  // (a display that never shows the window must not stop the program).
  void ShowPainted(std::chrono::milliseconds limit = std::chrono::seconds(2));

  // The window has been painted while exposed, that is on the screen,
  // since it was shown.
  bool IsPainted() const { return painted_; }

 signals:
  void painted();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool painted_ = false;
};

}  // namespace composer::ui
