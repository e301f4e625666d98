// The current file name: the file that the step running now works on. Every
// step that opens a file makes its name current first; the result messages
// quote it. It holds the whole name (a path of up to kPathWidth bytes, or
// one byte more for a song file name refused as too long), so a message can
// quote the end of a long path, where the file's own name stands. It is
// kept per thread.
#pragma once

#include <string>
#include <string_view>

#include "merge/core/file_record.h"

namespace songweld {

inline constexpr std::size_t kCurrentFileNameWidth = kPathWidth + 1;

void SetCurrentFileName(std::string_view path);
std::string_view CurrentFileName();

}  // namespace songweld
