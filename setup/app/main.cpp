// The installer program. For now it offers the script check for script
// authors; the installation itself is started without arguments.
#include <cstring>
#include <iostream>
#include <string_view>

#include "setup/app/check_script.h"
#include "setup/texts/setup_texts.h"

namespace {

int Usage() {
  std::cerr << "usage: setup --check-script FILE [--english|--japanese]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view script;
  setup::SetResourceBase(setup::kEnglishResourceBase);
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--check-script" && i + 1 < argc) {
      script = argv[++i];
    } else if (arg == "--japanese") {
      setup::SetResourceBase(setup::kJapaneseResourceBase);
    } else if (arg == "--english") {
      setup::SetResourceBase(setup::kEnglishResourceBase);
    } else {
      return Usage();
    }
  }
  if (script.empty()) return Usage();
  return setup::CheckScript(script, std::cout);
}
