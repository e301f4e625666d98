#include "platform/mci/smf_normalise.h"

#include "platform/mci/errors.h"
#include "platform/mci/smf_events.h"

namespace platform::mci {

namespace {

constexpr std::uint32_t kMaxDelta = 0x0FFFFFFF;  // what four bytes of a delta time hold

// Meta events that have one right length; the player refuses the whole
// file when one has another.
bool MetaLengthIsWrong(int type, std::uint32_t length) {
  switch (type) {
    case 0x51: return length != 3;  // set tempo
    case 0x54: return length != 5;  // SMPTE offset
    case 0x58: return length != 4;  // time signature
    case 0x59: return length != 2;  // key signature
    default: return false;
  }
}

// Rewrites one track chunk's data into `out` (events only, no chunk
// header). False when the track is malformed.
class TrackWriter {
 public:
  TrackWriter(std::string_view data, std::string& out) : d_(data), out_(out) {}

  bool Write() {
    TrackEvents events(d_);
    TrackEvent e;
    for (;;) {
      TrackEvents::Result r = events.Next(e);
      if (r == TrackEvents::Result::kMalformed) return false;
      if (r == TrackEvents::Result::kEnd) break;
      AddDelta(e.delta);
      if (e.status == 0xFF) {
        if (e.metaType == 0x2F) break;
        if (MetaLengthIsWrong(e.metaType, static_cast<std::uint32_t>(e.data.size()))) continue;
        Event(std::string{'\xFF', char(e.metaType)}, e.data, true);
      } else if (e.status == 0xF0) {
        if (!e.data.empty() && e.data.back() == '\xF7') Event(std::string{'\xF0'}, e.data, true);
        else BeginSysex(e.data);
      } else if (e.status == 0xF7) {
        if (sysexOpen_) ContinueSysex(e.data);
        else Escape(e.data);
      } else {
        Event(std::string{char(e.status)}, e.data, false);
      }
    }
    Event(std::string{'\xFF', '\x2F'}, {}, true);
    return true;
  }

 private:
  // The bytes of an escape are sent as they stand: system exclusive
  // messages and channel messages in them are passed on as such; anything
  // the player cannot send (real-time and common messages, stray data
  // bytes) is left out.
  void Escape(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const int b = std::uint8_t(bytes[i]);
      if (b == 0xF0) {
        std::size_t end = bytes.find('\xF7', i + 1);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        Event(std::string{'\xF0'}, bytes.substr(i + 1, end - i - 1), true);
        i = end;
      } else if (b >= 0x80 && b < 0xF0) {
        const std::size_t n = ChannelDataBytes(b);
        const bool whole = bytes.size() - i - 1 >= n && !(std::uint8_t(bytes[i + 1]) & 0x80) &&
                           (n == 1 || !(std::uint8_t(bytes[i + 2]) & 0x80));
        if (whole) {
          Event(std::string{char(b)}, bytes.substr(i + 1, n), false);
          i += 1 + n;
        } else {
          ++i;
        }
      } else {
        ++i;  // a data byte without its status, or a message the player cannot send
      }
    }
  }

  // A system exclusive message sent in parts (its first part without the
  // closing 0xF7, the rest in escapes) is passed on whole, at the time of
  // its first part, once its last part has come; any other event before
  // that sends what has come.
  void BeginSysex(std::string_view body) {
    FlushSysex();
    sysexOpen_ = true;
    sysexDelta_ = pending_;
    pending_ = 0;
    sysex_.assign(body);
  }

  void ContinueSysex(std::string_view body) {
    sysex_ += body;
    if (!body.empty() && body.back() == '\xF7') FlushSysex();
  }

  void FlushSysex() {
    if (!sysexOpen_) return;
    sysexOpen_ = false;
    PutVarLen(out_, static_cast<std::uint32_t>(sysexDelta_));
    out_ += '\xF0';
    PutVarLen(out_, static_cast<std::uint32_t>(sysex_.size()));
    out_ += sysex_;
    sysex_.clear();
  }

  // Events left out pass their delta time on to the next one written.
  void AddDelta(std::uint32_t delta) {
    pending_ += delta;
    // A run of events left out may add up to more than a delta time holds:
    // an empty marker carries the time.
    if (pending_ > kMaxDelta) FlushSysex();
    while (pending_ > kMaxDelta) {
      PutVarLen(out_, kMaxDelta);
      out_ += std::string{'\xFF', '\x06', '\x00'};
      pending_ -= kMaxDelta;
    }
  }

  // Writes an event: the delta time gathered, the head (status, or meta
  // and type), the body's length when the kind of event has one, the body.
  void Event(const std::string& head, std::string_view body, bool withLength) {
    FlushSysex();
    PutVarLen(out_, static_cast<std::uint32_t>(pending_));
    pending_ = 0;
    out_ += head;
    if (withLength) PutVarLen(out_, static_cast<std::uint32_t>(body.size()));
    out_ += body;
  }

  std::string_view d_;
  std::string& out_;
  std::uint64_t pending_ = 0;
  bool sysexOpen_ = false;
  std::uint64_t sysexDelta_ = 0;
  std::string sysex_;
};

NormalisedSmf Fail(std::uint32_t error) {
  NormalisedSmf r;
  r.error = error;
  return r;
}

}  // namespace

NormalisedSmf NormaliseSmf(std::string_view bytes) {
  // A length written out must fit the four bytes of a variable-length
  // quantity; the sequencer reads files of at most 64 MiB anyway.
  if (bytes.size() < 14 || bytes.size() > kMaxDelta || bytes.substr(0, 4) != "MThd") return Fail(kInvalidFile);
  const std::uint32_t headerLength = Be32At(bytes, 4);
  if (headerLength < 6 || headerLength > bytes.size() - 8) return Fail(kInvalidFile);
  const std::uint32_t format = Be16At(bytes, 8);
  const std::uint32_t declared = Be16At(bytes, 10);
  const std::uint32_t division = Be16At(bytes, 12);
  if (format == 2) return Fail(kFormat2File);
  if (format > 2) return Fail(kInvalidFile);
  if (division & 0x8000) return Fail(kSmpteDivision);
  if (division == 0 || declared == 0) return Fail(kInvalidFile);

  std::string tracks;
  std::uint32_t found = 0;
  std::size_t pos = 8 + std::size_t(headerLength);
  while (found < declared && bytes.size() - pos >= 8) {
    const std::string_view id = bytes.substr(pos, 4);
    const std::uint32_t length = Be32At(bytes, pos + 4);
    pos += 8;
    if (length > bytes.size() - pos) return Fail(kInvalidFile);
    if (id == "MTrk") {
      std::string events;
      if (!TrackWriter(bytes.substr(pos, length), events).Write()) return Fail(kInvalidFile);
      tracks += "MTrk";
      PutBe32(tracks, static_cast<std::uint32_t>(events.size()));
      tracks += events;
      ++found;
    }
    pos += length;
  }
  if (found == 0) return Fail(kInvalidFile);

  NormalisedSmf r;
  r.bytes = "MThd";
  PutBe32(r.bytes, 6);
  r.bytes += std::string{char(format >> 8), char(format), char(found >> 8), char(found), char(division >> 8),
                         char(division)};
  r.bytes += tracks;
  return r;
}

PreparedSmf PrepareSmf(std::string_view bytes) {
  PreparedSmf p;
  NormalisedSmf n = NormaliseSmf(bytes);
  if (n.error) {
    p.error = n.error;
    return p;
  }
  std::optional<SmfInfo> info = ScanSmf(n.bytes);
  if (!info) {
    p.error = kInvalidFile;
    return p;
  }
  p.bytes = std::move(n.bytes);
  p.info = std::move(*info);
  return p;
}

}  // namespace platform::mci
