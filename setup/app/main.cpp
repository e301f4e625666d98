// The installer program. Started without arguments from the first
// distribution disk it installs the product; `--check-script` lets script
// authors see how a script reads.
#include <QApplication>
#include <cstring>
#include <iostream>
#include <string_view>

#include "setup/app/check_script.h"
#include "setup/flow/setup_run.h"
#include "setup/texts/setup_texts.h"

namespace {

int Usage() {
  std::cerr << "usage: setup\n"
               "       setup --check-script FILE [--english|--japanese]\n";
  return 2;
}

int CheckScriptCommand(int argc, char** argv) {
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

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strncmp(argv[1], "--", 2) == 0) return CheckScriptCommand(argc, argv);
  // The installation itself; its arguments are ignored and it ends with 0
  // however it ends.
  QApplication app(argc, argv);
  setup::RunSetup();
  return 0;
}
