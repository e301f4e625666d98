// The message that goes with a result code.
#pragma once

#include <cstddef>

namespace songweld {

// The caller's message buffer holds at least this many bytes.
inline constexpr std::size_t kMessageCapacity = 99;

// Writes the text of `code` into `message`, quoting the current file name
// where the text has a place for it. For 0 and unknown codes the buffer is
// left as it is. The text never takes more than kMessageCapacity bytes with
// its terminator.
void FormatResultMessage(int code, char* message);

}  // namespace songweld
