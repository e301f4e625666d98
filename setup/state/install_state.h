// What the installer keeps for the whole run: the language, where it was
// started from, where it installs to, and who the user is. The run fills it
// step by step; the phases and edits read it (the disk prompt may replace
// the source directory).
#pragma once

#include <string>

namespace setup {

struct InstallState {
  bool japanese = true;
  int resourceBase = 0;  // 0 Japanese, 10000 English
  // The directory that holds the running installer: the first disk's
  // root, where files for the Windows and system directories come from.
  std::string programDir;
  // Where non-system files come from; the disk prompt may change it.
  std::string sourceDir;
  // The destination chosen by the user, a full path.
  std::string installDir;
  std::string userName;          // English interface only
  std::string userOrganization;  // English interface only
  // "setup.hlp" or "setupe.hlp", named without a directory.
  std::string helpFile;
  // The caption of dialogs and message boxes (the script's SetupAppName).
  std::string caption;
};

}  // namespace setup
