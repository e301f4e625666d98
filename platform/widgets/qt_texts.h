// Qt's own texts (the file dialogs' labels, buttons and warnings, every
// standard button) in the program's language.
#pragma once

namespace platform::widgets {

// Japanese installs Qt's Japanese translation (qtbase_ja.qm from Qt's
// translations folder); anything else removes it again, so Qt speaks
// English. Returns false when Japanese was asked for and the translation
// is not installed: Qt's texts then stay English.
bool UseQtTexts(bool japanese);

}  // namespace platform::widgets
