#include "merge/core/current_file.h"

#include "merge/core/text_field.h"

namespace songweld {

namespace {
thread_local std::string currentFileName;
}

void SetCurrentFileName(std::string_view path) {
  currentFileName = FitToWidth(path, kCurrentFileNameWidth);
}

const std::string& CurrentFileName() { return currentFileName; }

}  // namespace songweld
