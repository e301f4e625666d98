// The current file name: the file that the step running now works on. Every
// step that opens a file makes its name current first; the result messages
// quote it. It holds at most 63 characters (longer names keep their first
// 63) and is kept per thread.
#pragma once

#include <string>
#include <string_view>

namespace songweld {

inline constexpr std::size_t kCurrentFileNameWidth = 63;

void SetCurrentFileName(std::string_view path);
std::string_view CurrentFileName();

}  // namespace songweld
