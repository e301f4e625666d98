/*
 * Checks the message table in both languages and the filling of placeholders. The first test
 * passes the resource base explicitly and so does not depend on the active language; the second
 * switches the active language, which is state shared by the whole process.
 */
#include "setup/texts/setup_texts.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

TEST(SetupTexts, BothLanguagesHoldEveryMessage) {
  // This list is kept by hand. A row added to the table is not checked until its number is added
  // here too.
  const int ids[] = {1001, 1002, 1003, 1004, 1005, 1006, 1009, 1010, 1011,
                     1012, 1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021, 1022};
  for (int id : ids) {
    EXPECT_FALSE(LoadSetupString(id, kJapaneseResourceBase).empty()) << id;
    EXPECT_FALSE(LoadSetupString(id, kEnglishResourceBase).empty()) << id;
  }
  // 1007 is a gap in the numbering, so it must give nothing.
  EXPECT_TRUE(LoadSetupString(1007, kJapaneseResourceBase).empty());
  // 11021 already includes the English base; adding it again gives 21021, which no row matches.
  EXPECT_TRUE(LoadSetupString(11021, kEnglishResourceBase).empty());
}

TEST(SetupTexts, FormatsInTheActiveLanguage) {
  SetResourceBase(kEnglishResourceBase);
  EXPECT_FALSE(IsJapanese());
  // Where Windows names a drive, the mount point of the file system.
  EXPECT_EQ(FormatSetupString(kMsgNotEnoughSpace, {"/home", 300L, 400L}),
            "Drive /home: contains 300K of free disk space.\nSetup requires a minimum of 400K.\n"
            "Please select another drive.");
  EXPECT_EQ(FormatSetupString(kMsgFileDamaged, {"/media/disk1/QUAVLET1.EX_"}),
            "The file /media/disk1/QUAVLET1.EX_ on the disk is damaged.\nTry again or cancel Setup.");
  EXPECT_EQ(FormatSetupString(kMsgIllegalScript, {"[Dirs"}), "Illegal script format detected.\n[Dirs");
  // Covers the Japanese texts and also puts the default language back for tests that run later in
  // the same process. The EXPECT checks above do not stop the test when they fail, so this line is
  // still reached.
  SetResourceBase(kJapaneseResourceBase);
  EXPECT_TRUE(IsJapanese());
  EXPECT_EQ(FormatSetupString(kMsgIllegalScript, {"X"}), "スクリプトの記述が不正です。\nX");
  EXPECT_EQ(FormatSetupString(kMsgNotEnoughSpace, {"/home", 300L, 400L}),
            "ドライブ /home: の空き容量は 300KBです。\nセットアップには少なくとも 400KBの空き容量が必要です。\n"
            "他のドライブを選んでください。");
  EXPECT_EQ(FormatSetupString(kMsgFileDamaged, {"QUAVLET1.EX_"}),
            "ディスクのファイル'QUAVLET1.EX_'が壊れています。\n再度実行するか、セットアップを中止してください。");
  // A long path is shown whole.
  std::string path(300, 'a');
  // Searches for all 300 characters, so a result cut anywhere inside the path fails.
  EXPECT_NE(FormatSetupString(kMsgScriptNotFound, {path}).find(path), std::string::npos);
}

}  // namespace
}  // namespace setup
