/*
 * Turns one classic style number into a modal QMessageBox and turns the button pressed back into a
 * classic answer number. Three separate bit fields of the style pick the buttons, the icon and the
 * default button. A responder, once set, is asked first and no box is built. The buttons made are
 * kept in the same order as their specs, and that shared index leads from the clicked button to
 * its answer.
 */
#include "composer/ui/common/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace quavlet::ui {

namespace {

// A function-local static is built on first use, so a responder can be set even during static
// initialisation. An empty function means that real boxes are shown.
MessageBoxResponder& Responder() {
  static MessageBoxResponder responder;
  return responder;
}

struct ButtonSpec {
  QMessageBox::StandardButton button;
  int answer;
};

// The low four bits choose the buttons. Style 292 (4 + 32 + 256) gives 292 & 0x0F = 4, so Yes and
// No. An unknown value falls back to OK alone, so the list is never empty and index 0 is valid for
// the caller.
std::vector<ButtonSpec> ButtonsFor(int style) {
  switch (style & 0x0F) {
    case kMbOkCancel: return {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
    case kMbAbortRetryIgnore:
      return {{QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
    case kMbYesNoCancel:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
    case kMbYesNo: return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    case kMbRetryCancel: return {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
    default: return {{QMessageBox::Ok, kIdOk}};
  }
}

QMessageBox::Icon IconFor(int style) {
  switch (style & 0xF0) {
    case kMbIconStop: return QMessageBox::Critical;
    case kMbIconQuestion: return QMessageBox::Question;
    case kMbIconExclamation: return QMessageBox::Warning;
    case kMbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

void SetMessageBoxResponder(MessageBoxResponder responder) { Responder() = std::move(responder); }

int ShowMessageBox(QWidget* parent, const QString& text, const QString& title, int style) {
  if (Responder()) return Responder()(MessageBoxRequest{text, title, style});
  QMessageBox box(IconFor(style), title, text, QMessageBox::NoButton, parent);
  std::vector<ButtonSpec> specs = ButtonsFor(style);
  std::vector<QAbstractButton*> buttons;
  for (const ButtonSpec& s : specs) buttons.push_back(box.addButton(s.button));
  // The default button is counted from 0 in bits 8 to 11: 256 >> 8 = 1 is the second button. A
  // number past the last button falls back to the first.
  std::size_t def = static_cast<std::size_t>((style >> 8) & 0x0F);
  if (def >= buttons.size()) def = 0;
  // The cast holds because addButton with a standard button creates a QPushButton.
  box.setDefaultButton(static_cast<QPushButton*>(buttons[def]));
  for (std::size_t i = 0; i < specs.size(); ++i) {
    if (specs[i].answer == kIdCancel) box.setEscapeButton(buttons[i]);
  }
  if (specs.size() == 1) box.setEscapeButton(buttons[0]);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (std::size_t i = 0; i < specs.size(); ++i)
    if (buttons[i] == clicked) return specs[i].answer;
  return specs.size() == 1 ? specs[0].answer : kIdCancel;
}

}  // namespace quavlet::ui
