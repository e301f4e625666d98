#include "platform/progman/launcher.h"

#include <algorithm>

#include "platform/fs/fs.h"
#include "platform/progman/command.h"
#include "platform/text/ascii.h"

namespace progman {
namespace {

using platform::text::AsciiLower;

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool HasSeparator(std::string_view s) { return s.find_first_of("/\\") != std::string_view::npos; }

// A path argument as it names a file here; other words stay as written.
std::string ResolveArgument(const std::string& word) {
  return HasSeparator(word) ? platform::fs::Resolve(word) : word;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Older installers join directories without quotes, so a directory with a
// blank in it splits the path: when the whole unquoted text names an
// existing file (a Windows program name the program beside it), it is one
// word. Quoted words are split as quoted.
std::vector<std::string> Words(std::string_view text) {
  text = TrimBlanks(text);
  if (text.find_first_of(" \t") != std::string_view::npos && text.find('"') == std::string_view::npos &&
      HasSeparator(text) && platform::fs::IsFile(ResolveProgram(std::string(text))))
    return {std::string(text)};
  return SplitCommandLine(text);
}

}  // namespace

std::string ResolveProgram(const std::string& word) {
  if (!HasSeparator(word)) return word;
  std::string path = platform::fs::Resolve(word);
  if (platform::fs::IsFile(path)) return path;
  std::string lower = AsciiLower(word);
  for (const char* ext : {".exe", ".com", ".bat"}) {
    if (!EndsWith(lower, ext)) continue;
    std::string bare = platform::fs::Resolve(word.substr(0, word.size() - 4));
    if (platform::fs::IsFile(bare)) return bare;
  }
  return path;
}

bool NamesHelpEngine(std::string_view word) {
  std::string name = AsciiLower(platform::fs::EntryName(word));
  return name == "winhelp" || name == "winhelp.exe";
}

std::optional<Launch> MakeLaunch(std::string_view commandLine, const std::string& helpViewer) {
  std::string_view text = TrimBlanks(commandLine);
  std::vector<std::string> first = SplitCommandLine(text);
  if (first.empty()) return std::nullopt;
  Launch launch;
  std::vector<std::string> words;
  if (NamesHelpEngine(first[0])) {
    launch.help = true;
    // The rest of the line after the engine's name.
    std::size_t at = text.find_first_of(" \t");
    words = Words(at == std::string_view::npos ? std::string_view() : text.substr(at));
    launch.argv.push_back(helpViewer);
    for (const auto& w : words) launch.argv.push_back(ResolveArgument(w));
    launch.workingDirectory = platform::fs::FolderOf(helpViewer);
    if (launch.argv.size() > 1 && HasSeparator(launch.argv[1]))
      launch.workingDirectory = platform::fs::FolderOf(launch.argv[1]);
    return launch;
  }
  words = Words(text);
  launch.argv.push_back(ResolveProgram(words[0]));
  for (std::size_t i = 1; i < words.size(); ++i) launch.argv.push_back(ResolveArgument(words[i]));
  if (platform::fs::IsAbsolute(launch.argv[0]))
    launch.workingDirectory = platform::fs::FolderOf(launch.argv[0]);
  return launch;
}

std::string IconFor(std::string_view iconPath) {
  std::vector<std::string> words = SplitCommandLine(iconPath);
  std::string_view text = TrimBlanks(iconPath);
  if (!words.empty() && NamesHelpEngine(words[0])) {
    std::size_t at = text.find_first_of(" \t");
    text = at == std::string_view::npos ? std::string_view() : TrimBlanks(text.substr(at));
  }
  // A quoted path is one word; an unquoted one may hold blanks.
  std::string named(text);
  if (named.find('"') != std::string::npos) {
    std::vector<std::string> quoted = SplitCommandLine(named);
    named = quoted.empty() ? std::string() : quoted[0];
  }
  if (named.empty() || !HasSeparator(named)) return {};
  std::string path = ResolveProgram(named);
  if (!platform::fs::IsFile(path)) return {};
  auto isPicture = [](const std::string& p) {
    std::string lower = AsciiLower(p);
    return EndsWith(lower, ".png") || EndsWith(lower, ".svg") || EndsWith(lower, ".svgz") ||
           EndsWith(lower, ".xpm");
  };
  if (isPicture(path)) return path;
  // A program's picture lies beside it under the program's name.
  std::string stem = path;
  std::size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > stem.rfind('/')) stem.resize(dot);
  for (const char* ext : {".svg", ".png"}) {
    std::string candidate = platform::fs::Resolve(stem + ext);
    if (platform::fs::IsFile(candidate)) return candidate;
  }
  return {};
}

}  // namespace progman
