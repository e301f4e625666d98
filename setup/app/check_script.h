// `setup --check-script FILE`: reads a setup script as the installer does
// and prints every table the way the installer's queries see it, or the
// message that rejects the script.
#pragma once

#include <ostream>
#include <string_view>

namespace setup {

// Exit codes: 0 the script reads, 1 it is rejected, 2 it cannot be read.
int CheckScript(std::string_view path, std::ostream& out);

}  // namespace setup
