// Writing and reading freedesktop desktop entry files (.desktop,
// .directory): value escapes and the quoting of Exec arguments.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progman {

// A string value as it is written in a desktop entry: backslash, line
// breaks and tabs escaped, a leading blank written as "\s".
std::string EscapeValue(std::string_view value);
std::string UnescapeValue(std::string_view value);

// One Exec argument: bare when it holds only harmless characters, else in
// double quotes with '"', '`', '$' and '\' escaped; '%' doubled either way,
// so no argument can read as a field code or break out of its quotes.
std::string QuoteExecArgument(std::string_view arg);
// The Exec value (before EscapeValue) for a whole argument vector.
std::string ExecLine(const std::vector<std::string>& argv);

// Splits an Exec value (after UnescapeValue) back into its arguments the
// way a desktop launcher does; nullopt when it is not well quoted or holds
// a field code.
std::optional<std::vector<std::string>> SplitExec(std::string_view exec);

// The keys of the "[Desktop Entry]" group with their values unescaped;
// other groups, comments and malformed lines are skipped.
std::map<std::string, std::string> ReadDesktopEntry(std::string_view text);

}  // namespace progman
