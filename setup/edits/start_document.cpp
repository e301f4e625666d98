#include "setup/edits/start_document.h"

#include <spawn.h>
#include <unistd.h>


#include "platform/fs/fs.h"
#include "platform/progman/command.h"
#include "platform/text/ascii.h"

extern char** environ;

namespace setup {
namespace {

bool HasSeparator(std::string_view s) { return s.find_first_of("/\\") != std::string_view::npos; }

using platform::text::AsciiLower;

// The word, and without a Windows program extension when it has one.
std::vector<std::string> ProgramNames(std::string_view word) {
  std::vector<std::string> names{std::string(word)};
  std::string lower = AsciiLower(word);
  // "NOTEPAD.EXE" gives {"NOTEPAD.EXE", "NOTEPAD"}: the comparison is in lower case, the word
  // keeps its own. A bare ".exe" has no name left over and stays whole.
  for (const char* ext : {".exe", ".com", ".bat"}) {
    if (lower.size() > 4 && lower.ends_with(ext)) names.emplace_back(word.substr(0, word.size() - 4));
  }
  return names;
}

bool IsProgram(const std::string& path) {
  return platform::fs::IsExecutable(path);
}

}  // namespace

std::string FindProgram(std::string_view word, const std::vector<std::string>& searchDirs) {
  std::vector<std::string> names = ProgramNames(word);
  if (HasSeparator(word)) {
    for (const std::string& name : names) {
      std::string path = platform::fs::Resolve(name);
      if (IsProgram(path)) return path;
    }
    return platform::fs::Resolve(word);
  }
  for (const std::string& dir : searchDirs) {
    for (const std::string& name : names) {
      std::string path = platform::fs::Resolve(platform::fs::PathIn(dir, name));
      if (IsProgram(path)) return path;
    }
  }
  // Left to the PATH: programs here are named in lower case.
  return AsciiLower(names.back());
}

pid_t StartCommandLine(std::string_view commandLine, const std::vector<std::string>& searchDirs) {
  std::vector<std::string> words = progman::SplitCommandLine(commandLine);
  if (words.empty()) return 0;
  words[0] = FindProgram(words[0], searchDirs);
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (HasSeparator(words[i])) words[i] = platform::fs::Resolve(words[i]);
  }
  // argv points into the strings of `words`, so `words` must not change from here until the spawn
  // returns.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A session of its own keeps terminal signals meant for the installer's session from reaching
  // the process.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  int rc = HasSeparator(words[0]) ? posix_spawn(&pid, words[0].c_str(), nullptr, &attr, argv.data(), environ)
                                  : posix_spawnp(&pid, words[0].c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? pid : 0;
}

pid_t StartShowDocument(const SetupScript& script, const InstallState& state) {
  if (script.showDocument.empty()) return 0;
  return StartCommandLine(script.showDocument,
                          {platform::fs::CurrentDirectory(), script.windowsDir, script.systemDir,
                           state.programDir});
}

}  // namespace setup
