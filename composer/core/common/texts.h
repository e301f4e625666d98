// The composer's vocabulary in English and Japanese, the choice of
// language from the WIN.INI country code, and the captions that the texts
// put on the main window's menus and on the settings dialog.
//
// Texts are UTF-8. They are exact, misspellings included ("Instert to
// Frame", "Chanck"), because users and help topics know them that way.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "composer/core/views.h"

namespace composer::core {

enum class Language { English, Japanese };

inline constexpr int kCountryJapan = 81;

// Every text the composer shows, in the language chosen at start.
struct Texts {
  Language language = Language::English;
  int CountryCode = 0;

  std::string TxtVersion;
  std::string TxtReleaseDate;
  std::string TxtAboutTitle;
  std::string TxtNowLoading;
  std::string TxtMenu;
  std::string TxtSongTitle;
  std::string HintClickToEdit;
  std::string TxtPhrase;
  std::string TxtSong;
  std::string TxtFrame;
  std::string TxtTrack;
  std::string TxtDefaultTempo;
  std::string TxtCutFrame;
  std::string TxtCutFrameTail;
  std::string TxtCopyFrame;
  std::string TxtCopyFrameTail;
  std::string TxtPasteFrame;
  std::string TxtPasteFrameTail;
  std::string TxtInsertFrame;
  std::string TxtInsertFrameTail;
  std::string TxtMapChanged;
  std::string TxtTitleChanged;
  std::string TxtTempoChanged;
  std::string TxtSaveChanges;
  std::string TxtMixError;
  std::string TxtNowPlaying;
  std::string TxtStopped;
  std::string TxtFinished;
  std::string TxtIsPlayed;
  std::string HintRewind;
  std::string HintSongMap;
  std::string HintSongMapDoubleClick;
  std::string HintTempo;
  std::string HintEraser;
  std::string HintErased;
  std::string HintPhrase;
  std::string HintNoPhrase;
  std::string HintPointer;
  std::string HintShaker;
  std::string HintOpenMenu;
  std::string HintCloseMenu;
  std::string HintNameNoPhrases;
  std::string HintPhraseMenu;
  std::string HintPlayStop;
  std::string HintUndone;
  std::string HintRedone;
  // The keyboard's ways of editing the song map and using the palette.
  std::string HintPhraseKeys;     // after a category's name, its icon focused
  std::string HintDeleted;        // Delete emptied the current cell
  std::string HintInsertNoIcon;   // Insert before any palette icon had focus
  std::string HintInsertRefused;  // "%s" stands for the category's name
  std::string HintRandomFrame;    // "%s" stands for the frame's number
  std::string HintSongShaken;
  std::string TxtUntitled;
  std::string TxtOpenTitle;
  std::string TxtSaveAsTitle;
  std::string TxtSaveSmfTitle;
  std::string FilterDocuments;
  std::string FilterMidi;
  std::string FilterAll;
  std::string TxtSaveAudioTitle;
  // Followed by the written file's name, in the message bar after Save Audio.
  std::string HintAudioSaved;
  std::string FilterAudio;
  std::string TxtRenderingAudio;
  // An audio name without an audio extension: the first "%s" stands for
  // the list of extensions, the second for the name.
  std::string MsgNotAudioName;
  // The scratch folder of an audio export cannot be made or written: the
  // first "%s" stands for the folder it is made in, the second for what
  // went wrong (TxtFolderMissing, TxtFolderFull, TxtFolderNotWritable, or
  // the error's sentence).
  std::string MsgScratchFolder;
  std::string TxtFolderMissing;
  std::string TxtFolderFull;
  std::string TxtFolderNotWritable;
  std::string TxtCancel;
  // The small dialog after Save Audio's file dialog: its title, the number
  // of passes, the loop-ready check box and its OK button.
  std::string TxtAudioPassesTitle;
  std::string LblAudioPasses;
  std::string ChkLoopReady;
  std::string TxtOk;
  std::string TxtOverwrite;
  std::string MsgNoSettings;
  std::string MsgDataDirReset;
  std::string MsgSetDataDir;
  std::string MsgNoHeaderChunk;
  std::string MsgNoTrackChunk;
  std::string MsgContinueLoading;
  // The start-up question about a song kept when the composer was ended:
  // the kept song of a document ("%s" stands for its name) or an untitled
  // one, and what No does to the copy.
  std::string MsgKeptNamedSong;
  std::string MsgKeptUntitledSong;
  std::string MsgKeptSongDiscarded;
  std::string MsgNotSongFile;  // "%s" stands for the file's name
  // The MIDI port of the settings is not there; "%s" stands for the port.
  std::string MsgMidiPortFallback;
  // The message bar after a Shift+click on a frame heading: the play range
  // set ("%1" and "%2" stand for its first and last frame) or cleared.
  std::string MsgRangeSet;
  std::string MsgRangeCleared;
  std::string ErrText7;
  std::string ErrText52;
  std::string ErrText53;
  std::string ErrText55;
  std::string ErrText57;
  std::string ErrText61;
  std::string ErrText67;
  std::string ErrText68;
  std::string ErrText70;
  std::string ErrText71;
  std::string ErrText75;
  std::string ErrText76;
  std::string ErrText51;

  std::array<std::string, 8> CategoryName;

  // The sentence for a run-time error number of the table (7, 51, 52, 53,
  // 55, 57, 61, 67, 68, 70, 71, 75, 76); nullptr for any other number.
  const std::string* ErrorText(int number) const;
};

// `message` with its first "%s" replaced by `name`.
std::string WithName(std::string_view message, std::string_view name);

// MsgRangeSet for the frames first to last.
std::string RangeSetText(const Texts& texts, int first, int last);

// One entry of WIN.INI through GetProfileString with a buffer of 255:
// "unknown" when the platform copies nothing.
std::string WinIniString(std::string_view section, std::string_view key);

// The number at the start of a text, rounded to an integer; 0 when the
// text does not start with a number ("unknown", "").
int CountryCodeFromText(std::string_view text);
// WIN.INI [intl] iCountry as a number (0 when missing).
int ReadCountryCode();
// Japanese for 81, English for every other code.
Language LanguageForCountry(int countryCode);

// Set every text variable and the category names, show the loading text in
// the message bar and set the main window's menu captions.
void LoadEnglishTexts(Texts& texts, CaptionSink& mainMenu, MessageBar& messageBar);
void LoadJapaneseTexts(Texts& texts, CaptionSink& mainMenu, MessageBar& messageBar);
// The pair's member for texts.CountryCode.
void LoadTexts(Texts& texts, CaptionSink& mainMenu, MessageBar& messageBar);

// The language step of the main window's load: CountryCode from WIN.INI,
// then LoadTexts.
void InitLanguage(Texts& texts, CaptionSink& mainMenu, MessageBar& messageBar);

// Set TxtDefaultTempo and the settings dialog's captions (each time the
// dialog is about to open).
void SetEnglishSettingTexts(Texts& texts, CaptionSink& settingsDialog);
void SetJapaneseSettingTexts(Texts& texts, CaptionSink& settingsDialog);
void SetSettingTexts(Texts& texts, CaptionSink& settingsDialog);

// The caption of Edit menu item 4 to 7 (cut, copy, paste, insert frame)
// for a frame: the prefix, the number with its leading blank, the tail.
// English "Cut Frame 5"; Japanese "フレーム 5 を切り取り".
std::string FrameItemCaption(const Texts& texts, int item, int frame);

}  // namespace composer::core
