#include "platform/mci/smf_scan.h"

#include <algorithm>
#include <cmath>

#include "platform/mci/smf_events.h"

namespace platform::mci {

namespace {

// Reads one track's events. Returns false when the track is malformed in a
// way the player would refuse.
class TrackReader {
 public:
  explicit TrackReader(std::string_view data) : events_(data) {}

  bool Read(std::vector<TempoChange>& tempos, std::uint32_t& endTick, SmfInfo& info) {
    std::uint64_t tick = 0;
    TrackEvent e;
    for (;;) {
      TrackEvents::Result r = events_.Next(e);
      if (r == TrackEvents::Result::kMalformed) return false;
      if (r == TrackEvents::Result::kEnd) break;
      tick += e.delta;
      if (tick > 0x7FFFFFFFu) return false;
      if (e.status == 0xFF) {
        if (e.metaType == 0x51 && e.data.size() == 3) {
          std::uint32_t us = (std::uint32_t(std::uint8_t(e.data[0])) << 16) |
                             (std::uint32_t(std::uint8_t(e.data[1])) << 8) | std::uint32_t(std::uint8_t(e.data[2]));
          if (us > 0) tempos.push_back({static_cast<std::uint32_t>(tick), us});
        }
        if (e.metaType == 0x2F) break;
      } else if (e.status < 0xF0) {
        Note(e.status, std::uint8_t(e.data[0]), e.data.size() == 2 ? std::uint8_t(e.data[1]) : 0, info);
      }
    }
    endTick = static_cast<std::uint32_t>(tick);
    return true;
  }

 private:
  static void Note(int status, std::uint8_t data1, std::uint8_t data2, SmfInfo& info) {
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
      case 0x90:
        // A note-on with velocity 0 is a note-off, so it is not counted. The mask keeps the index
        // below 128, as Read does not check the top bit of data bytes.
        if (data2 != 0) ++info.notes[static_cast<std::size_t>(channel)][data1 & 0x7F];
        break;
      case 0xB0:
        // portamento time, on/off and control, legato footswitch, mono and
        // poly mode; a bank select other than 0
        if (data1 == 5 || data1 == 65 || data1 == 84 || data1 == 68 || data1 == 126 || data1 == 127 ||
            (data1 == 0 && data2 != 0))
          info.linkedChannels = static_cast<std::uint16_t>(info.linkedChannels | (1u << channel));
        break;
      default:
        break;
    }
  }

  TrackEvents events_;
};

}  // namespace

std::optional<SmfInfo> ScanSmf(std::string_view bytes) {
  if (bytes.size() < 14 || bytes.substr(0, 4) != "MThd") return std::nullopt;
  std::uint32_t headerLength = Be32At(bytes, 4);
  if (headerLength < 6 || headerLength > bytes.size() - 8) return std::nullopt;
  SmfInfo info;
  info.format = static_cast<int>(Be16At(bytes, 8));
  info.tracks = static_cast<int>(Be16At(bytes, 10));
  std::uint32_t division = Be16At(bytes, 12);
  if (info.format > 1 || info.tracks < 1 || division == 0 || (division & 0x8000)) return std::nullopt;
  info.division = static_cast<int>(division);

  std::size_t pos = 8 + std::size_t(headerLength);
  int found = 0;
  std::vector<TempoChange> tempos;
  while (found < info.tracks && bytes.size() - pos >= 8) {
    std::string_view id = bytes.substr(pos, 4);
    std::uint32_t length = Be32At(bytes, pos + 4);
    pos += 8;
    if (length > bytes.size() - pos) return std::nullopt;
    if (id == "MTrk") {
      std::uint32_t end = 0;
      if (!TrackReader(bytes.substr(pos, length)).Read(tempos, end, info)) return std::nullopt;
      info.lengthTicks = std::max(info.lengthTicks, end);
      ++found;
    }
    pos += length;
  }
  if (found == 0) return std::nullopt;
  info.tracks = found;

  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
  if (tempos.empty() || tempos.front().tick != 0) tempos.insert(tempos.begin(), TempoChange{});
  info.tempos = std::move(tempos);
  return info;
}

double SmfInfo::MillisecondsAt(std::uint32_t tick) const {
  double ms = 0;
  for (std::size_t i = 0; i < tempos.size(); ++i) {
    std::uint32_t from = tempos[i].tick;
    if (from >= tick) break;
    std::uint32_t to = (i + 1 < tempos.size()) ? std::min(tempos[i + 1].tick, tick) : tick;
    // With division 480, tempo 500000 from tick 0 and 250000 from tick 960, tick 1440 lies at 1000
    // + 250 = 1250 ms.
    ms += double(to - from) * tempos[i].microsPerQuarter / 1000.0 / division;
  }
  return ms;
}

std::uint32_t SmfInfo::TickAtMilliseconds(double ms) const {
  double left = ms;
  for (std::size_t i = 0; i < tempos.size(); ++i) {
    double msPerTick = tempos[i].microsPerQuarter / 1000.0 / division;
    bool last = i + 1 == tempos.size();
    double span = last ? 0 : double(tempos[i + 1].tick - tempos[i].tick) * msPerTick;
    if (last || left < span) {
      // In the same example 1250 ms leaves 250 ms after the first segment, which is 480 ticks, so
      // the result is 960 + 480 = 1440. The 1e-9 keeps a quotient that rounding left just under a
      // whole number from losing a tick.
      double t = tempos[i].tick + std::floor(left / msPerTick + 1e-9);
      return t > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<std::uint32_t>(t);
    }
    left -= span;
  }
  return 0;
}

}  // namespace platform::mci
