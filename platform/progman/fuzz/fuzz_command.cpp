// Program Manager's command texts, desktop entries and WIN.INI
// associations from arbitrary bytes: parsing must never crash, whatever an
// argument holds the Exec line made from it must read back as exactly that
// argument, and a quoted path reads back whole.
//
// The Exec and command-text round trips take all of an input's words at
// once: an Exec line splits at its blanks and a command text at its ']',
// so a word reads back alike whatever stands beside it, and one line (or
// one text) that holds every word still fails wherever a single word
// would. Each word stands twice in a row in the Exec line, as it does when
// it is tried alone.
//
// An association without quotes asks the file layer whether its program
// exists: the files live in a tree in memory, reached through the same
// calls as files on the disk, with one program whose path holds blanks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/fs/testing/memory_system.h"
#include "platform/progman/association.h"
#include "platform/progman/command.h"
#include "platform/progman/desktop.h"
#include "platform/progman/launcher.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// What one input gathers for the round trips. (Built afresh for each
// input: buffers kept across inputs would grow now and then, and each time
// libFuzzer would run the input again to look for a leak.)
struct Gathered {
  std::vector<std::string> argv;                    // "/usr/bin/prog", then each word twice
  std::string commands;                             // "[AddItem(<path>,T)]" for each path
  std::vector<std::string_view> paths;              // the paths in `commands`
};

void AddArgument(Gathered& g, const std::string& arg) {
  Check(progman::UnescapeValue(progman::EscapeValue(arg)) == arg);
  g.argv.push_back(arg);
  g.argv.push_back(arg);
}

void CheckArguments(const Gathered& g) {
  auto back = progman::SplitExec(progman::ExecLine(g.argv));
  Check(back && *back == g.argv);
}

// The paths gathered so far read back whole from one command text.
void CheckCommands(Gathered& g) {
  if (g.paths.empty()) return;
  auto commands = progman::ParseCommands(g.commands);
  Check(commands && commands->size() == g.paths.size());
  for (std::size_t i = 0; i < g.paths.size(); ++i) {
    const auto& args = (*commands)[i].args;
    Check(args.size() == 2 && args[0] == g.paths[i]);
  }
  g.commands.clear();
  g.paths.clear();
}

constexpr std::string_view kOpen = "[AddItem(", kClose = ",T)]";

// A control character, which a command text may not hold.
bool IsControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

// A path quoted for a command reads back whole from a command text and
// from an association.
void AddQuotedPath(Gathered& g, const std::string& path) {
  if (path.empty()) return;
  auto association = progman::ReadAssociation(progman::AssociationText(path, "qvl"));
  Check(association && association->program == path);
  // Only paths of at most 1000 bytes without control characters.
  if (path.size() > 1000 || std::any_of(path.begin(), path.end(), IsControl)) return;
  // QuotePath's quoting, written straight into the text (a path quoted
  // takes two bytes more, or none).
  if (g.commands.size() + kOpen.size() + path.size() + 2 + kClose.size() > progman::kMaxCommandText)
    CheckCommands(g);
  g.commands.append(kOpen);
  progman::AppendQuotedPath(g.commands, path);
  g.commands.append(kClose);
  g.paths.push_back(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Kept to the very end: nothing may reach a tree already gone.
  platform::fs::UseSystem(new platform::fs::testing::MemorySystem);
  if (!platform::fs::MakeDirectories("/opt/My Apps", platform::fs::Target::kAsGiven) ||
      !platform::fs::WriteFile("/opt/My Apps/Quavlet 1", "#!/bin/sh\n"))
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Gathered g;
  auto commands = progman::ParseCommands(text);
  const std::vector<std::string> words = progman::SplitCommandLine(text);
  std::size_t args = 0;
  if (commands)
    for (const auto& command : *commands) args += command.args.size();
  g.argv.reserve(1 + 2 * (args + words.size()));
  g.argv.emplace_back("/usr/bin/prog");
  g.paths.reserve(words.size());
  std::size_t commandText = 0;
  for (const auto& word : words) commandText += kOpen.size() + word.size() + 2 + kClose.size();
  g.commands.reserve(std::min(commandText, progman::kMaxCommandText));
  if (commands) {
    for (const auto& command : *commands) {
      Check(!command.name.empty());
      for (const auto& arg : command.args) AddArgument(g, arg);
    }
  }
  for (const auto& word : words) {
    AddArgument(g, word);
    AddQuotedPath(g, word);
  }
  CheckArguments(g);
  CheckCommands(g);
  progman::ReadAssociation(text);
  progman::ReadDesktopEntry(text);
  progman::SplitExec(text);
  progman::ParseNumber(text);
  return 0;
}
