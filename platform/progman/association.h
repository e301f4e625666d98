// The document associations of WIN.INI's "Extensions" section: under the
// extension's key, "<program> ^.<ext>", the program that opens documents
// of that extension followed by its arguments, in which '^' stands for the
// document's name without its extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progman {

// The text that associates `extension` with `program`: the program's path
// quoted when it holds a blank, a comma or a parenthesis (QuotePath), then
// " ^." and the extension.
std::string AssociationText(std::string_view program, std::string_view extension);

struct Association {
  std::string program;                 // the program's path, unquoted
  std::vector<std::string> arguments;  // as written, such as "^.qvl"
};

// Reads an association text; nullopt when it names no program. Words are
// split as SplitCommandLine does, so a quoted path is one word. A text
// without quotes (from an older installer) whose program path holds a
// blank is read as that path when the text up to its last word names an
// existing file.
std::optional<Association> ReadAssociation(std::string_view text);

}  // namespace progman
