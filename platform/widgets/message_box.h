// Message boxes with Windows message-box styles: the style number chooses
// the icon, the buttons and the default button, and the answer is the
// Windows answer number of the button chosen. Both programs show every
// message box through this one helper.
//
// Tests (and scripted runs) answer without a human by installing an
// answer provider: every box then goes to it instead of the screen.
#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <optional>

#include "platform/widgets/message_box_codes.h"

class QWidget;

namespace platform::widgets {

struct MessageBoxRequest {
  // The window the box belongs to: it is centred on it and waits for it.
  QWidget* owner = nullptr;
  QString text;  // shown as it stands, never as markup
  QString caption;
  unsigned style = 0;
  // Japanese button texts ("はい(&Y)", "キャンセル", ...); English otherwise.
  // A program whose language is Japanese (SetMessageBoxesJapanese) shows
  // Japanese buttons whatever this says.
  bool japanese = false;
  // Every window of the program waits for the box, as with kMbTaskModal,
  // without that bit in the style. (A box without an owner always does.)
  bool blockAllWindows = false;
  // The box's font; none: the application's font.
  std::optional<QFont> font;
};

// Returns the answer number for a request.
using MessageBoxAnswerProvider = std::function<int(const MessageBoxRequest&)>;

// Installs a provider (an empty one restores the real boxes).
void SetMessageBoxAnswerProvider(MessageBoxAnswerProvider provider);

// The language of the program, as Windows takes the buttons of every
// message box from the system's language: once a program has chosen
// Japanese, each box it shows, from whichever module, carries the Japanese
// buttons. The provider sees the request with `japanese` set accordingly.
void SetMessageBoxesJapanese(bool japanese);
bool MessageBoxesJapanese();

// Shows a modal message box in the classic look and returns the answer.
// Escape (or closing the box) answers Cancel where there is a Cancel
// button and the only button of a one-button box; in the other boxes Qt
// takes No for Escape in a Yes/No box and Abort in an Abort/Retry/Ignore
// box. A box that ends without any button answers Cancel.
int ShowMessageBox(const MessageBoxRequest& request);

// The same for the usual fields.
int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style,
                   bool japanese = false);

}  // namespace platform::widgets
