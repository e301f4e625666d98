// Reads MCI command strings: a command word, a device and the command's
// keywords. Besides the standard commands the sequencer takes one of its
// own: "cue DEVICE at N from M" (see the service). Words and keywords ignore case; blanks (spaces and tabs)
// separate them. A device is named by its element path, which may be
// quoted and, unquoted, may hold blanks: then the longest leading part of
// the text that names an open device is taken.
#ifndef QUAVLET_PLATFORM_MCI_COMMAND_PARSER_H
#define QUAVLET_PLATFORM_MCI_COMMAND_PARSER_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/ascii.h"

namespace platform::mci {

enum class Verb { kOpen, kClose, kPlay, kStop, kSet, kStatus, kInfo, kCue };
enum class TimeFormat { kMilliseconds, kSongPointer };
enum class StatusItem { kNone, kMode, kPosition, kLength, kTempo, kTimeFormat, kReady };
enum class InfoItem { kNone, kFile, kProduct };

struct Command {
  Verb verb = Verb::kOpen;
  std::string device;  // as written, without quotes
  bool all = false;    // the device name "all" (close and stop)
  std::optional<std::uint32_t> from;  // play ... from N; cue ... from N
  std::optional<std::uint32_t> at;    // cue ... at N
  std::optional<TimeFormat> timeFormat;  // set ... time format F
  std::optional<std::uint32_t> tempo;    // set ... tempo N
  StatusItem status = StatusItem::kNone;
  InfoItem info = InfoItem::kNone;
};

struct ParseResult {
  std::uint32_t error = 0;  // 0 or an MCI error number
  Command command;
};

// `isOpen` tells whether a name (compared ignoring case) is an open device.
ParseResult ParseCommand(std::string_view text,
                         const std::function<bool(std::string_view)>& isOpen);

// ASCII lower case, for device names and keywords.
using platform::text::AsciiLower;

}  // namespace platform::mci

#endif
