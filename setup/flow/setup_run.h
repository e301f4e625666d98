// The installer's whole run, from the first disk to the closing message:
// language, script, destination dialog, free-space check, directories,
// copies, profile edits, program group, closing message, document.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "setup/group/program_group.h"
#include "setup/script/setup_script.h"
#include "setup/state/install_state.h"

namespace setup {

struct RunOptions {
  // The directory holding the installer (the first disk); empty: the
  // running program's own directory.
  std::string programDir;
  // The Program Manager started when none answers; empty: the installed
  // "progman" when the script installed one, else the one beside the
  // running program.
  std::string progmanProgram;
  // The help viewer; empty: "winhelp" beside the running program.
  std::string helpViewer;
  // Free bytes on the file system holding a path; empty:
  // platform::fs::FreeSpace.
  std::function<std::optional<std::uint64_t>(const std::string&)> freeSpace;
  // When set, receive the process ids of a started Program Manager and of
  // the started ShowDocument (0 when none), so a caller may wait for them.
  pid_t* startedProgman = nullptr;
  pid_t* startedDocument = nullptr;
  // When set, receives the run's state at its end.
  InstallState* finalState = nullptr;
};

// How a run ended (the program's exit code is 0 in every case).
enum class RunEnd {
  kAlreadyRunning,   // another installer runs: nothing shown
  kScriptFailed,     // the script could not be read (message shown)
  kCancelled,        // Cancel in the destination dialog
  kCopyCancelled,    // a cancel confirmed while copying (message 1006)
  kInstalled,        // done (message 1009 or 1010)
};

// True for the Japanese interface: WIN.INI [intl] iCountry is 81 or
// missing.
bool JapaneseFromWinIni();

// The program group the script's "[PM Info]" describes for `installDir`.
group::ProgramGroup GroupFromScript(const SetupScript& script, const std::string& installDir);

// Runs the installer. Needs a QApplication.
RunEnd RunSetup(const RunOptions& options = {});

}  // namespace setup
