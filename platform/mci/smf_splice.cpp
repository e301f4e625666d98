#include "platform/mci/smf_splice.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "platform/mci/smf_events.h"

namespace platform::mci {

namespace {

constexpr std::uint32_t kMaxDelta = 0x0FFFFFFF;  // what four bytes of a delta time hold
constexpr std::uint64_t kMaxTick = 0x7FFFFFFF;   // the latest time the player reads

struct Timed {
  std::uint64_t tick = 0;
  TrackEvent event;
};

// One track chunk's events in order, read as they are asked for.
class TrackCursor {
 public:
  explicit TrackCursor(std::string_view data) : events_(data) {}
  // Reads the next event into `next`; false at the end of the track (its
  // time in `tick`) or when it is malformed (`malformed`).
  bool Advance() {
    has_ = false;
    const TrackEvents::Result r = events_.Next(next_.event);
    if (r == TrackEvents::Result::kMalformed) malformed_ = true;
    if (r != TrackEvents::Result::kEvent) return false;
    tick_ += next_.event.delta;
    if (tick_ > kMaxTick) {
      malformed_ = true;
      return false;
    }
    if (next_.event.status == 0xFF && next_.event.metaType == 0x2F) return false;
    next_.tick = tick_;
    has_ = true;
    return true;
  }
  bool has() const { return has_; }
  bool malformed() const { return malformed_; }
  const Timed& next() const { return next_; }
  std::uint64_t tick() const { return tick_; }

 private:
  TrackEvents events_;
  Timed next_;
  std::uint64_t tick_ = 0;
  bool has_ = false;
  bool malformed_ = false;
};

// The events of a file's track chunks merged by time (a track before the
// next at the same tick), read as they are asked for: a join reads of the
// playing file only what it keeps.
class FileEvents {
 public:
  // False when the header is not one of a format 0 or 1 file with a
  // ticks-per-quarter division, or a chunk runs past the bytes.
  bool Open(std::string_view bytes) {
    if (bytes.size() < 14 || bytes.substr(0, 4) != "MThd") return false;
    const std::uint32_t headerLength = Be32At(bytes, 4);
    if (headerLength < 6 || headerLength > bytes.size() - 8) return false;
    const std::uint32_t division = Be16At(bytes, 12);
    if (Be16At(bytes, 8) > 1 || division == 0 || (division & 0x8000)) return false;
    division_ = static_cast<int>(division);
    std::size_t pos = 8 + std::size_t(headerLength);
    while (bytes.size() - pos >= 8) {
      const std::uint32_t length = Be32At(bytes, pos + 4);
      if (length > bytes.size() - pos - 8) return false;
      if (bytes.substr(pos, 4) == "MTrk") {
        tracks_.emplace_back(bytes.substr(pos + 8, length));
        tracks_.back().Advance();
      }
      pos += 8 + std::size_t(length);
    }
    return !tracks_.empty();
  }

  // The next event in time, or null at the end of every track.
  const Timed* Next() {
    TrackCursor* soonest = nullptr;
    for (TrackCursor& t : tracks_)
      if (t.has() && (!soonest || t.next().tick < soonest->next().tick)) soonest = &t;
    if (!soonest) return nullptr;
    current_ = soonest->next();
    soonest->Advance();
    return &current_;
  }

  bool malformed() const {
    for (const TrackCursor& t : tracks_)
      if (t.malformed()) return true;
    return false;
  }
  // The latest end of any track, once all have been read.
  std::uint64_t End() const {
    std::uint64_t end = 0;
    for (const TrackCursor& t : tracks_) end = std::max(end, t.tick());
    return end;
  }
  int division() const { return division_; }

 private:
  std::vector<TrackCursor> tracks_;
  Timed current_;
  int division_ = 0;
};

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

  bool Any() const {
    for (std::uint32_t n : channels)
      if (n) return true;
    return false;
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
  FileEvents a;
  FileEvents b;
  if (!a.Open(first) || !b.Open(second)) return std::nullopt;
  // Every event's data is looked at through views of `first` and `second`.
  std::vector<Out> kept;
  const std::uint64_t seam = splice.seam - splice.keepFrom;
  Sounding sounding;
  std::optional<TrackEvent> tempo;
  const Timed* t = a.Next();
  for (; t && t->tick < splice.seam; t = a.Next()) {
    const TrackEvent& e = t->event;
    sounding.Apply(e);
    if (t->tick >= splice.keepFrom) kept.push_back({t->tick - splice.keepFrom, 1, e});
    else if (e.status == 0xFF && e.metaType == 0x51) tempo = e;
  }
  // After the seam only what ends the notes sounding there; the rest of
  // the file is not read.
  for (; t && sounding.Any(); t = a.Next())
    if (sounding.Finishes(t->event)) kept.push_back({t->tick - splice.keepFrom, 1, t->event});
  if (a.malformed()) return std::nullopt;
  if (tempo) kept.insert(kept.begin(), Out{0, 0, *tempo});

  // The second file's times at the first one's division, rounded.
  const auto scaled = [&](std::uint64_t ticks) {
    return (ticks * std::uint64_t(a.division()) + std::uint64_t(b.division()) / 2) / std::uint64_t(b.division());
  };
  std::vector<Out> cued;
  for (const Timed* u = b.Next(); u; u = b.Next()) {
    const TrackEvent& e = u->event;
    if (u->tick >= splice.from) cued.push_back({seam + scaled(u->tick - splice.from), 3, e});
    else if (!IsNoteOn(e) && !IsNoteOff(e)) cued.push_back({seam, 2, e});
  }
  if (b.malformed()) return std::nullopt;
  const std::uint64_t end = seam + scaled(b.End() > splice.from ? b.End() - splice.from : 0);
  if (end > kMaxTick) return std::nullopt;
  // Both in order of time already (the lead-in's settings at the seam come
  // before the rest of the second file): merged, the first's before the
  // second's at one tick.
  std::vector<Out> out;
  out.reserve(kept.size() + cued.size());
  std::merge(kept.begin(), kept.end(), cued.begin(), cued.end(), std::back_inserter(out),
             [](const Out& x, const Out& y) { return x.tick != y.tick ? x.tick < y.tick : x.part < y.part; });
  if (!out.empty() && out.back().tick > kMaxTick) return std::nullopt;

  const std::string track = Track(out, end);
  std::string result = "MThd";
  PutBe32(result, 6);
  result += std::string{'\0', '\0', '\0', '\1', char(a.division() >> 8), char(a.division())};
  result += "MTrk";
  PutBe32(result, static_cast<std::uint32_t>(track.size()));
  result += track;
  return result;
}

}  // namespace platform::mci
