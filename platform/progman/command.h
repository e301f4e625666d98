// The command language of Program Manager's execute transactions:
// one or more "[Name(arg,arg,...)]" (or "[Name]") in a row. An argument
// is taken as it stands, trimmed of blanks, or written between double
// quotes to hold commas (the quotes are then removed); a ')' ends the
// arguments only where ']' follows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progman {

struct Command {
  std::string name;               // as written ("CreateGroup", "AddItem", ...)
  std::vector<std::string> args;  // empty for "[Name]"
};

// Longest command text accepted.
constexpr std::size_t kMaxCommandText = 16384;

// The commands of a text, or nullopt when it does not parse (also for
// control characters, an empty text and a text over kMaxCommandText). An
// argument that does not begin with a double quote may hold quoted
// stretches (a command line quoting a path): they are kept with their
// quotes, and a comma or ')' inside them is plain text.
std::optional<std::vector<Command>> ParseCommands(std::string_view text);

// Splits a command line into words like a shell would (blanks separate,
// double quotes group, the quotes removed), but with nothing else special:
// backslashes stay, as in the paths such command lines hold.
std::vector<std::string> SplitCommandLine(std::string_view line);

// A path as one word of a command line that also travels in a command
// text: in double quotes when it holds a blank, a comma, a parenthesis or
// a ']', so that SplitCommandLine and ParseCommands both read it whole;
// else as it stands. A path that holds a double quote cannot be quoted so
// and stays as it stands.
std::string QuotePath(std::string_view path);
// QuotePath(path) appended to `out`.
void AppendQuotedPath(std::string& out, std::string_view path);

// Reads a whole decimal number with an optional sign, or nullopt.
std::optional<int> ParseNumber(std::string_view text);

}  // namespace progman
