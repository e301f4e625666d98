#include "platform/progman/association.h"

#include "platform/fs/fs.h"
#include "platform/progman/command.h"
#include "platform/text/ascii.h"

namespace progman {

using platform::text::TrimBlanks;

std::string AssociationText(std::string_view program, std::string_view extension) {
  return QuotePath(program) + " ^." + std::string(extension);
}

std::optional<Association> ReadAssociation(std::string_view text) {
  text = TrimBlanks(text);
  if (text.find('"') == std::string_view::npos) {
    std::size_t last = text.find_last_of(" \t");
    if (last != std::string_view::npos) {
      std::string_view program = TrimBlanks(text.substr(0, last));
      if (program.find_first_of(" \t") != std::string_view::npos &&
          platform::fs::IsFile(program))
        return Association{std::string(program), {std::string(text.substr(last + 1))}};
    }
  }
  std::vector<std::string> words = SplitCommandLine(text);
  if (words.empty() || words[0].empty()) return std::nullopt;
  Association a;
  a.program = std::move(words[0]);
  a.arguments.assign(std::make_move_iterator(words.begin() + 1),
                     std::make_move_iterator(words.end()));
  return a;
}

}  // namespace progman
