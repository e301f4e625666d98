/*
 * Keeps the viewer's wording in two constant tables and hands out a reference to one of them. Both
 * tables are function-local statics, built on the first call and kept until the program ends, so
 * callers can hold on to the reference.
 */
#include "platform/help/viewer/uitext.h"

namespace platform::help {

const UiText& TextsFor(const QString& language) {
  // The strings fill the members of UiText by position, in declaration order. As they are all
  // QString, two swapped lines still compile, so a new member needs its line at the same place in
  // both tables.
  static const UiText kEnglish = {
      QStringLiteral("&File"),
      QStringLiteral("&Open..."),
      QStringLiteral("E&xit"),
      QStringLiteral("&Help"),
      QStringLiteral("&How to Use Help"),
      QStringLiteral("&Contents"),
      QStringLiteral("&Search"),
      QStringLiteral("&Back"),
      QStringLiteral("&Forward"),
      QStringLiteral("&Go To"),
      QStringLiteral("Type a word, or the first letters of one:"),
      QStringLiteral("Topics found:"),
      QStringLiteral(" - Help"),
      QStringLiteral("Topic %1 is not in this help file; here are its contents."),
      QStringLiteral("No keyword begins with \"%1\"."),
      QStringLiteral("Cannot open the help file %1:\n%2"),
      QStringLiteral("Open Help File"),
      QStringLiteral("Help files (*.hlp *.HLP);;All files (*)"),
      QStringLiteral("This help viewer follows only links to its own topics (%1)."),
  };
  static const UiText kJapanese = {
      QStringLiteral("ファイル(&F)"),
      QStringLiteral("開く(&O)..."),
      QStringLiteral("終了(&X)"),
      QStringLiteral("ヘルプ(&H)"),
      QStringLiteral("ヘルプの使い方(&H)"),
      QStringLiteral("目次(&C)"),
      QStringLiteral("検索(&S)"),
      QStringLiteral("戻る(&B)"),
      QStringLiteral("進む(&F)"),
      QStringLiteral("表示(&G)"),
      QStringLiteral("キーワードか、その最初の何文字かを入力してください:"),
      QStringLiteral("該当するトピック:"),
      QStringLiteral(" - ヘルプ"),
      QStringLiteral("トピック %1 はこのヘルプファイルにありません。目次を表示します。"),
      QStringLiteral("「%1」で始まるキーワードはありません。"),
      QStringLiteral("ヘルプファイル %1 を開けません:\n%2"),
      QStringLiteral("ヘルプファイルを開く"),
      QStringLiteral("ヘルプファイル (*.hlp *.HLP);;すべてのファイル (*)"),
      QStringLiteral("このヘルプは自分のトピックへのリンクだけをたどります (%1)。"),
  };
  // The match is exact and case-sensitive: "ja" picks Japanese, while "JA", "ja_JP" and an empty
  // string get English.
  return language == QLatin1String("ja") ? kJapanese : kEnglish;
}

}  // namespace platform::help
