/*
 * Turns a string number and its values into a message box. ShowSetupMessage() formats the text,
 * settles the caption and takes the language from the active resources; ShowSetupMessageBox()
 * packs all this with the matching dialog font into a request for the platform's box and returns
 * its answer.
 */
#include "setup/dialogs/setup_message.h"

#include "setup/dialogs/setup_look.h"
#include "setup/texts/setup_texts.h"

namespace setup {

QString DefaultMessageCaption() {
  return IsJapanese() ? QStringLiteral("エラー") : QStringLiteral("Error");
}

int ShowSetupMessageBox(QWidget* owner, const QString& text, const QString& caption,
                        unsigned style, bool japanese) {
  platform::widgets::MessageBoxRequest request;
  request.owner = owner;
  request.text = text;
  request.caption = caption;
  request.style = style;
  request.japanese = japanese;
  request.font = SetupDialogFont(japanese);
  return platform::widgets::ShowMessageBox(request);
}

int ShowSetupMessage(QWidget* owner, int stringId, const std::optional<std::string>& caption,
                     unsigned style, std::initializer_list<platform::text::Arg> args) {
  QString text = QString::fromStdString(FormatSetupString(stringId, args));
  // An empty caption is still a caption; the default applies just when none is given.
  QString title = caption ? QString::fromStdString(*caption) : DefaultMessageCaption();
  return ShowSetupMessageBox(owner, text, title, style, IsJapanese());
}

}  // namespace setup
