#include "composer/ui/icons/frm_icons.h"

#include <QMouseEvent>
#include <cmath>

#include "composer/core/song/instruments.h"
#include "composer/ui/common/pictures.h"

namespace composer::ui {

namespace {
// One scroll bar unit moves the sheet by this many twips.
constexpr double kStepTwips = 48;
// The window deletes itself on close, and QPointer then turns null, so ShowSheet knows to build a
// new one.
QPointer<FrmIcons> g_sheet;
}  // namespace

int FrmIcons::MaximumForHeight(double h) {
  // A height of 3980 gives 160 - 3860 / 48 = 79.6, so 80. At 7800 the result reaches 0, the same
  // height from which resizeEvent stretches the sheet. Taller windows would go negative and are
  // held at 0.
  double m = std::nearbyint(160.0 - (h - 120.0) / kStepTwips);
  return m < 0 ? 0 : static_cast<int>(m);
}

FrmIcons::FrmIcons(QWidget* parent) : QWidget(parent, Qt::Window), twips_(this) {
  setObjectName(QStringLiteral("frmIcons"));
  setWindowTitle(QStringLiteral("InstIcons"));
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumWidth(2 * twips_.ToPixelsX(252));

  pctIcons = new QWidget(this);
  pctIcons->setObjectName(QStringLiteral("pctIcons"));
  pctIcons->setGeometry(twips_.Rect(0, 0, 5052, 8292));
  QPalette pal = pctIcons->palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  pctIcons->setPalette(pal);
  pctIcons->setAutoFillBackground(true);

  // Rows 0-13 are the families in order; row 14 the drum sets, then
  // "none" in column 7.
  std::map<int, int> columnInRow;
  for (const core::IconEntry& e : core::IconSet()) {
    int row = e.familyRow;
    // Counts the icons placed in each row so far, so the order of the icon set decides the column.
    int col = columnInRow[row]++;
    if (e.number == core::kInstrumentNone) col = 7;
    auto* img = new QLabel(pctIcons);
    // Column 2 in row 1 starts at 1440, 600 twips, which is 96, 40 in pixels at 15 twips per
    // pixel.
    img->setGeometry(twips_.Rect(240 + 600 * col, 120 + 480 * row, 480, 480));
    img->setPixmap(quavlet::ui::LoadPicture(core::IconPicture(e.number), QSize(32, 32)));
    img->setProperty("tag", QString::fromUtf8(e.name.data(), static_cast<int>(e.name.size())));
    // eventFilter recognises an icon by this property and takes the number from it.
    img->setProperty("instrument", static_cast<int>(e.number));
    img->installEventFilter(this);
    imgInstIcon[e.number] = img;
  }

  lblInstIcon = new QLabel(pctIcons);
  lblInstIcon->setObjectName(QStringLiteral("lblInstIcon"));
  lblInstIcon->setGeometry(twips_.Rect(3120, 120, 1572, 372));
  lblInstIcon->setAutoFillBackground(true);
  lblInstIcon->setPalette(QPalette());
  lblInstIcon->hide();
  // Load: the label is one line of the window's font high.
  lblInstIcon->resize(lblInstIcon->width(), QFontMetrics(font()).height());

  vsbInstIcons = new QScrollBar(Qt::Vertical, this);
  vsbInstIcons->setObjectName(QStringLiteral("vsbInstIcons"));
  vsbInstIcons->setGeometry(twips_.Rect(5040, 0, 252, 3980));
  vsbInstIcons->setRange(0, 160);
  vsbInstIcons->setSingleStep(1);
  vsbInstIcons->setPageStep(10);
  vsbInstIcons->setFocusPolicy(Qt::StrongFocus);
  // The position is worked out from the full value each time, so rounding does not add up: value
  // 10 is -480 twips, or -32 pixels at 15 twips per pixel.
  connect(vsbInstIcons, &QScrollBar::valueChanged, this, [this](int value) {
    pctIcons->move(pctIcons->x(), twips_.ToPixelsY(-kStepTwips * value));
  });

  QRect client = twips_.Rect(2070, 1215, 5295, 3975);
  move(client.topLeft());
  resize(client.size());
  vsbInstIcons->setFocus();
}

// The owner matters only when a window is created; an open sheet keeps the one it has.
FrmIcons* FrmIcons::ShowSheet(QWidget* owner) {
  if (!g_sheet) {
    g_sheet = new FrmIcons(owner);
  }
  g_sheet->show();
  g_sheet->raise();
  g_sheet->activateWindow();
  return g_sheet;
}

void FrmIcons::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int W = width();
  const int H = height();
  // 1. The scroll bar along the right edge at full height; the sheet fills
  // the rest.
  int barLeft = W - vsbInstIcons->width();
  vsbInstIcons->setGeometry(barLeft, 0, vsbInstIcons->width(), H);
  pctIcons->resize(barLeft, pctIcons->height());
  // 2. A window taller than the whole sheet shows it whole.
  if (twips_.FromPixelsY(H) > 7800) pctIcons->resize(pctIcons->width(), H);
  // 3, 4. The maximum, lowering the value first so the sheet never scrolls
  // past its end.
  int maximum = MaximumForHeight(twips_.FromPixelsY(vsbInstIcons->height()));
  if (vsbInstIcons->value() > maximum) vsbInstIcons->setValue(maximum);
  vsbInstIcons->setMaximum(maximum);
}

// The number must belong to an icon the constructor made, because its label is used unchecked.
void FrmIcons::ShowName(int instrument) {
  QLabel* img = imgInstIcon[instrument];
  QString caption = QLatin1Char(' ') + img->property("tag").toString() + QLatin1Char(' ');
  lblInstIcon->setText(caption);
  int width = QFontMetrics(lblInstIcon->font()).horizontalAdvance(caption);
  int left = img->x();
  int visible = vsbInstIcons->x();
  // Moves a long name left until it ends at the scroll bar: with the bar at 336, a 60-pixel name
  // at 300 goes to 276. The check for 0 comes after this, so a name wider than the view keeps its
  // beginning visible.
  if (left + width > visible) left = visible - width;
  if (left < 0) left = 0;
  lblInstIcon->setGeometry(left, img->y() + img->height(), width, lblInstIcon->height());
  lblInstIcon->show();
  lblInstIcon->raise();
}

bool FrmIcons::eventFilter(QObject* watched, QEvent* event) {
  if (auto* img = qobject_cast<QLabel*>(watched); img && img->property("instrument").isValid()) {
    if (event->type() == QEvent::MouseButtonPress) {
      ShowName(img->property("instrument").toInt());
      return true;
    }
    // Qt sends the release to the widget that got the press, so the name is hidden even when the
    // pointer has left the icon.
    if (event->type() == QEvent::MouseButtonRelease) {
      lblInstIcon->hide();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace composer::ui
