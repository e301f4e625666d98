// Inside platform/fs only: the write loop shared by the in-place and the
// replacing writers.
#pragma once

#include <string_view>

namespace platform::fs::internal {

// Writes every byte of `data` to `fd`, going on after interrupted or short
// writes; on failure sets *error to the run-time error number.
bool WriteAll(int fd, std::string_view data, int* error);

}  // namespace platform::fs::internal
