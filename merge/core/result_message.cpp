#include "merge/core/result_message.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "merge/core/current_file.h"
#include "merge/core/file_record.h"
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

}  // namespace

void FormatResultMessage(int code, char* message) {
  const char* format = MessageFormat(code);
  if (!format || !message) return;
  std::string text = (code == kSystemError || code == kMemoryShort)
                         ? std::string(format)
                         : platform::text::Format(format, {CurrentFileName()});
  std::size_t length = std::min(text.size(), kMessageCapacity - 1);
  std::memcpy(message, text.data(), length);
  message[length] = '\0';
}

}  // namespace songweld
