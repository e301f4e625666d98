#include "platform/mci/smf_splice.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/mci/smf_events.h"
#include "platform/midi/varlen.h"

namespace platform::mci {

namespace {

constexpr std::uint32_t kMaxDelta = 0x0FFFFFFF;  // what four bytes of a delta time hold
constexpr std::uint64_t kMaxTick = 0x7FFFFFFF;   // the latest time the player reads

struct Timed {
  std::uint64_t tick = 0;
  TrackEvent event;
};

struct File {
  int division = 0;
  std::uint64_t end = 0;      // the latest end of any track
  std::vector<Timed> events;  // every track's, in the order of their times
};

// The events of every track chunk, merged by time (a track before the
// next at the same tick), without the ends of track.
std::optional<File> Read(std::string_view bytes) {
  if (bytes.size() < 14 || bytes.substr(0, 4) != "MThd") return std::nullopt;
  const std::uint32_t headerLength = Be32At(bytes, 4);
  if (headerLength < 6 || headerLength > bytes.size() - 8) return std::nullopt;
  const std::uint32_t division = Be16At(bytes, 12);
  if (Be16At(bytes, 8) > 1 || division == 0 || (division & 0x8000)) return std::nullopt;
  File file;
  file.division = static_cast<int>(division);
  std::size_t pos = 8 + std::size_t(headerLength);
  bool found = false;
  while (bytes.size() - pos >= 8) {
    const std::uint32_t length = Be32At(bytes, pos + 4);
    if (length > bytes.size() - pos - 8) return std::nullopt;
    if (bytes.substr(pos, 4) == "MTrk") {
      found = true;
      TrackEvents events(bytes.substr(pos + 8, length));
      std::uint64_t tick = 0;
      for (Timed t;;) {
        const TrackEvents::Result r = events.Next(t.event);
        if (r == TrackEvents::Result::kMalformed) return std::nullopt;
        if (r == TrackEvents::Result::kEnd) break;
        tick += t.event.delta;
        if (tick > kMaxTick) return std::nullopt;
        if (t.event.status == 0xFF && t.event.metaType == 0x2F) break;
        t.tick = tick;
        file.events.push_back(t);
      }
      file.end = std::max(file.end, tick);
    }
    pos += 8 + std::size_t(length);
  }
  if (!found) return std::nullopt;
  std::stable_sort(file.events.begin(), file.events.end(),
                   [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
  return file;
}

bool IsNoteOn(const TrackEvent& e) { return (e.status & 0xF0) == 0x90 && e.data.size() == 2 && e.data[1] != 0; }
bool IsNoteOff(const TrackEvent& e) {
  return (e.status & 0xF0) == 0x80 || ((e.status & 0xF0) == 0x90 && e.data.size() == 2 && e.data[1] == 0);
}
bool IsChannelEvent(const TrackEvent& e) { return e.status >= 0x80 && e.status < 0xF0; }

// The notes sounding, by channel and key (a key struck twice counts two).
struct Sounding {
  std::array<std::array<std::uint32_t, 128>, 16> keys{};
  std::array<std::uint32_t, 16> channels{};

  void Apply(const TrackEvent& e) {
    if (!IsChannelEvent(e) || e.data.empty()) return;
    const int channel = e.status & 0x0F;
    std::uint32_t& key = keys[std::size_t(channel)][std::uint8_t(e.data[0]) & 0x7F];
    if (IsNoteOn(e)) {
      ++key;
      ++channels[std::size_t(channel)];
    } else if (IsNoteOff(e) && key > 0) {
      --key;
      --channels[std::size_t(channel)];
    }
  }

  // Whether an event of the first file after the seam finishes what was
  // sounding there (and takes it into account).
  bool Finishes(const TrackEvent& e) {
    if (!IsChannelEvent(e) || e.data.empty()) return false;
    const int channel = e.status & 0x0F;
    if (channels[std::size_t(channel)] == 0) return false;
    if (IsNoteOff(e)) {
      if (keys[std::size_t(channel)][std::uint8_t(e.data[0]) & 0x7F] == 0) return false;
      Apply(e);
      return true;
    }
    const int kind = e.status & 0xF0;
    return !IsNoteOn(e) && kind != 0xC0;  // controllers, pitch bends, pressures
  }
};

// An event of the result: its time, which part it comes from (the first
// file's tempo, the first file, the second's lead-in, the second), and the
// event.
struct Out {
  std::uint64_t tick;
  int part;
  TrackEvent event;
};

void PutVarLen(std::string& out, std::uint32_t v) {
  std::uint8_t buf[4];
  const int n = platform::midi::WriteVarLen(buf, sizeof buf, v, 4);
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

void PutBe32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char(v >> shift);
}

// One track of the events in order, each with its own status, and its end.
std::string Track(const std::vector<Out>& events, std::uint64_t end) {
  std::string track;
  std::uint64_t now = 0;
  auto delta = [&](std::uint64_t tick) {
    std::uint64_t left = tick - now;
    // A pause longer than a delta time holds is carried by empty markers.
    while (left > kMaxDelta) {
      PutVarLen(track, kMaxDelta);
      track += std::string{'\xFF', '\x06', '\x00'};
      left -= kMaxDelta;
    }
    PutVarLen(track, static_cast<std::uint32_t>(left));
    now = tick;
  };
  for (const Out& o : events) {
    delta(o.tick);
    const TrackEvent& e = o.event;
    track += char(e.status);
    if (e.status == 0xFF) track += char(e.metaType);
    if (!IsChannelEvent(e)) PutVarLen(track, static_cast<std::uint32_t>(e.data.size()));
    track += e.data;
  }
  delta(std::max(end, now));
  track += std::string{'\xFF', '\x2F', '\x00'};
  return track;
}

}  // namespace

std::optional<std::string> SpliceSmf(std::string_view first, std::string_view second, const Splice& splice) {
  if (splice.keepFrom > splice.seam) return std::nullopt;
  std::optional<File> a = Read(first);
  std::optional<File> b = Read(second);
  if (!a || !b) return std::nullopt;
  // Every event's data is looked at through these views: the files live on
  // in `first` and `second`.
  std::vector<Out> out;
  const std::uint64_t seam = splice.seam - splice.keepFrom;
  Sounding sounding;
  const TrackEvent* tempo = nullptr;
  for (const Timed& t : a->events) {
    const TrackEvent& e = t.event;
    if (t.tick < splice.seam) {
      sounding.Apply(e);
      if (t.tick >= splice.keepFrom) out.push_back({t.tick - splice.keepFrom, 1, e});
      else if (e.status == 0xFF && e.metaType == 0x51) tempo = &e;
    } else if (sounding.Finishes(e)) {
      out.push_back({t.tick - splice.keepFrom, 1, e});
    }
  }
  if (tempo) out.insert(out.begin(), Out{0, 0, *tempo});
  // The second file's times at the first one's division, rounded.
  const auto scaled = [&](std::uint64_t ticks) {
    return (ticks * std::uint64_t(a->division) + std::uint64_t(b->division) / 2) / std::uint64_t(b->division);
  };
  for (const Timed& t : b->events) {
    const TrackEvent& e = t.event;
    if (t.tick >= splice.from) out.push_back({seam + scaled(t.tick - splice.from), 3, e});
    else if (!IsNoteOn(e) && !IsNoteOff(e)) out.push_back({seam, 2, e});
  }
  const std::uint64_t end = seam + scaled(b->end > splice.from ? b->end - splice.from : 0);
  if (end > kMaxTick) return std::nullopt;
  std::stable_sort(out.begin(), out.end(), [](const Out& x, const Out& y) {
    return x.tick != y.tick ? x.tick < y.tick : x.part < y.part;
  });
  if (!out.empty() && out.back().tick > kMaxTick) return std::nullopt;

  const std::string track = Track(out, end);
  std::string result = "MThd";
  PutBe32(result, 6);
  result += std::string{'\0', '\0', '\0', '\1', char(a->division >> 8), char(a->division)};
  result += "MTrk";
  PutBe32(result, static_cast<std::uint32_t>(track.size()));
  result += track;
  return result;
}

}  // namespace platform::mci
