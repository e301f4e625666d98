// How an item's Windows-style command line and icon path are carried out
// here: the program and path arguments resolved through platform::fs, the
// help engine replaced by our help viewer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progman {

struct Launch {
  std::vector<std::string> argv;  // argv[0] the program to run
  std::string workingDirectory;   // the program's directory, when it is known
  bool help = false;              // the help engine opens a help file
};

// True for a first word naming the help engine ("WinHelp.exe", "winhelp",
// in any case and with any directory in front).
bool NamesHelpEngine(std::string_view word);

// The program a first word names: a path resolved ignoring case, and a
// Windows program name (".exe", ".com", ".bat") found as the Linux program
// beside it, without the extension. A bare name stays as written.
std::string ResolveProgram(const std::string& word);

// The program run for `commandLine`; `helpViewer` is the path of our help
// viewer. nullopt when the command line holds no program.
std::optional<Launch> MakeLaunch(std::string_view commandLine, const std::string& helpViewer);

// The Icon value for an item's icon path: a picture file it names (or a
// picture of the same name beside it); else empty.
std::string IconFor(std::string_view iconPath);

}  // namespace progman
