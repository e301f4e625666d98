#include "composer/core/common/texts.h"

#include <string>
#include <utility>

#include "composer/core/common/numbers.h"
#include "platform/profile/profile.h"

namespace composer::core {

namespace {

struct TextEntry {
  std::string Texts::*member;
  const char* english;
  const char* japanese;
};

// Every text variable, in the order the texts procedures set them.
const TextEntry kTexts[] = {
    {&Texts::TxtVersion, "Version 1.00e", "Version 1.00e"},
    {&Texts::TxtReleaseDate, "Apr.15,1994", "1994年4月15日"},
    {&Texts::TxtAboutTitle, "About Quavlet", "Quavlet のバージョン情報"},
    {&Texts::TxtNowLoading, "Now Loading...", "読み込み中..."},
    {&Texts::TxtMenu, "Menu", "メニュー"},
    {&Texts::TxtSongTitle, "Song Title: ", "ソングタイトル："},
    {&Texts::HintClickToEdit, "Click to Edit", "クリックすると編集できます。"},
    {&Texts::TxtPhrase, "Phrase", "フレーズ"},
    {&Texts::TxtSong, "Song ", "ソング"},
    {&Texts::TxtFrame, "Frame", "フレーム"},
    {&Texts::TxtTrack, "Track", "トラック"},
    {&Texts::TxtDefaultTempo, "Default Tempo :", "テンポの既定値 :"},
    {&Texts::TxtCutFrame, "Cut Frame", "フレーム"},
    {&Texts::TxtCutFrameTail, "", " を切り取り"},
    {&Texts::TxtCopyFrame, "Copy Frame", "フレーム"},
    {&Texts::TxtCopyFrameTail, "", " をコピー"},
    {&Texts::TxtPasteFrame, "Paste to Frame", "フレーム"},
    {&Texts::TxtPasteFrameTail, "", " へ貼り付け"},
    {&Texts::TxtInsertFrame, "Instert to Frame", "フレーム"},
    {&Texts::TxtInsertFrameTail, "", " へ挿入"},
    {&Texts::TxtMapChanged, "Song Map is changed.", "ソング・マップが変更されています。"},
    {&Texts::TxtTitleChanged, "Song Title is changed.", "ソング・タイトルが変更されています。"},
    {&Texts::TxtTempoChanged, "Tempo is changed.", "テンポが変更されています。"},
    {&Texts::TxtSaveChanges, "Do you want to save changes ?", "変更を保存しますか？"},
    {&Texts::TxtMixError, "Error occurs when Mixing.", "ミックス中にエラーが発生しました。"},
    {&Texts::TxtNowPlaying, "Now Playing.", "を演奏しています。"},
    {&Texts::TxtStopped, "Stopped Playing.", "演奏を停止しました。"},
    {&Texts::TxtFinished, "Finished Playing.", "演奏を終了しました。"},
    {&Texts::TxtIsPlayed, "is Played.", "を演奏します。"},
    {&Texts::HintRewind, "Rewind:Reset the Pointer", "リワインド：ポインターを先頭に戻します。"},
    {&Texts::HintSongMap, "Song Map:Drag && Drop from Phrases", "ソングマップ：フレーズを貼り付けます。"},
    {&Texts::HintSongMapDoubleClick, "Song Map:On Double Click,", "ソングマップ：ダブルクリックすると"},
    {&Texts::HintTempo, "Tempo Slider:Change Tempo", "テンポ・スライダー：テンポを変更します。"},
    {&Texts::HintEraser, "Eraser:Erasing Phrases On Song Map", "イレーサー：ソングマップのフレーズを消去します。"},
    {&Texts::HintErased, "Eraser:A Phrase on Song Map is Erased.", "イレーサー：ソングマップのフレーズを消去しました。"},
    {&Texts::HintPhrase, " Phrase:Drag && Drop to Song Map", "のフレーズ：ドラッグしてソングマップに貼り付けます。"},
    {&Texts::HintNoPhrase, " Phrase:No Phrases", "のフレーズ：フレーズがありません。"},
    {&Texts::HintPointer, "Pointer:Indicating the Position to Play", "ポインタ：演奏位置を表示します。"},
    {&Texts::HintShaker, "Random Shaker:Drag && Drop to Song Map to Make a Random Frame", "ランダムシェイカー：ドラッグするとフレームを自動作成します。"},
    {&Texts::HintOpenMenu, "Phrase Name:Click to Open Phrase Menu", "フレーズ名：クリックするとフレーズメニューを開きます。"},
    {&Texts::HintCloseMenu, "Phrase Name:Click to Close Phrase Menu", "フレーズ名：クリックするとフレーズメニューを閉じます。"},
    {&Texts::HintNameNoPhrases, "Phrase Name:No Phrases", "フレーズ名：フレーズがありません。"},
    {&Texts::HintPhraseMenu, "Phrase Menu:Select a Phrase", "フレーズメニュー：フレーズを選択します。"},
    {&Texts::HintPlayStop, "Play/Stop:Play or Stop the Song", "プレイ／ストップ：ソングを演奏／停止します。"},
    {&Texts::HintUndone, "Undo:An Edit on Song Map is Undone.", "元に戻す：ソングマップの編集を元に戻しました。"},
    {&Texts::HintRedone, "Redo:An Edit on Song Map is Redone.", "やり直し：ソングマップの編集をやり直しました。"},
    {&Texts::HintPhraseKeys, " Phrase:Space to Preview, F6 and Insert to Put on Song Map",
     "のフレーズ：スペースで試聴、F6 でソングマップへ移り Insert で置きます。"},
    {&Texts::HintDeleted, "Delete:A Phrase on Song Map is Deleted.", "削除：ソングマップのフレーズを削除しました。"},
    {&Texts::HintInsertNoIcon, "Insert:Choose a Phrase on the Palette First (F6)",
     "挿入：先にパレットでフレーズを選んでください (F6)。"},
    {&Texts::HintInsertRefused, "Insert:%s Phrases Cannot Go on This Track",
     "挿入：%sのフレーズはこのトラックに置けません。"},
    {&Texts::HintRandomFrame, "Random Shaker:Frame %s is Made at Random.",
     "ランダムシェイカー：フレーム %s を自動作成しました。"},
    {&Texts::HintSongShaken, "Random Shaker:The Song is Shaken.", "ランダムシェイカー：ソングをシェイクしました。"},
    {&Texts::TxtUntitled, "untitle", "無題"},
    {&Texts::TxtOpenTitle, "Open", "開く"},
    {&Texts::TxtSaveAsTitle, "Save As New File", "新規保存"},
    {&Texts::TxtSaveSmfTitle, "Save As SMF", "SMFとして保存"},
    {&Texts::FilterDocuments, "Quavlet files(*.QVL)|*.QVL|", "Quavlet ﾌｧｲﾙ(*.QVL)|*.QVL|"},
    {&Texts::FilterMidi, "MIDI files(*.MID)|*.MID|", "MIDI ﾌｧｲﾙ(*.MID)|*.MID|"},
    {&Texts::FilterAll, "All files(*.*)|*.*|", "すべてのﾌｧｲﾙ(*.*)|*.*|"},
    {&Texts::TxtSaveAudioTitle, "Save As Audio", "オーディオとして保存"},
    {&Texts::FilterAudio,
     "WAV files(*.WAV)|*.WAV|FLAC files(*.FLAC)|*.FLAC|Ogg Vorbis files(*.OGG)|*.OGG|MP3 files(*.MP3)|*.MP3|"
     "Opus files(*.OPUS)|*.OPUS|",
     "WAV ﾌｧｲﾙ(*.WAV)|*.WAV|FLAC ﾌｧｲﾙ(*.FLAC)|*.FLAC|Ogg Vorbis ﾌｧｲﾙ(*.OGG)|*.OGG|MP3 ﾌｧｲﾙ(*.MP3)|*.MP3|"
     "Opus ﾌｧｲﾙ(*.OPUS)|*.OPUS|"},
    {&Texts::TxtRenderingAudio, "Rendering audio...", "オーディオを作成中..."},
    {&Texts::HintAudioSaved, "Audio Saved: ", "オーディオを保存しました: "},
    {&Texts::MsgNotAudioName, "This file name has no audio extension. Use one of %s.(%s)",
     "オーディオファイルの拡張子がありません。%s のどれかを使ってください。(%s)"},
    {&Texts::MsgScratchFolder, "Quavlet's temporary folder in %s cannot be used: %s",
     "%s の中に一時フォルダを使えません。%s"},
    {&Texts::TxtFolderMissing, "that folder does not exist.", "そのフォルダがありません。"},
    {&Texts::TxtFolderFull, "its disk is full.", "ディスクがいっぱいです。"},
    {&Texts::TxtFolderNotWritable, "that folder cannot be written.", "そのフォルダに書き込めません。"},
    {&Texts::TxtCancel, "Cancel", "ｷｬﾝｾﾙ"},
    {&Texts::TxtAudioPassesTitle, "Audio Passes", "オーディオの繰り返し"},
    {&Texts::LblAudioPasses, "Number of passes:", "繰り返し回数:"},
    {&Texts::ChkLoopReady, "Loop-ready", "ループ対応"},
    {&Texts::TxtOk, "OK", "OK"},
    {&Texts::TxtOverwrite, "Do you want to overwrite this file ?", "ファイルを上書きしますか？"},
    {&Texts::MsgNoSettings, "Quavlet.ini is not found.", "設定ファイルが読めませんでした。"},
    {&Texts::MsgDataDirReset, "Data Base Directory is changed to Current Directory.", "データベースのディレクトリをカレントディレクトリに変更します。"},
    {&Texts::MsgSetDataDir, "Please set Data Base Directory.", "フレーズデータベースのディレクトリを設定してください。"},
    {&Texts::MsgNoHeaderChunk, "No Header Chanck in SMF.", "SMFのヘッダチャンクがありません。"},
    {&Texts::MsgNoTrackChunk, "No Track Chanck in SMF.", "SMFのトラックチャンクがありません。"},
    {&Texts::MsgContinueLoading, "Continue Loading ?", "読み込みを続けますか？"},
    {&Texts::MsgKeptNamedSong, "The song %s was not saved when Quavlet closed and has been kept. Open it?",
     "ソング %s は保存されずに終了したため、保管してあります。開きますか？"},
    {&Texts::MsgKeptUntitledSong, "An untitled song was not saved when Quavlet closed and has been kept. Open it?",
     "無題のソングが保存されずに終了したため、保管してあります。開きますか？"},
    {&Texts::MsgKeptSongDiscarded, "No discards the kept copy.", "［いいえ］を選ぶと、保管したソングは削除されます。"},
    {&Texts::MsgNotSongFile, "This is not a Quavlet song file.(%s)", "Quavlet のソングファイルではありません。(%s)"},
    {&Texts::MsgMidiPortFallback, "MIDI port %s cannot be reached; the synthesizer plays.",
     "MIDIポート %s に接続できません。シンセサイザーで演奏します。"},
    {&Texts::MsgRangeSet, "Play Range: Frame %1 - %2", "演奏範囲：フレーム %1 - %2"},
    {&Texts::MsgRangeCleared, "Play Range is cleared.", "演奏範囲を解除しました。"},
};

// Error sentences by number, in the reporter's order.
const TextEntry kErrorTexts[] = {
    {&Texts::ErrText7, "Memory is not sufficient.", "メモリが足りません。"},
    {&Texts::ErrText52, "This file name is illegal.", "ファイルの名前が正しくありません。"},
    {&Texts::ErrText53, "This file is not found.", "ファイルが見つかりません。"},
    {&Texts::ErrText55, "This file is already opened.", "そのファイルは、すでにオープンされています。"},
    {&Texts::ErrText57, "Disk error has occurred.", "ディスクエラーが発生しました。"},
    {&Texts::ErrText61, "Free space in disk is not sufficient.", "ディスクの空き容量が足りません。"},
    {&Texts::ErrText67, "Too many files in root directory.", "ルートディレクトリのファイル数が多すぎます。"},
    {&Texts::ErrText68, "Drive is not ready.", "ドライブの準備ができていません。"},
    {&Texts::ErrText70, "This file cannot be written.", "ファイルに書き込みができません。"},
    {&Texts::ErrText71, "Disk is not ready.", "ディスクが準備されていません。"},
    {&Texts::ErrText75, "Path name is illegal.", "パス名が無効です。"},
    {&Texts::ErrText76, "Path was not found.", "パスが見つかりません。"},
    {&Texts::ErrText51, "Internal error has occurred.", "予期せぬエラーが発生しました。"},
};

struct CategoryEntry {
  const char* english;
  const char* japanese;
};

const CategoryEntry kCategoryNames[8] = {
    {"Drums", "ドラムス"},
    {"Bass", "ベース"},
    {"Guitar", "ギター"},
    {"Synth", "シンセ"},
    {"Keys", "キーボード"},
    {"Strings", "弦楽器"},
    {"Wind", "管楽器"},
    {"Others", "その他"},
};

struct CaptionEntry {
  std::string_view control;
  int index;
  const char* english;
  const char* japanese;
};

// Main window menus.
const CaptionEntry kMenuCaptions[] = {
    {"mnuFile", kNoIndex, "&File", "ﾌｧｲﾙ(&F)"},
    {"mnuFileItem", 0, "&New File", "新規作成(&N)"},
    {"mnuFileItem", 1, "&Open", "開く(&O)"},
    {"mnuFileItem", 3, "&Save", "上書き保存(&S)"},
    {"mnuFileItem", 4, "Save &As", "名前を付けて保存(&A)"},
    {"mnuFileItem", 6, "Save SMF", "SMFとして保存"},
    {"mnuFileSaveAudio", kNoIndex, "Save Audio...", "オーディオとして保存..."},
    {"mnuFileItem", 8, "E&xit Quavlet", "Quavletの終了(&X)"},
    {"mnuEdit", kNoIndex, "&Edit", "編集(&E)"},
    {"mnuEditItem", 0, "Cu&t", "切り取り(&T)"},
    {"mnuEditItem", 1, "&Copy", "コピー(&C)"},
    {"mnuEditItem", 2, "&Paste", "貼り付け(&P)"},
    {"mnuEditUndo", kNoIndex, "Undo", "元に戻す"},
    {"mnuEditRedo", kNoIndex, "Redo", "やり直し"},
    {"mnuEditRandomFrame", kNoIndex, "&Random Frame", "ランダムフレーム(&R)"},
    {"mnuEditShakeSong", kNoIndex, "&Shake Song", "ソングをシェイク(&S)"},
    {"mnuVisual", kNoIndex, "&View", "表示(&V)"},
    {"mnuVisualItem", 0, "Restore Grid Size", "グリッドを元に戻す"},
    {"mnuVisualItem", 1, "Small Grid", "グリッドにアイコンのみ"},
    {"mnuVisualItem", 2, "Show Inst. Icons", "楽器アイコンの表示"},
    {"mnuSetting", kNoIndex, "&Settings", "設定(&S)"},
    {"mnuHelp", kNoIndex, "&Help", "ﾍﾙﾌﾟ(&H)"},
    {"mnuHelpItem", 0, "&Contents", "目次(&C)"},
    {"mnuHelpItem", 1, "&Search for Help on...", "キーワードで検索(&S)..."},
    {"mnuHelpItem", 2, "&How to Use Help", "ヘルプの使い方(&H)"},
    {"mnuHelpItem", 4, "&About Quavlet...", "バージョン情報(&A)"},
};

// Settings dialog.
const CaptionEntry kSettingCaptions[] = {
    {"frmSetting", kNoIndex, "Settings of Quavlet", "Quavlet の設定"},
    {"lblCaption", 0, "Path to Database", "データベースへのパス"},
    {"lblCaption", 2, "Resolution of Output SMF", "出力 SMF の分解能"},
    {"chkRepeatPlay", kNoIndex, "Repeat Playing Song", "ソングを繰返し演奏する"},
    {"chkSaveDat", kNoIndex, "Save Settings on Exit", "終了時に設定を保存する"},
    {"cmdCancel", kNoIndex, "Cancel", "ｷｬﾝｾﾙ"},
};

const char* Pick(Language language, const char* english, const char* japanese) {
  return language == Language::Japanese ? japanese : english;
}

void SetMenuGroup(Language language, std::string_view menu, std::string_view items,
                  CaptionSink& sink) {
  for (const CaptionEntry& e : kMenuCaptions)
    if (e.control == menu || e.control == items)
      sink.SetCaption(e.control, e.index, Pick(language, e.english, e.japanese));
}

void LoadMainTexts(Language language, Texts& texts, CaptionSink& mainMenu,
                   MessageBar& messageBar) {
  texts.language = language;
  for (const TextEntry& e : kTexts) texts.*e.member = Pick(language, e.english, e.japanese);
  messageBar.ShowInfo(texts.TxtNowLoading);
  SetMenuGroup(language, "mnuEdit", "mnuEditItem", mainMenu);
  SetMenuGroup(language, "mnuEditUndo", "mnuEditRedo", mainMenu);
  SetMenuGroup(language, "mnuEditRandomFrame", "mnuEditShakeSong", mainMenu);
  SetMenuGroup(language, "mnuFile", "mnuFileItem", mainMenu);
  SetMenuGroup(language, "mnuFileSaveAudio", "", mainMenu);
  SetMenuGroup(language, "mnuHelp", "mnuHelpItem", mainMenu);
  SetMenuGroup(language, "mnuSetting", "", mainMenu);
  SetMenuGroup(language, "mnuVisual", "mnuVisualItem", mainMenu);
  for (int i = 0; i < 8; ++i)
    texts.CategoryName[static_cast<std::size_t>(i)] =
        Pick(language, kCategoryNames[i].english, kCategoryNames[i].japanese);
  for (const TextEntry& e : kErrorTexts) texts.*e.member = Pick(language, e.english, e.japanese);
}

void SetDialogTexts(Language language, Texts& texts, CaptionSink& dialog) {
  for (const TextEntry& e : kTexts)
    if (e.member == &Texts::TxtDefaultTempo) texts.*e.member = Pick(language, e.english, e.japanese);
  for (const CaptionEntry& e : kSettingCaptions)
    dialog.SetCaption(e.control, e.index, Pick(language, e.english, e.japanese));
}

}  // namespace

const std::string* Texts::ErrorText(int number) const {
  switch (number) {
    case 7: return &ErrText7;
    case 52: return &ErrText52;
    case 53: return &ErrText53;
    case 55: return &ErrText55;
    case 57: return &ErrText57;
    case 61: return &ErrText61;
    case 67: return &ErrText67;
    case 68: return &ErrText68;
    case 70: return &ErrText70;
    case 71: return &ErrText71;
    case 75: return &ErrText75;
    case 76: return &ErrText76;
    case 51: return &ErrText51;
    default: return nullptr;
  }
}

std::string WinIniString(std::string_view section, std::string_view key) {
  std::string value = platform::profile::GetProfileString(section, key, "", 255);
  return value.empty() ? std::string("unknown") : value;
}

int CountryCodeFromText(std::string_view text) { return RoundToInt(Val(text)); }

std::string WithName(std::string_view message, std::string_view name) {
  std::string text(message);
  std::size_t slot = text.find("%s");
  if (slot != std::string::npos) text.replace(slot, 2, name);
  return text;
}

std::string RangeSetText(const Texts& texts, int first, int last) {
  std::string text = texts.MsgRangeSet;
  for (auto [slot, value] : {std::pair{"%1", first}, std::pair{"%2", last}}) {
    std::size_t at = text.find(slot);
    if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
  }
  return text;
}

int ReadCountryCode() { return CountryCodeFromText(WinIniString("intl", "iCountry")); }

Language LanguageForCountry(int countryCode) {
  return countryCode == kCountryJapan ? Language::Japanese : Language::English;
}

void LoadEnglishTexts(Texts& texts, CaptionSink& mainMenu, MessageBar& messageBar) {
  LoadMainTexts(Language::English, texts, mainMenu, messageBar);
}

void LoadJapaneseTexts(Texts& texts, CaptionSink& mainMenu, MessageBar& messageBar) {
  LoadMainTexts(Language::Japanese, texts, mainMenu, messageBar);
}

void LoadTexts(Texts& texts, CaptionSink& mainMenu, MessageBar& messageBar) {
  if (LanguageForCountry(texts.CountryCode) == Language::Japanese)
    LoadJapaneseTexts(texts, mainMenu, messageBar);
  else
    LoadEnglishTexts(texts, mainMenu, messageBar);
}

void InitLanguage(Texts& texts, CaptionSink& mainMenu, MessageBar& messageBar) {
  texts.CountryCode = ReadCountryCode();
  LoadTexts(texts, mainMenu, messageBar);
}

void SetEnglishSettingTexts(Texts& texts, CaptionSink& settingsDialog) {
  SetDialogTexts(Language::English, texts, settingsDialog);
}

void SetJapaneseSettingTexts(Texts& texts, CaptionSink& settingsDialog) {
  SetDialogTexts(Language::Japanese, texts, settingsDialog);
}

void SetSettingTexts(Texts& texts, CaptionSink& settingsDialog) {
  if (LanguageForCountry(texts.CountryCode) == Language::Japanese)
    SetJapaneseSettingTexts(texts, settingsDialog);
  else
    SetEnglishSettingTexts(texts, settingsDialog);
}

std::string FrameItemCaption(const Texts& texts, int item, int frame) {
  const std::string* prefix = nullptr;
  const std::string* tail = nullptr;
  switch (item) {
    case 4: prefix = &texts.TxtCutFrame; tail = &texts.TxtCutFrameTail; break;
    case 5: prefix = &texts.TxtCopyFrame; tail = &texts.TxtCopyFrameTail; break;
    case 6: prefix = &texts.TxtPasteFrame; tail = &texts.TxtPasteFrameTail; break;
    case 7: prefix = &texts.TxtInsertFrame; tail = &texts.TxtInsertFrameTail; break;
    default: return {};
  }
  return *prefix + NumberText(frame) + *tail;
}

}  // namespace composer::core
