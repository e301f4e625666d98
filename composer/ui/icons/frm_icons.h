// The reference sheet of every instrument icon, in rows by instrument
// family. Pressing a mouse button on an icon shows its name under it until
// the button is released.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <map>

#include "composer/ui/common/twips.h"

namespace composer::ui {

class FrmIcons : public QWidget {
  Q_OBJECT
 public:
  explicit FrmIcons(QWidget* parent = nullptr);

  // Shows the one sheet window, creating it when it is not open, and brings
  // it to the front.
  static FrmIcons* ShowSheet(QWidget* owner);

  // The scroll bar's maximum for a scroll-bar height in twips: 160 less one
  // step per 48 twips shown beyond the first 120, rounded half to even, not
  // below 0.
  static int MaximumForHeight(double scrollBarHeightTwips);

  QScrollBar* vsbInstIcons = nullptr;
  QWidget* pctIcons = nullptr;
  QLabel* lblInstIcon = nullptr;
  std::map<int, QLabel*> imgInstIcon;  // by instrument number

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowName(int instrument);
  quavlet::ui::Twips twips_;
};

}  // namespace composer::ui
