// The viewer's own words, in English and Japanese.
#pragma once

#include <QString>

namespace platform::help {

struct UiText {
  QString file, open, exit, help, howToUseHelp;
  QString contents, search, back, forward, goTo;
  QString typeWord, topicsFound;
  QString windowTitleSuffix;   // after the help file's title
  QString noTopic;             // %1: context number
  QString noKeyword;           // %1: key
  QString cannotOpen;          // %1: path, %2: reason
  QString openTitle, openFilter;
  QString foreignLink;         // %1: the link
};

// "ja" gives Japanese, anything else English.
const UiText& TextsFor(const QString& language);

}  // namespace platform::help
