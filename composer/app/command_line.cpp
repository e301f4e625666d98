#include "composer/app/command_line.h"

#include <cstdio>
#include <cstring>

namespace composer::app {

namespace {

const char kUsage[] =
    "Usage: quavlet1 [DOCUMENT]\n"
    "       quavlet1 --export-smf DOCUMENT OUTPUT.mid\n"
    "       quavlet1 --export-wav DOCUMENT OUTPUT.wav\n"
    "\n"
    "Without an option, starts the composer with DOCUMENT (a .qvl song) or a\n"
    "new untitled song. The export options write the song without a window.\n";

bool IsOption(const char* arg) { return arg && std::strncmp(arg, "--", 2) == 0; }

}  // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
  if (argc < 2 || !IsOption(argv[1])) return std::nullopt;
  const char* option = argv[1];
  if (std::strcmp(option, "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (std::strcmp(option, "--export-smf") == 0 || std::strcmp(option, "--export-wav") == 0) {
    if (argc != 4) {
      std::fprintf(stderr, "quavlet1: %s needs a document and an output file\n%s", option, kUsage);
      return 2;
    }
    std::fprintf(stderr, "quavlet1: %s is not available in this build\n", option);
    return 1;
  }
  std::fprintf(stderr, "quavlet1: unknown option %s\n%s", option, kUsage);
  return 2;
}

std::string CommandLineDocument(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (!text.empty()) text += ' ';
    text += argv[i];
  }
  return text;
}

}  // namespace composer::app
