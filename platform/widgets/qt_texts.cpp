#include "platform/widgets/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform::widgets {

bool UseQtTexts(bool japanese) {
  static QTranslator* translator = nullptr;
  if (!japanese) {
    if (translator) QCoreApplication::removeTranslator(translator);
    return true;
  }
  if (!translator) {
    translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      delete translator;
      translator = nullptr;
      return false;
    }
  }
  // Installing it again moves it to the front, which does no harm.
  return QCoreApplication::installTranslator(translator);
}

}  // namespace platform::widgets
