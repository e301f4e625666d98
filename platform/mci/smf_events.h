// The events of one track chunk of a Standard MIDI File, read in order:
// each one's delta time, its status (a data byte in place of a status
// repeats the last channel message's), and the bytes it carries. Shared by
// the scan of a file and its rewrite into the player's plain form. Reads
// untrusted bytes; never reads past them.
#ifndef QUAVLET_PLATFORM_MCI_SMF_EVENTS_H
#define QUAVLET_PLATFORM_MCI_SMF_EVENTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::mci {

// Big-endian numbers of a chunk header; the caller has checked that the
// bytes are there.
std::uint32_t Be32At(std::string_view bytes, std::size_t at);
std::uint32_t Be16At(std::string_view bytes, std::size_t at);

// Appended to a file being written: a number as four big-endian bytes, and
// a variable-length quantity (at most 0x0FFFFFFF, four bytes).
void PutBe32(std::string& out, std::uint32_t value);
void PutVarLen(std::string& out, std::uint32_t value);

// The data bytes of a channel message of this status (0x80 to 0xEF).
std::size_t ChannelDataBytes(int status);

struct TrackEvent {
  std::uint32_t delta = 0;
  int status = 0;         // 0x80 to 0xEF, 0xF0, 0xF7 or 0xFF
  int metaType = 0;       // the type of a meta event (status 0xFF)
  std::string_view data;  // a channel message's data bytes; the body of any other event, after its length
};

class TrackEvents {
 public:
  explicit TrackEvents(std::string_view data) : d_(data) {}

  enum class Result {
    kEvent,      // `event` holds the next event
    kEnd,        // the data has ended after a whole event
    kMalformed,  // a delta time of more than four bytes, an event cut short, a data byte with no
                 // status before it, or a system common or real-time status
  };
  Result Next(TrackEvent& event);

 private:
  bool VarLen(std::uint32_t& value);

  std::string_view d_;
  std::size_t pos_ = 0;
  int running_ = 0;
};

}  // namespace platform::mci

#endif
