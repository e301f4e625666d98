// The installer's string table in both languages, and the active language.
//
// Code names every string by its Japanese number; the English string is the
// same number plus the resource base 10000.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/text/text.h"

namespace setup {

inline constexpr int kJapaneseResourceBase = 0;
inline constexpr int kEnglishResourceBase = 10000;

// String numbers (Japanese; add the resource base for the English ones).
enum SetupStringId : int {
  kMsgScriptNoMemory = 1001,
  kMsgScriptNotFound = 1002,      // %s script path
  // %s the mount point of the destination's file system (where Windows
  // names a drive letter), %ld free KB, %ld needed KB
  kMsgNotEnoughSpace = 1003,
  kMsgCannotCreateDir = 1004,     // %s directory
  kMsgCancelQuestion = 1005,
  kMsgInstallCancelled = 1006,
  kMsgDoneWithGroup = 1009,
  kMsgDoneWithoutGroup = 1010,
  kMsgExpandNoMemory = 1011,
  kMsgCannotCreateFile = 1012,
  kMsgFileDamaged = 1022,         // %s the file on the disk that cannot be expanded
  kTextCreatingDirs = 1014,
  kTextCopyingFiles = 1015,
  kTextPreparing = 1016,
  kMsgEnterName = 1017,
  kMsgEnterOrganization = 1018,
  kMsgUnrecognizedScript = 1019,  // %s
  kMsgUnrecognizedSection = 1020, // %s
  kMsgIllegalScript = 1021,       // %s the offending line
};

// The active language: 0 for Japanese, 10000 for English. Japanese until set.
void SetResourceBase(int resourceBase);
int ResourceBase();
bool IsJapanese();

// String `stringId` + `resourceBase` (UTF-8); empty when there is none.
std::string LoadSetupString(int stringId, int resourceBase);
// The same in the active language.
std::string LoadSetupString(int stringId);

// Loads a string in the active language and fills its placeholders. The
// text is not cut, however long a path it shows.
std::string FormatSetupString(int stringId, std::initializer_list<platform::text::Arg> args);

}  // namespace setup
