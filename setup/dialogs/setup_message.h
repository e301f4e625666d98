// The installer's one way to show a message: the string of the active
// language, filled with its values, in a message box of a Windows style
// (platform/widgets/message_box.h) in the installer's dialog font.
#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/text/text.h"
#include "platform/widgets/message_box.h"

class QWidget;

namespace setup {

// Shows string `stringId` (Japanese number; the active resource base is
// added) formatted with `args`, with `caption` (UTF-8; none: the system's
// default caption "Error") and `style`. Returns the Windows answer number.
int ShowSetupMessage(QWidget* owner, int stringId, const std::optional<std::string>& caption,
                     unsigned style, std::initializer_list<platform::text::Arg> args = {});

// Shows `text` in a message box of `style` in the installer's dialog font,
// with the button texts of Japanese or English. Returns the answer number.
int ShowSetupMessageBox(QWidget* owner, const QString& text, const QString& caption,
                        unsigned style, bool japanese);

// The caption a message box without one shows.
QString DefaultMessageCaption();

}  // namespace setup
