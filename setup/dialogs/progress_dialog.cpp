#include "setup/dialogs/progress_dialog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <string>

#include "platform/text/text.h"
#include "platform/widgets/message_box.h"
#include "setup/dialogs/setup_message.h"
#include "setup/texts/setup_texts.h"

namespace setup {

using platform::widgets::kIdYes;
using platform::widgets::kMbIconQuestion;
using platform::widgets::kMbYesNo;

namespace {

const QColor kBarColour(0, 0, 255);

}  // namespace

ProgressBarControl::ProgressBarControl(QWidget* parent) : QWidget(parent) {
  // Promises Qt that paintEvent() covers the whole widget, so no background is erased first; the
  // two parts and the frame must go on leaving no gap.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QString ProgressBarControl::PercentText() const {
  std::uint32_t range = progressRange ? progressRange : 1;
  std::uint32_t pos = progressRange ? progressPos : 0;
  // The division truncates: 1 of 3 gives 33%. A position past the range is not capped, so 120 of
  // 100 gives 120%.
  long percent = static_cast<long>(pos * 100u / range);
  return QString::fromStdString(platform::text::Format("%ld%%", {percent}));
}

int ProgressBarControl::FilledRight(int width) const {
  std::uint32_t range = progressRange ? progressRange : 1;
  std::uint32_t pos = progressRange ? progressPos : 0;
  // 45 of 100 on a bar 200 wide gives 90; 120 of 100 gives 240, past the bar's edge. The unsigned
  // product fits 32 bits for widths up to 65535.
  return static_cast<int>(pos * static_cast<std::uint32_t>(width) / range);
}

void ProgressBarControl::paintEvent(QPaintEvent*) {
  const int w = width();
  const int h = height();
  const int right = FilledRight(w);
  const QString text = PercentText();
  QPainter painter(this);
  painter.setFont(font());
  QFontMetrics metrics(font());
  const int textX = w / 2 - metrics.horizontalAdvance(text) / 2;
  // drawText() takes the baseline, hence the ascent added to the centred top edge.
  const int textY = (h - metrics.height()) / 2 + metrics.ascent();

  // The filled part: white text on blue; the rest: blue text on white.
  // Each part is filled and written clipped to itself, so the text is seen
  // split where the bar has passed it.
  const QRect filled(QPoint(1, 1), QPoint(right - 1, h - 2));
  // Corners are inclusive: with w 200 and right 90, the filled part covers x 1 to 89 and the rest
  // 90 to 198.
  const QRect rest(QPoint(right, 1), QPoint(w - 2, h - 2));
  struct Part {
    QRect rect;
    QColor background;
    QColor foreground;
  } parts[] = {{filled, kBarColour, Qt::white}, {rest, Qt::white, kBarColour}};
  for (const Part& part : parts) {
    // At position 0 the filled part has a negative width, and at a full bar the rest has.
    if (part.rect.width() <= 0 || part.rect.height() <= 0) continue;
    painter.save();
    painter.setClipRect(part.rect);
    painter.fillRect(part.rect, part.background);
    painter.setPen(part.foreground);
    painter.drawText(textX, textY, text);
    // Lifts the clip; otherwise it would also cut the frame drawn after the loop.
    painter.restore();
  }
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, w - 1, h - 1);
}

ProgressDialog::ProgressDialog(bool japanese, const QString& setupAppName, QWidget* parent)
    : SetupDialog(kProgressDialog, japanese, parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  QRect barUnits;
  if (japanese) {
    SetUnitSize(188, 84, true);
    AddStatic(kPhaseText, QString(), {8, 6, 144, 10});
    AddStatic(kItemText, QString(), {20, 20, 144, 10});
    AddStatic(kFileText, QString(), {20, 32, 144, 10});
    barUnits = {16, 50, 156, 12};
    cancel_ = AddButton(kCancelButton, QStringLiteral("中止"), {72, 66, 44, 16}, true);
  } else {
    SetUnitSize(222, 91);
    AddStatic(kPhaseText, QString(), {4, 4, 144, 8});
    AddStatic(kItemText, QString(), {20, 18, 197, 12});
    AddStatic(kFileText, QString(), {20, 30, 191, 12});
    barUnits = {16, 48, 198, 12};
    cancel_ = AddButton(kCancelButton, QStringLiteral("&Cancel"), {91, 68, 40, 16}, true);
  }
  bar_ = new ProgressBarControl(this);
  bar_->setObjectName(QStringLiteral("ctl%1").arg(kBar));
  bar_->setGeometry(UnitsToPixels(barUnits));
  setWindowTitle(setupAppName);
  connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::AskCancel);
  FinishControls();
}

void ProgressDialog::SetRange(std::uint16_t range, bool redraw) {
  bar_->progressRange = range;
  if (redraw) Redraw();
}

void ProgressDialog::SetPosition(std::uint16_t position, bool redraw) {
  bar_->progressPos = position;
  if (redraw) Redraw();
}

void ProgressDialog::Redraw() {
  if (bar_->progressRange == 0) {
    // Stored here, unlike in PercentText() and FilledRight(), which replace a zero range just for
    // their own sums.
    bar_->progressRange = 1;
    bar_->progressPos = 0;
  }
  // repaint() draws before it returns, so the bar moves even while the caller keeps the event loop
  // waiting.
  bar_->repaint();
}

void ProgressDialog::SendMessage(int message, int first, int second) {
  switch (message) {
    // The cast keeps the low 16 bits: 65536 arrives as 0.
    case kSetRangeMessage: SetRange(static_cast<std::uint16_t>(first), second != 0); break;
    case kSetPositionMessage: SetPosition(static_cast<std::uint16_t>(first), second != 0); break;
    case kRedrawMessage: Redraw(); break;
    case kHelpMessage: {
      QEvent help(kSetupHelpEvent);
      // sendEvent() delivers before returning and does not take ownership, so the event may live
      // on the stack.
      QCoreApplication::sendEvent(this, &help);
      break;
    }
    default: break;
  }
}

// Disabling the button, or the whole dialog, for another reason would read as a cancel too.
bool ProgressDialog::CancelRequested() const { return !cancel_->isEnabled(); }

void ProgressDialog::setVisible(bool visible) {
  if (visible && !isVisible() && hiddenAfterShowing_) {
    destroy();  // the next showing creates the new native window
    hiddenAfterShowing_ = false;
  } else if (!visible && isVisible()) {
    hiddenAfterShowing_ = true;
  }
  SetupDialog::setVisible(visible);
}

bool ProgressDialog::ShowForPhase(int timeoutMs) {
  show();
  auto onScreen = [this] { return windowHandle() && windowHandle()->isExposed(); };
  // Woken by the window system's events, or by the timer at the end.
  QDeadlineTimer deadline(timeoutMs);
  QTimer wake;
  wake.start(std::max(1, timeoutMs / 20));
  while (!onScreen() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return onScreen();
}

void ProgressDialog::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) {
    cancel_->setEnabled(true);
    SetControlText(kPhaseText, QString());
    SetControlText(kItemText, QString());
    bar_->progressPos = 0;
    // Left at 0 until a range is set or Redraw() makes it 1; painted meanwhile, it shows 0%. The
    // file text is not cleared.
    bar_->progressRange = 0;
  }
  SetupDialog::showEvent(event);
}

// The base class is not called, since it would close the dialog.
void ProgressDialog::accept() { AskCancel(); }

void ProgressDialog::reject() { AskCancel(); }

void ProgressDialog::AskCancel() {
  if (!cancel_->isEnabled()) return;
  const std::optional<std::string> caption = windowTitle().toStdString();
  if (ShowSetupMessage(this, kMsgCancelQuestion, caption, kMbIconQuestion | kMbYesNo) == kIdYes) {
    // Any other answer changes nothing, so the next attempt asks again.
    cancel_->setEnabled(false);
  }
}

}  // namespace setup
