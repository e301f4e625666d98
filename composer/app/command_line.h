// The composer's command line before any window: the export options and
// the usage text. Anything else is the document to open.
#pragma once

#include <optional>
#include <string>

namespace composer::app {

// Runs an export or prints the usage when the arguments ask for one and
// returns the exit code; nullopt when the program should start its
// windows.
std::optional<int> RunCommandLine(int argc, char** argv);

// The document named on the command line: the arguments joined by blanks
// (a name with blanks may come unquoted), or empty.
std::string CommandLineDocument(int argc, char** argv);

}  // namespace composer::app
