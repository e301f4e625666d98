#include "merge/core/result_message.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "merge/core/current_file.h"
#include "merge/core/file_record.h"
#include "merge/core/text_field.h"
#include "platform/text/text.h"

namespace songweld {

namespace {

const char* MessageFormat(int code) {
  switch (code) {
    case kSystemError: return "System Error! Maybe BUG.";
    case kMemoryShort: return "Memory Short.";
    case kFileNotFound: return "File '%s' Not Found.";
    case kCannotRead: return "File '%s' Can't Read.";
    case kCannotWrite: return "File '%s' Can't Write.";
    case kInvalidSongFile: return "Song File '%s' Invarid Form.";
    case kInvalidSmf: return "Standard MIDI File '%s' Invarid Form.";
    default: return nullptr;
  }
}

// A name too long for its message is quoted by its end, where the file's
// own name stands: "..." and at most this many of its last bytes.
constexpr std::size_t kQuotedTailBytes = 60;
constexpr std::string_view kElision = "...";

// The current file name as `format` quotes it within the caller's buffer.
std::string QuotedName(std::string_view format) {
  std::string_view name = CurrentFileName();
  // The text around the name, without "%s" and the terminator.
  const std::size_t room = kMessageCapacity - 1 - (format.size() - 2);
  if (name.size() <= room) return std::string(name);
  return std::string(kElision) + LastBytes(name, kQuotedTailBytes);
}

}  // namespace

void FormatResultMessage(int code, char* message) {
  const char* format = MessageFormat(code);
  if (!format || !message) return;
  std::string text = (code == kSystemError || code == kMemoryShort)
                         ? std::string(format)
                         : platform::text::Format(format, {QuotedName(format)});
  std::size_t length = std::min(text.size(), kMessageCapacity - 1);
  std::memcpy(message, text.data(), length);
  message[length] = '\0';
}

}  // namespace songweld
