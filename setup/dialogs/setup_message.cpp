#include "setup/dialogs/setup_message.h"

#include <QString>

#include "setup/texts/setup_texts.h"

namespace setup {

QString DefaultMessageCaption() {
  return IsJapanese() ? QStringLiteral("エラー") : QStringLiteral("Error");
}

int ShowSetupMessage(QWidget* owner, int stringId, const std::optional<std::string>& caption,
                     unsigned style, std::initializer_list<platform::text::Arg> args) {
  QString text = QString::fromStdString(FormatSetupString(stringId, args));
  QString title = caption ? QString::fromStdString(*caption) : DefaultMessageCaption();
  return ShowWindowsMessageBox(owner, text, title, style, IsJapanese());
}

}  // namespace setup
