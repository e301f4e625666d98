#include "composer/core/common/texts.h"

#include <gtest/gtest.h>

#include "composer/core/testing/fake_views.h"
#include "composer/core/testing/temp_dir.h"

namespace composer::core {
namespace {

using testing::RecordingCaptions;
using testing::RecordingMessageBar;

class CountryTest : public testing::TempDirTest {};

TEST_F(CountryTest, CountryCodeRule) {
  struct Case {
    const char* winIni;  // nullptr: no WIN.INI at all
    const char* lang;
    int expected;
  };
  for (const Case& c : {Case{nullptr, nullptr, 0}, Case{"[windows]\nload=\n", nullptr, 0},
                        Case{"[intl]\niCountry=1\n", nullptr, 1},
                        Case{"[intl]\niCountry=81\n", nullptr, 81},
                        Case{"[Intl]\nICOUNTRY = 81abc\n", nullptr, 81},
                        Case{"[intl]\niCountry=abc\n", nullptr, 0},
                        Case{"[intl]\niCountry=\n", "ja_JP.UTF-8", 0},  // an empty entry is an entry
                        Case{nullptr, "ja_JP.UTF-8", 81}, Case{nullptr, "en_GB.UTF-8", 1},
                        Case{nullptr, "C", 0}, Case{"[intl]\niCountry=1\n", "ja_JP.UTF-8", 1}}) {
    std::string winIni = windir + "/win.ini";
    platform::fs::RemoveFile(winIni);
    if (c.winIni) {
      MakeDir(windir);
      WriteFile(winIni, c.winIni);
    }
    if (c.lang) ::setenv("LANG", c.lang, 1); else ::unsetenv("LANG");
    int code = ReadCountryCode();
    EXPECT_EQ(code, c.expected) << (c.winIni ? c.winIni : "(none)") << " " << (c.lang ? c.lang : "");
    EXPECT_EQ(LanguageForCountry(code), c.expected == 81 ? Language::Japanese : Language::English);
  }
}

TEST_F(CountryTest, WinIniStringSaysUnknownForMissingEntries) {
  EXPECT_EQ(WinIniString("intl", "sCountry"), "unknown");
  MakeDir(windir);
  WriteFile(windir + "/win.ini", "[intl]\nsCountry=Japan\n");
  EXPECT_EQ(WinIniString("INTL", "scountry"), "Japan");
  EXPECT_EQ(CountryCodeFromText("unknown"), 0);
  EXPECT_EQ(CountryCodeFromText("80.6"), 81);
}

TEST_F(CountryTest, InitLanguageReadsTheCountryThenLoads) {
  ::setenv("LANG", "ja_JP.UTF-8", 1);
  Texts t;
  RecordingCaptions menu;
  RecordingMessageBar bar;
  InitLanguage(t, menu, bar);
  EXPECT_EQ(t.CountryCode, 81);
  EXPECT_EQ(t.language, Language::Japanese);
  EXPECT_EQ(menu.Get("mnuEdit"), "編集(&E)");
}

TEST(TextsTest, EnglishTexts) {
  Texts t;
  RecordingCaptions menu;
  RecordingMessageBar bar;
  LoadEnglishTexts(t, menu, bar);
  EXPECT_EQ(t.language, Language::English);
  EXPECT_EQ(t.TxtVersion, "Version 1.00e");
  EXPECT_EQ(t.TxtReleaseDate, "Apr.15,1994");
  EXPECT_EQ(t.TxtInsertFrame, "Instert to Frame");
  EXPECT_EQ(t.MsgNoHeaderChunk, "No Header Chanck in SMF.");
  EXPECT_EQ(t.MsgNoTrackChunk, "No Track Chanck in SMF.");
  EXPECT_EQ(t.TxtUntitled, "untitle");
  EXPECT_EQ(t.TxtSong, "Song ");
  EXPECT_EQ(t.HintPhrase, " Phrase:Drag && Drop to Song Map");
  EXPECT_EQ(t.FilterDocuments, "Quavlet files(*.QVL)|*.QVL|");
  EXPECT_EQ(t.MsgNoSettings, "Quavlet.ini is not found.");
  EXPECT_EQ(t.MsgContinueLoading, "Continue Loading ?");
  EXPECT_EQ(t.ErrText53, "This file is not found.");
  EXPECT_EQ(t.ErrText51, "Internal error has occurred.");
  EXPECT_EQ(t.CategoryName[4], "Keys");
  EXPECT_EQ(t.CategoryName[7], "Others");
  EXPECT_EQ(FrameItemCaption(t, 4, 5), "Cut Frame 5");
  EXPECT_EQ(FrameItemCaption(t, 7, 12), "Instert to Frame 12");
  EXPECT_EQ(bar.shown, std::vector<std::string>{"Now Loading..."});
  EXPECT_EQ(menu.Get("mnuFile"), "&File");
  EXPECT_EQ(menu.Get("mnuFileItem", 8), "E&xit Quavlet");
  EXPECT_EQ(menu.Get("mnuEditItem", 0), "Cu&t");
  EXPECT_EQ(menu.Get("mnuVisualItem", 2), "Show Inst. Icons");
  EXPECT_EQ(menu.Get("mnuSetting"), "&Settings");
  EXPECT_EQ(menu.Get("mnuHelpItem", 4), "&About Quavlet...");
  EXPECT_EQ(menu.Get("mnuHelpItem", 3), "<unset>");  // a separator
  EXPECT_EQ(menu.Get("mnuFileSaveAudio"), "Save Audio...");
  EXPECT_EQ(menu.Get("mnuEditUndo"), "Undo");
  EXPECT_EQ(menu.Get("mnuEditRedo"), "Redo");
  EXPECT_EQ(menu.Get("mnuEditRandomFrame"), "&Random Frame");
  EXPECT_EQ(menu.Get("mnuEditShakeSong"), "&Shake Song");
  EXPECT_EQ(WithName(t.HintRandomFrame, "5"), "Random Shaker:Frame 5 is Made at Random.");
  EXPECT_EQ(WithName(t.HintInsertRefused, "Drums"), "Insert:Drums Phrases Cannot Go on This Track");
  EXPECT_EQ(t.HintDeleted, "Delete:A Phrase on Song Map is Deleted.");
  EXPECT_EQ(t.TxtSaveAudioTitle, "Save As Audio");
  EXPECT_EQ(t.FilterAudio,
            "WAV files(*.WAV)|*.WAV|FLAC files(*.FLAC)|*.FLAC|Ogg Vorbis files(*.OGG)|*.OGG|MP3 files(*.MP3)|*.MP3|"
            "Opus files(*.OPUS)|*.OPUS|");
  EXPECT_EQ(t.TxtRenderingAudio, "Rendering audio...");
  EXPECT_EQ(t.HintAudioSaved, "Audio Saved: ");
  EXPECT_EQ(t.HintUndone, "Undo:An Edit on Song Map is Undone.");
  EXPECT_EQ(menu.captions.size(), 26u);
  EXPECT_EQ(menu.captions.front().control, "mnuEdit");
}

TEST(TextsTest, JapaneseTexts) {
  Texts t;
  t.CountryCode = 81;
  RecordingCaptions menu;
  RecordingMessageBar bar;
  LoadTexts(t, menu, bar);
  EXPECT_EQ(t.language, Language::Japanese);
  EXPECT_EQ(t.TxtVersion, "Version 1.00e");
  EXPECT_EQ(t.TxtReleaseDate, "1994年4月15日");
  EXPECT_EQ(t.TxtAboutTitle, "Quavlet のバージョン情報");
  EXPECT_EQ(t.MsgNoSettings, "設定ファイルが読めませんでした。");
  EXPECT_EQ(t.FilterDocuments, "Quavlet ﾌｧｲﾙ(*.QVL)|*.QVL|");
  EXPECT_EQ(t.FilterAll, "すべてのﾌｧｲﾙ(*.*)|*.*|");
  EXPECT_EQ(t.TxtNowPlaying, "を演奏しています。");
  EXPECT_EQ(t.ErrText55, "そのファイルは、すでにオープンされています。");
  EXPECT_EQ(t.CategoryName[0], "ドラムス");
  EXPECT_EQ(t.CategoryName[5], "弦楽器");
  EXPECT_EQ(FrameItemCaption(t, 4, 5), "フレーム 5 を切り取り");
  EXPECT_EQ(FrameItemCaption(t, 6, 40), "フレーム 40 へ貼り付け");
  EXPECT_EQ(bar.shown, std::vector<std::string>{"読み込み中..."});
  EXPECT_EQ(menu.Get("mnuFile"), "ﾌｧｲﾙ(&F)");
  EXPECT_EQ(menu.Get("mnuHelp"), "ﾍﾙﾌﾟ(&H)");
  EXPECT_EQ(menu.Get("mnuFileItem", 3), "上書き保存(&S)");
  EXPECT_EQ(menu.Get("mnuHelpItem", 1), "キーワードで検索(&S)...");
  EXPECT_EQ(menu.Get("mnuFileSaveAudio"), "オーディオとして保存...");
  EXPECT_EQ(menu.Get("mnuEditUndo"), "元に戻す");
  EXPECT_EQ(menu.Get("mnuEditRedo"), "やり直し");
  EXPECT_EQ(menu.Get("mnuEditRandomFrame"), "ランダムフレーム(&R)");
  EXPECT_EQ(menu.Get("mnuEditShakeSong"), "ソングをシェイク(&S)");
  EXPECT_EQ(WithName(t.HintInsertRefused, "ドラムス"), "挿入：ドラムスのフレーズはこのトラックに置けません。");
  EXPECT_EQ(t.TxtSaveAudioTitle, "オーディオとして保存");
  EXPECT_EQ(t.TxtRenderingAudio, "オーディオを作成中...");
  EXPECT_EQ(t.HintAudioSaved, "オーディオを保存しました: ");
  EXPECT_EQ(t.HintRedone, "やり直し：ソングマップの編集をやり直しました。");
}

TEST(TextsTest, EveryTextIsSetInBothLanguages) {
  for (int code : {1, 81}) {
    Texts t;
    t.CountryCode = code;
    RecordingCaptions menu;
    RecordingMessageBar bar;
    LoadTexts(t, menu, bar);
    int empty = 0;
    for (const std::string* s : {&t.TxtVersion, &t.HintShaker, &t.HintPlayStop, &t.TxtOverwrite, &t.HintPhraseKeys,
                                 &t.HintDeleted, &t.HintInsertNoIcon, &t.HintInsertRefused, &t.HintRandomFrame,
                                 &t.HintSongShaken,
                                 &t.MsgSetDataDir, &t.TxtDefaultTempo, &t.ErrText7, &t.ErrText76})
      empty += s->empty();
    EXPECT_EQ(empty, 0) << code;
    for (int n : {7, 51, 52, 53, 55, 57, 61, 67, 68, 70, 71, 75, 76}) {
      ASSERT_NE(t.ErrorText(n), nullptr) << n;
      EXPECT_FALSE(t.ErrorText(n)->empty()) << n;
    }
    EXPECT_EQ(t.ErrorText(6), nullptr);
    // The English frame tails are empty, the Japanese ones are not.
    EXPECT_EQ(t.TxtCutFrameTail.empty(), code != 81);
  }
}

TEST(TextsTest, SettingsDialogCaptions) {
  Texts t;
  RecordingCaptions dialog;
  SetSettingTexts(t, dialog);
  EXPECT_EQ(t.TxtDefaultTempo, "Default Tempo :");
  EXPECT_EQ(dialog.Get("frmSetting"), "Settings of Quavlet");
  EXPECT_EQ(dialog.Get("lblCaption", 0), "Path to Database");
  EXPECT_EQ(dialog.Get("lblCaption", 2), "Resolution of Output SMF");
  EXPECT_EQ(dialog.Get("chkSaveDat"), "Save Settings on Exit");
  EXPECT_EQ(dialog.Get("cmdCancel"), "Cancel");
  t.CountryCode = 81;
  SetSettingTexts(t, dialog);
  EXPECT_EQ(t.TxtDefaultTempo, "テンポの既定値 :");
  EXPECT_EQ(dialog.Get("frmSetting"), "Quavlet の設定");
  EXPECT_EQ(dialog.Get("chkRepeatPlay"), "ソングを繰返し演奏する");
  EXPECT_EQ(dialog.Get("cmdCancel"), "ｷｬﾝｾﾙ");
  EXPECT_EQ(dialog.captions.size(), 12u);
}

}  // namespace
}  // namespace composer::core
