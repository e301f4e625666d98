#include "merge/core/current_file.h"

#include <cstring>

#include "merge/core/text_field.h"

namespace songweld {

namespace {
// A plain buffer: nothing to destroy when a thread or the library goes.
thread_local char currentFileName[kCurrentFileNameWidth + 1];
}  // namespace

void SetCurrentFileName(std::string_view path) {
  std::string fitted = FitToWidth(path, kCurrentFileNameWidth);
  std::memcpy(currentFileName, fitted.data(), fitted.size());
  currentFileName[fitted.size()] = '\0';
}

std::string_view CurrentFileName() { return currentFileName; }

}  // namespace songweld
