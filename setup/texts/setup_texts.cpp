/*
 * Finds the installer's messages in one fixed table and fills in their placeholders. Which
 * language comes out depends on a single process-wide number, the active resource base, which
 * SetResourceBase stores. FormatSetupString goes through the one-argument LoadSetupString, which
 * adds that base and leaves the search to the two-argument form. Set the base before loading any
 * text, because a string already returned does not change with it.
 */
#include "setup/texts/setup_texts.h"

#include <string_view>

namespace setup {
namespace {

// Shared by the whole process and changed without a lock. It starts as Japanese, so text loaded
// before any SetResourceBase call is Japanese.
int g_resourceBase = kJapaneseResourceBase;

// One row holds both texts under the Japanese number; the English number is computed during the
// search, not stored. The views point at string literals, which live as long as the program.
struct SetupString {
  int id;
  std::string_view japanese;
  std::string_view english;
};

// Rows may stand in any order, as 1022 before 1014 shows, but a number must appear once because
// the first match wins. Both texts of a row need the same placeholders in the same order, since
// one argument list fills either language.
constexpr SetupString kStrings[] = {
    {1001,
     "セットアップを実行するのに必要なメモリが不足しています。\n"
     "いくつかのアプリケーションをクローズしてやり直してください。",
     "Insufficient memory to run Setup.\nClose some applications and try again."},
    {1002, "ファイル'%s'が見つかりません。\nディスクの内容を確認してみてください。",
     "The %s file cannot be found.\nPlease verify the distribution diskette."},
    {1003,
     "ドライブ %s: の空き容量は %ldKBです。\nセットアップには少なくとも %ldKBの空き容量が必要です。\n"
     "他のドライブを選んでください。",
     "Drive %s: contains %ldK of free disk space.\nSetup requires a minimum of %ldK.\n"
     "Please select another drive."},
    {1004,
     "ディレクトリ'%s'を作成できません。\n違うパス名、あるいは他のドライブで試してみてください。",
     "The %s directory cannot be created.\nEnter another directory or try another drive."},
    {1005, "ソフトウェアのインストールを完了していません。\n本当に中止しますか？",
     "Setup has not completed installing the software.\nAre you sure you want to cancel?"},
    {1006,
     "インストールに失敗しました。\nアプリケーションを使うにはセットアップを再実行してください。",
     "The software has not been successfully installed.\n"
     "You must run Setup again before using the software."},
    {1009, "インストールを完了しました。\nプログラム マネージャにも登録しました。",
     "Setup has installed the software successfully\n"
     "and added the application(s) to Program Manager."},
    {1010,
     "インストールに成功しましたが、\nアプリケーションはプログラム・マネージャに登録できません。",
     "Setup has installed the software successfully\n"
     "but could not add the application(s) to Program Manager."},
    {1011,
     "ファイルをコピーするのにメモリが足りません。\n"
     "他のアプリケーションを閉じるか、セットアップを中止してください。",
     "Insufficient memory to copy file.\nClose another application or cancel Setup."},
    {1012, "コピー先にファイルを作成できません。\n再度実行するか、セットアップを中止してください。",
     "Cannot create destination file.\nTry again or cancel Setup."},
    {1022,
     "ディスクのファイル'%s'が壊れています。\n再度実行するか、セットアップを中止してください。",
     "The file %s on the disk is damaged.\nTry again or cancel Setup."},
    {1014, "ディレクトリを作成中...", "Creating directories..."},
    {1015, "ファイルを複写中...", "Copying files..."},
    {1016, "ファイル複写の準備中...", "Prepare for the installation..."},
    {1017, "氏名の欄が入力されていません。", "Enter your name please."},
    {1018, "所属の欄が入力されていません。", "Enter your organization please"},
    {1019, "理解できないスクリプトが指定されました。\n%s", "Unrecognized script detected.\n%s"},
    {1020, "理解できないセクションが指定されました。\n%s", "Unrecognized [section] detected.\n%s"},
    {1021, "スクリプトの記述が不正です。\n%s", "Illegal script format detected.\n%s"},
};

}  // namespace

void SetResourceBase(int resourceBase) { g_resourceBase = resourceBase; }
int ResourceBase() { return g_resourceBase; }
bool IsJapanese() { return g_resourceBase == kJapaneseResourceBase; }

// Compares the sum with each row twice, once per language. For 1021 with base 10000 the sum is
// 11021, which equals 1021 + 10000 and gives the English text.
std::string LoadSetupString(int stringId, int resourceBase) {
  int number = stringId + resourceBase;
  for (const SetupString& s : kStrings) {
    if (s.id == number) return std::string(s.japanese);
    if (s.id + kEnglishResourceBase == number) return std::string(s.english);
  }
  // A number in neither language ends here, for example 1007, so an unknown message shows up as
  // empty text and not as an error.
  return {};
}

std::string LoadSetupString(int stringId) { return LoadSetupString(stringId, g_resourceBase); }

std::string FormatSetupString(int stringId, std::initializer_list<platform::text::Arg> args) {
  return platform::text::Format(LoadSetupString(stringId), args);
}

}  // namespace setup
