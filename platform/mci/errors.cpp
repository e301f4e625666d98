#include "platform/mci/errors.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/mci/mci.h"
#include "platform/profile/profile.h"

namespace platform::mci {

namespace {

struct Entry {
  std::uint32_t code;
  std::string_view english;
  std::string_view japanese;
};

constexpr int kCountryJapan = 81;

// Sorted by number.
constexpr std::array kTexts{
    Entry{kOk,
          "The command was carried out.",
          "コマンドを実行しました。"},
    Entry{kInvalidDeviceId,
          "The device number is not valid. Open the device before using it.",
          "デバイス番号が正しくありません。デバイスを開いてから使ってください。"},
    Entry{kUnrecognizedKeyword,
          "The command contains a keyword that this device does not know.",
          "このデバイスが知らないキーワードがコマンドに含まれています。"},
    Entry{kUnrecognizedCommand,
          "The command is not one that the media control interface knows.",
          "メディアコントロールインターフェイスが知らないコマンドです。"},
    Entry{kHardware,
          "The sound hardware reported a problem. Check that it works and try again.",
          "サウンドハードウェアに問題があります。動作を確かめてから、もう一度試してください。"},
    Entry{kInvalidDeviceName,
          "The device is not open, or no device of that name is known.",
          "デバイスが開かれていないか、その名前のデバイスはありません。"},
    Entry{kOutOfMemory,
          "There is not enough memory to carry out the command.",
          "コマンドを実行するためのメモリが足りません。"},
    Entry{kDeviceOpen,
          "That device is already open. Close it before opening it again.",
          "そのデバイスはすでに開かれています。閉じてから開き直してください。"},
    Entry{kCannotLoadDriver,
          "The device driver could not be loaded.",
          "デバイスドライバを読み込めませんでした。"},
    Entry{kMissingCommandString,
          "The command string is empty.",
          "コマンド文字列が空です。"},
    Entry{kParamOverflow,
          "The reply does not fit in the buffer that was given for it.",
          "応答が、そのために渡されたバッファに収まりません。"},
    Entry{kMissingStringArgument,
          "The command needs a text argument that is missing.",
          "コマンドに必要な文字列の引数がありません。"},
    Entry{kBadInteger,
          "A number in the command is not a valid whole number.",
          "コマンドの中の数が正しい整数ではありません。"},
    Entry{kParserInternal,
          "The command could not be read because of an internal error.",
          "内部エラーのため、コマンドを読み取れませんでした。"},
    Entry{kDriverInternal,
          "The device driver failed with an internal error.",
          "デバイスドライバが内部エラーで失敗しました。"},
    Entry{kMissingParameter,
          "The command needs a parameter that is missing.",
          "コマンドに必要なパラメータがありません。"},
    Entry{kUnsupportedFunction,
          "This device cannot carry out that command.",
          "このデバイスはそのコマンドを実行できません。"},
    Entry{kFileNotFound,
          "The file to be played was not found. Check the path and the file name.",
          "演奏するファイルが見つかりません。パスとファイル名を確かめてください。"},
    Entry{kDeviceNotReady,
          "The device is not ready yet. Wait a moment and try again.",
          "デバイスの準備ができていません。少し待ってから、もう一度試してください。"},
    Entry{kInternal,
          "The media control interface failed with an internal error.",
          "メディアコントロールインターフェイスが内部エラーで失敗しました。"},
    Entry{kDriver,
          "The device driver reported an error.",
          "デバイスドライバがエラーを報告しました。"},
    Entry{kCannotUseAll,
          "\"all\" cannot be used as the device name with this command.",
          "このコマンドでは \"all\" をデバイス名に使えません。"},
    Entry{kMultiple,
          "Errors occurred on more than one device.",
          "複数のデバイスでエラーが起きました。"},
    Entry{kExtensionNotFound,
          "No device is known for this kind of file.",
          "この種類のファイルのためのデバイスがありません。"},
    Entry{kOutOfRange,
          "A value in the command is outside the range the device accepts.",
          "コマンドの中の値が、デバイスの受け付ける範囲を外れています。"},
    Entry{kFlagsNotCompatible,
          "The keywords of the command cannot be used together.",
          "コマンドのキーワードは一緒には使えません。"},
    Entry{kFileNotSaved,
          "The file could not be saved.",
          "ファイルを保存できませんでした。"},
    Entry{kDeviceTypeRequired,
          "The device type must be given.",
          "デバイスの種類を指定してください。"},
    Entry{kDeviceLocked,
          "The device is in use by another command. Try again later.",
          "デバイスは別のコマンドが使っています。後でもう一度試してください。"},
    Entry{kDuplicateAlias,
          "That alias is already in use. Choose another one.",
          "その別名はすでに使われています。別の名前を選んでください。"},
    Entry{kBadConstant,
          "A keyword value in the command is not one this device accepts.",
          "コマンドのキーワードの値が、このデバイスの受け付けるものではありません。"},
    Entry{kMustUseShareable,
          "The device is in use. Open it as shareable to use it as well.",
          "デバイスは使用中です。共有で開けば一緒に使えます。"},
    Entry{kMissingDeviceName,
          "The command needs a device name, which is missing.",
          "コマンドに必要なデバイス名がありません。"},
    Entry{kBadTimeFormat,
          "The time format is not one this device supports.",
          "このデバイスはその時間形式に対応していません。"},
    Entry{kNoClosingQuote,
          "A quoted name in the command has no closing quotation mark.",
          "コマンドの中の引用符で囲まれた名前に、閉じる引用符がありません。"},
    Entry{kDuplicateFlags,
          "A keyword is given more than once in the command.",
          "コマンドの中で同じキーワードが二度以上使われています。"},
    Entry{kInvalidFile,
          "The file cannot be read, or is not a Standard MIDI File that this device can play.",
          "ファイルを読めないか、このデバイスが演奏できるスタンダードMIDIファイルではありません。"},
    Entry{kNullParameterBlock,
          "The command was passed without its parameters.",
          "コマンドがパラメータなしで渡されました。"},
    Entry{kUnnamedResource,
          "A file without a name cannot be saved.",
          "名前のないファイルは保存できません。"},
    Entry{kNewRequiresAlias,
          "An alias is required when opening a new device.",
          "新しいデバイスを開くときは別名が必要です。"},
    Entry{kNotifyOnAutoOpen,
          "Notification cannot be asked for on a device opened automatically.",
          "自動的に開かれたデバイスには通知を求められません。"},
    Entry{kNoElementAllowed,
          "This device does not take a file name.",
          "このデバイスはファイル名を取りません。"},
    Entry{kNonapplicableFunction,
          "The commands are not given in an order this device can follow.",
          "コマンドの順序が、このデバイスの従えるものではありません。"},
    Entry{kIllegalForAutoOpen,
          "This command cannot be used on a device opened automatically.",
          "このコマンドは自動的に開かれたデバイスには使えません。"},
    Entry{kFilenameRequired,
          "A file name is required, but none was given.",
          "ファイル名が必要ですが、指定されていません。"},
    Entry{kExtraCharacters,
          "The command has characters after its end, such as text after a quoted name.",
          "コマンドの終わりの後に文字があります（引用符で囲まれた名前の後の文字など）。"},
    Entry{kDeviceNotInstalled,
          "The device is not installed on this system.",
          "このデバイスはこのシステムにインストールされていません。"},
    Entry{kGetCd,
          "The current directory could not be read.",
          "カレントディレクトリを読み取れませんでした。"},
    Entry{kSetCd,
          "The current directory could not be changed.",
          "カレントディレクトリを変更できませんでした。"},
    Entry{kSetDrive,
          "The current drive could not be changed.",
          "カレントドライブを変更できませんでした。"},
    Entry{kDeviceLength,
          "The device or driver name is too long.",
          "デバイス名またはドライバ名が長すぎます。"},
    Entry{kDeviceOrdLength,
          "The device or driver name is too long.",
          "デバイス名またはドライバ名が長すぎます。"},
    Entry{kNoInteger,
          "The command needs a whole number, which is missing.",
          "コマンドに必要な整数がありません。"},
    Entry{kSmpteDivision,
          "The file counts its time in SMPTE frames; this sequencer plays only files that count ticks per quarter note.",
          "このファイルは時間をSMPTEのフレームで数えています。このシーケンサーが演奏できるのは、四分音符あたりのティックで時間を数えるファイルだけです。"},
    Entry{kFormat2File,
          "The file is a format 2 MIDI file (independent sequences); this sequencer plays only format 0 and format 1 files.",
          "このファイルはフォーマット2（独立した複数のシーケンス）のMIDIファイルです。このシーケンサーが演奏できるのはフォーマット0と1のファイルだけです。"},
    Entry{kSeqDivIncompatible,
          "The file's time division does not allow this time format.",
          "ファイルの時間分解能では、この時間形式を使えません。"},
    Entry{kSeqPortInUse,
          "The MIDI port is in use by another program.",
          "MIDIポートは別のプログラムが使っています。"},
    Entry{kSeqPortNonexistent,
          "The MIDI port that was set up does not exist.",
          "設定されたMIDIポートはありません。"},
    Entry{kSeqPortMapNoDevice,
          "The MIDI port is mapped to a device that is not present.",
          "MIDIポートが、存在しないデバイスに割り当てられています。"},
    Entry{kSeqPortMiscError,
          "The MIDI port reported an error.",
          "MIDIポートがエラーを報告しました。"},
    Entry{kSeqTimer,
          "No timer is available for MIDI playback.",
          "MIDIの演奏に使えるタイマーがありません。"},
    Entry{kSeqPortUnspecified,
          "No MIDI port has been chosen.",
          "MIDIポートが選ばれていません。"},
    Entry{kSeqNoMidiPresent,
          "There is no synthesizer to play MIDI: the SoundFont could not be loaded.",
          "MIDIを演奏するシンセサイザーがありません。サウンドフォントを読み込めませんでした。"},
    Entry{kNoWindow,
          "There is no window to send notifications to.",
          "通知を送るウィンドウがありません。"},
    Entry{kCreateWindow,
          "A window could not be created.",
          "ウィンドウを作れませんでした。"},
    Entry{kFileRead,
          "The file could not be read.",
          "ファイルを読めませんでした。"},
    Entry{kFileWrite,
          "The file could not be written.",
          "ファイルに書き込めませんでした。"},
};

// The binary search below finds entries reliably only in ascending order, so a row put in the
// wrong place fails the build instead of making some numbers unfindable. Equal neighbours would
// pass this check, and the search would then give the first of them.
static_assert(std::is_sorted(kTexts.begin(), kTexts.end(),
                             [](const Entry& a, const Entry& b) { return a.code < b.code; }));

}  // namespace

std::string_view ErrorText(std::uint32_t code, TextLanguage language) {
  auto it = std::lower_bound(kTexts.begin(), kTexts.end(), code,
                             [](const Entry& e, std::uint32_t c) { return e.code < c; });
  if (it == kTexts.end() || it->code != code) return {};
  return language == TextLanguage::kJapanese ? it->japanese : it->english;
}

TextLanguage SystemTextLanguage() {
  const std::string country = platform::profile::GetProfileString("intl", "iCountry", "", 255);
  return std::atoi(country.c_str()) == kCountryJapan ? TextLanguage::kJapanese : TextLanguage::kEnglish;
}

}  // namespace platform::mci

extern "C" int mciGetErrorString(uint32_t code, char* buffer, unsigned length) {
  std::string_view text = platform::mci::ErrorText(code, platform::mci::SystemTextLanguage());
  if (buffer == nullptr || length == 0) return text.empty() ? 0 : 1;
  std::size_t n = std::min<std::size_t>(text.size(), length - 1);
  // A cut text ends before a character, never inside one.
  if (n < text.size())
    while (n > 0 && (std::uint8_t(text[n]) & 0xC0) == 0x80) --n;
  if (n > 0) std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return text.empty() ? 0 : 1;
}
