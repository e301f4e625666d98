// Starting the script's ShowDocument once the installation is done: the
// command line is split into words like a shell would (no shell runs it)
// and started as a process in the current directory.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "setup/script/setup_script.h"
#include "setup/state/install_state.h"

namespace setup {

// The program a command line's first word names. A word with a directory
// is taken against the current directory; a bare name is looked for in
// `searchDirs`, in order, and else on the PATH. A Windows program name
// ("NOTEPAD.EXE") also finds the program without its extension, and names
// match ignoring case.
std::string FindProgram(std::string_view word, const std::vector<std::string>& searchDirs);

// Starts `commandLine` as a process of its own session. Returns its
// process id, or 0 when it holds no program or cannot be started.
pid_t StartCommandLine(std::string_view commandLine, const std::vector<std::string>& searchDirs);

// Starts the script's ShowDocument when it is not empty, looking for its
// program as Windows does: the current directory, the Windows directory,
// the system directory, the installer's own directory, then the PATH.
// Its result is not examined by the installer; returned for tests.
pid_t StartShowDocument(const SetupScript& script, const InstallState& state);

}  // namespace setup
