// Message boxes with Windows message-box styles: the style number chooses
// the icon, the buttons and the default button, and the answer is the
// Windows answer number of the button chosen.
//
// Tests (and scripted runs) answer without a human by installing an
// answer provider: every box then goes to it instead of the screen.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace setup {

// Buttons.
inline constexpr unsigned kMbOk = 0x0000;
inline constexpr unsigned kMbOkCancel = 0x0001;
inline constexpr unsigned kMbAbortRetryIgnore = 0x0002;
inline constexpr unsigned kMbYesNoCancel = 0x0003;
inline constexpr unsigned kMbYesNo = 0x0004;
inline constexpr unsigned kMbRetryCancel = 0x0005;
// Icons.
inline constexpr unsigned kMbIconStop = 0x0010;
inline constexpr unsigned kMbIconQuestion = 0x0020;
inline constexpr unsigned kMbIconExclamation = 0x0030;
inline constexpr unsigned kMbIconInformation = 0x0040;
// Default button.
inline constexpr unsigned kMbDefButton2 = 0x0100;
inline constexpr unsigned kMbDefButton3 = 0x0200;
// Modality.
inline constexpr unsigned kMbSystemModal = 0x1000;
inline constexpr unsigned kMbTaskModal = 0x2000;

// Answers.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

struct MessageBoxRequest {
  QWidget* owner = nullptr;
  QString text;
  QString caption;
  unsigned style = 0;
};

// Returns the answer number for a request.
using MessageBoxAnswerProvider = std::function<int(const MessageBoxRequest&)>;

// Installs a provider (an empty one restores the real boxes).
void SetMessageBoxAnswerProvider(MessageBoxAnswerProvider provider);

// Shows a message box of `style`. Japanese button texts when `japanese`.
int ShowWindowsMessageBox(QWidget* owner, const QString& text, const QString& caption,
                          unsigned style, bool japanese = false);

}  // namespace setup
