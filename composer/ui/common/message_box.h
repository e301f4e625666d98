// Message boxes with the classic style numbers: buttons, icon and default
// button in one number, the answer as the classic answer number.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace quavlet::ui {

// Style bits.
enum MessageBoxStyle : int {
  kMbOk = 0, kMbOkCancel = 1, kMbAbortRetryIgnore = 2, kMbYesNoCancel = 3, kMbYesNo = 4,
  kMbRetryCancel = 5,
  kMbIconStop = 16, kMbIconQuestion = 32, kMbIconExclamation = 48, kMbIconInformation = 64,
  kMbDefButton1 = 0, kMbDefButton2 = 256, kMbDefButton3 = 512,
};

// Answers.
enum MessageBoxAnswer : int {
  kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7,
};

struct MessageBoxRequest {
  QString text;
  QString title;
  int style = 0;
};

// Shows a modal message box and returns the answer. The Escape key (or
// closing the box) answers Cancel where there is a Cancel button, else the
// only button; in a Yes/No box it answers nothing until Yes or No is chosen.
int ShowMessageBox(QWidget* parent, const QString& text, const QString& title, int style);

// For programs driven without a human (tests, scripted runs): when set,
// every box is answered by the responder instead of being shown.
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);

}  // namespace quavlet::ui
