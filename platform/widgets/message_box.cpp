/*
 * Turns a message-box style number into a QMessageBox and the button clicked back into an answer
 * number. A request is copied, merged with the program's language and given to the answer provider
 * if one is installed; otherwise the box is built, run modally and its clicked button looked up.
 * The provider and the language are shared by the whole program, so setting either affects the
 * boxes that follow.
 */
#include "platform/widgets/message_box.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "platform/widgets/classic_look.h"

namespace platform::widgets {
namespace {

MessageBoxAnswerProvider& Provider() {
  static MessageBoxAnswerProvider provider;
  return provider;
}

bool& ProgramJapanese() {
  static bool japanese = false;
  return japanese;
}

struct ButtonSpec {
  int answer;
  QMessageBox::StandardButton standard;
  const char* english;
  const char* japanese;
};

// Japanese labels carry their shortcut letter in brackets, as in "中止(&A)".
const ButtonSpec kOk{kIdOk, QMessageBox::Ok, "OK", "OK"};
const ButtonSpec kCancel{kIdCancel, QMessageBox::Cancel, "Cancel", "キャンセル"};
const ButtonSpec kAbort{kIdAbort, QMessageBox::Abort, "&Abort", "中止(&A)"};
const ButtonSpec kRetry{kIdRetry, QMessageBox::Retry, "&Retry", "再試行(&R)"};
const ButtonSpec kIgnore{kIdIgnore, QMessageBox::Ignore, "&Ignore", "無視(&I)"};
const ButtonSpec kYes{kIdYes, QMessageBox::Yes, "&Yes", "はい(&Y)"};
const ButtonSpec kNo{kIdNo, QMessageBox::No, "&No", "いいえ(&N)"};

// The low four bits choose the set, and an unknown value such as 6 gives OK alone. The order
// matters: the default-button number counts along this list, not along the screen.
std::vector<ButtonSpec> ButtonsOf(unsigned style) {
  switch (style & 0x000F) {
    case kMbOkCancel: return {kOk, kCancel};
    case kMbAbortRetryIgnore: return {kAbort, kRetry, kIgnore};
    case kMbYesNoCancel: return {kYes, kNo, kCancel};
    case kMbYesNo: return {kYes, kNo};
    case kMbRetryCancel: return {kRetry, kCancel};
    default: return {kOk};
  }
}

QMessageBox::Icon IconOf(unsigned style) {
  switch (style & 0x00F0) {
    case kMbIconStop: return QMessageBox::Critical;
    case kMbIconQuestion: return QMessageBox::Question;
    case kMbIconExclamation: return QMessageBox::Warning;
    case kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

void SetMessageBoxAnswerProvider(MessageBoxAnswerProvider provider) {
  Provider() = std::move(provider);
}

void SetMessageBoxesJapanese(bool japanese) { ProgramJapanese() = japanese; }
bool MessageBoxesJapanese() { return ProgramJapanese(); }

int ShowMessageBox(const MessageBoxRequest& asked) {
  MessageBoxRequest request = asked;
  // Merged before the provider is asked, so it sees the language the box would have had.
  request.japanese = asked.japanese || ProgramJapanese();
  if (Provider()) return Provider()(request);

  const unsigned style = request.style;
  QMessageBox box(IconOf(style), request.caption, request.text, QMessageBox::NoButton,
                  request.owner);
  if (request.font) box.setFont(*request.font);
  box.setTextFormat(Qt::PlainText);
  // Without an owner there is no window to be modal to, so the whole application waits.
  const bool allWindows =
      request.blockAllWindows || (style & (kMbTaskModal | kMbSystemModal)) || !request.owner;
  box.setWindowModality(allWindows ? Qt::ApplicationModal : Qt::WindowModal);

  const std::vector<ButtonSpec> specs = ButtonsOf(style);
  std::vector<std::pair<QAbstractButton*, int>> answers;
  QPushButton* escape = nullptr;
  for (const ButtonSpec& spec : specs) {
    // The standard button keeps its Qt role, which decides its place on screen; only the text is
    // replaced.
    QPushButton* button = box.addButton(spec.standard);
    button->setText(QString::fromUtf8(request.japanese ? spec.japanese : spec.english));
    button->setIcon(QIcon());  // plain buttons, without the theme's pictures
    answers.emplace_back(button, spec.answer);
    if (spec.answer == kIdCancel || specs.size() == 1) escape = button;
  }
  // Bits 8 to 11 hold the index: 0x0200 gives 2, which a Yes/No box lacks, so its first button is
  // used.
  std::size_t defaultIndex = (style >> 8) & 0x0F;
  if (defaultIndex >= answers.size()) defaultIndex = 0;
  box.setDefaultButton(static_cast<QPushButton*>(answers[defaultIndex].first));
  if (escape) box.setEscapeButton(escape);
  // Comes after the buttons are added, since the style is set only on children that already exist.
  ApplyClassicLook(&box);
  box.exec();

  QAbstractButton* clicked = box.clickedButton();
  // A box ended without a click counts as its escape button. Where none was set, as in Yes/No,
  // nothing matches below and the answer is Cancel.
  if (!clicked) clicked = escape;
  for (const auto& [button, answer] : answers) {
    if (clicked == button) return answer;
  }
  return kIdCancel;
}

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style,
                   bool japanese) {
  MessageBoxRequest request;
  request.owner = owner;
  request.text = text;
  request.caption = caption;
  request.style = style;
  request.japanese = japanese;
  return ShowMessageBox(request);
}

}  // namespace platform::widgets
