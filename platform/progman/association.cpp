#include "platform/progman/association.h"

#include "platform/fs/fs.h"
#include "platform/progman/command.h"
#include "platform/text/ascii.h"

namespace progman {

using platform::text::TrimBlanks;

std::string AssociationText(std::string_view program, std::string_view extension) {
  return QuotePath(program) + " ^." + std::string(extension);
}

namespace {

// The last blank of `text`, or npos (a plain walk: the text may be long).
std::size_t LastBlank(std::string_view text) {
  const char* p = text.data();
  for (std::size_t i = text.size(); i > 0; --i)
    if (platform::text::IsBlank(p[i - 1])) return i - 1;
  return std::string_view::npos;
}

}  // namespace

std::optional<Association> ReadAssociation(std::string_view text) {
  text = TrimBlanks(text);
  if (text.find('"') == std::string_view::npos) {
    std::size_t last = LastBlank(text);
    if (last != std::string_view::npos) {
      std::string_view program = TrimBlanks(text.substr(0, last));
      if (LastBlank(program) != std::string_view::npos &&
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
