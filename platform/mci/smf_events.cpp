#include "platform/mci/smf_events.h"

#include "platform/midi/varlen.h"

namespace platform::mci {

std::uint32_t Be32At(std::string_view b, std::size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

std::uint32_t Be16At(std::string_view b, std::size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 8) | std::uint32_t(std::uint8_t(b[at + 1]));
}

void PutBe32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char(value >> shift);
}

void PutVarLen(std::string& out, std::uint32_t value) {
  std::uint8_t buf[4];
  const int n = platform::midi::WriteVarLen(buf, sizeof buf, value, 4);
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

std::size_t ChannelDataBytes(int status) {
  const int kind = status & 0xF0;
  return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

bool TrackEvents::VarLen(std::uint32_t& value) {
  return platform::midi::ReadVarLen(reinterpret_cast<const std::uint8_t*>(d_.data()), d_.size(), pos_, value, 4) ==
         platform::midi::VarLenRead::kOk;
}

TrackEvents::Result TrackEvents::Next(TrackEvent& event) {
  if (pos_ >= d_.size()) return Result::kEnd;
  event = {};
  if (!VarLen(event.delta) || pos_ >= d_.size()) return Result::kMalformed;
  int status = std::uint8_t(d_[pos_]);
  if (status & 0x80) {
    ++pos_;
  } else {
    if (running_ == 0) return Result::kMalformed;
    status = running_;
  }
  event.status = status;
  if (status == 0xFF || status == 0xF0 || status == 0xF7) {
    if (status == 0xFF) {
      if (pos_ >= d_.size()) return Result::kMalformed;
      event.metaType = std::uint8_t(d_[pos_++]);
    }
    std::uint32_t length = 0;
    if (!VarLen(length) || length > d_.size() - pos_) return Result::kMalformed;
    event.data = d_.substr(pos_, length);
    pos_ += length;
    return Result::kEvent;
  }
  if (status >= 0xF0) return Result::kMalformed;  // system common or real-time bytes do not belong in a file
  const std::size_t n = ChannelDataBytes(status);
  if (n > d_.size() - pos_) return Result::kMalformed;
  event.data = d_.substr(pos_, n);
  pos_ += n;
  running_ = status;
  return Result::kEvent;
}

}  // namespace platform::mci
