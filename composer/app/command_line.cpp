#include "composer/app/command_line.h"

#include "composer/core/export/command_line_export.h"

namespace composer::app {

std::optional<int> RunCommandLine(int argc, char** argv) {
  bool handled = false;
  int code = core::RunCommandLineExport(argc, argv, handled);
  if (handled) return code;
  return std::nullopt;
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
