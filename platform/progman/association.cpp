/*
 * Builds and reads the texts that tie a document extension to a program. Writing quotes the path
 * where needed; reading splits into words, but first tries an unquoted path with blanks against
 * the disk.
 */
#include "platform/progman/association.h"

#include <cstring>

#include "platform/fs/fs.h"
#include "platform/progman/command.h"
#include "platform/text/ascii.h"

namespace progman {

using platform::text::TrimBlanks;

std::string AssociationText(std::string_view program, std::string_view extension) {
  std::string text;
  // Room for two quotes and the three characters of " ^.".
  text.reserve(program.size() + 2 + 3 + extension.size());
  AppendQuotedPath(text, program);
  text.append(" ^.").append(extension);
  return text;
}

namespace {

// The last blank of `text`, or npos (the text may be long: memrchr for
// each of the two blanks rather than a walk comparing every byte).
std::size_t LastBlank(std::string_view text) {
  if (text.empty()) return std::string_view::npos;
  const char* p = text.data();
  const char* space = static_cast<const char*>(memrchr(p, ' ', text.size()));
  const char* tab = static_cast<const char*>(memrchr(p, '\t', text.size()));
  const char* last = !space ? tab : !tab ? space : space > tab ? space : tab;
  return last ? static_cast<std::size_t>(last - p) : std::string_view::npos;
}

}  // namespace

std::optional<Association> ReadAssociation(std::string_view text) {
  text = TrimBlanks(text);
  if (text.find('"') == std::string_view::npos) {
    std::size_t last = LastBlank(text);
    if (last != std::string_view::npos) {
      std::string_view program = TrimBlanks(text.substr(0, last));
      // In "/opt/my app/q ^.qvl" the part before the last blank still holds a blank, so it is
      // tried as a file. Without one, splitting gives the same program and the disk need not be
      // asked.
      if (LastBlank(program) != std::string_view::npos &&
          platform::fs::IsFile(program))
        return Association{std::string(program), {std::string(text.substr(last + 1))}};
    }
  }
  std::vector<std::string> words = SplitCommandLine(text);
  // A text of just "" yields one empty word, which names no program.
  if (words.empty() || words[0].empty()) return std::nullopt;
  Association a;
  a.program = std::move(words[0]);
  words.erase(words.begin());
  a.arguments = std::move(words);
  return a;
}

}  // namespace progman
