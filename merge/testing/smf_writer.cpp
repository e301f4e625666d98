#include "merge/testing/smf_writer.h"

namespace songweld::testing {

namespace {

std::string BigEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

}  // namespace

std::string VarLen(std::uint32_t value) {
  // The last byte has its high bit clear; higher groups of seven bits go in front with the bit
  // set. 480 gives 0x60, then 0x83 before it.
  std::string out(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
  return out;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

Track& Track::Event(std::uint32_t delta, std::initializer_list<int> bytes) {
  return Event(delta, Bytes(bytes));
}

Track& Track::Event(std::uint32_t delta, std::string_view bytes) {
  bytes_ += VarLen(delta);
  bytes_ += bytes;
  return *this;
}

Track& Track::Meta(std::uint32_t delta, int type, std::string_view data) {
  bytes_ += VarLen(delta);
  bytes_ += Bytes({0xFF, type});
  bytes_ += VarLen(static_cast<std::uint32_t>(data.size()));
  bytes_ += data;
  return *this;
}

Track& Track::Sysex(std::uint32_t delta, std::string_view data, int status) {
  bytes_ += VarLen(delta);
  bytes_.push_back(static_cast<char>(status));
  bytes_ += VarLen(static_cast<std::uint32_t>(data.size()));
  bytes_ += data;
  return *this;
}

Track& Track::EndOfTrack(std::uint32_t delta) { return Event(delta, {0xFF, 0x2F, 0x00}); }

Track& Track::Raw(std::string_view bytes) {
  bytes_ += bytes;
  return *this;
}

std::string Chunk(std::string_view type, std::string_view body) {
  return std::string(type) + BigEndian(static_cast<std::uint32_t>(body.size()), 4) + std::string(body);
}

std::string Smf(int format, int division, const std::vector<Track>& tracks) {
  std::string out = Chunk("MThd", BigEndian(static_cast<std::uint32_t>(format), 2) +
                                      BigEndian(static_cast<std::uint32_t>(tracks.size()), 2) +
                                      BigEndian(static_cast<std::uint32_t>(division), 2));
  for (const Track& t : tracks) out += Chunk("MTrk", t.bytes());
  return out;
}

std::string Entry(int channel, int step, std::string_view name) {
  std::string line = "#";
  line += std::to_string(channel);
  line += ' ';
  line += std::to_string(step);
  line += ' ';
  line += name;
  line += '\n';
  return line;
}

}  // namespace songweld::testing

#include <algorithm>

namespace songweld::testing {

Track TrackFromEvents(std::vector<TimedEvent> events, std::uint32_t endTick, bool runningStatus) {
  // Deltas below are unsigned differences, so ticks must not go backwards.
  std::stable_sort(events.begin(), events.end(),
                   [](const TimedEvent& a, const TimedEvent& b) { return a.tick < b.tick; });
  Track track;
  std::uint32_t now = 0;
  int status = 0;
  for (const TimedEvent& e : events) {
    int first = e.bytes.empty() ? 0 : static_cast<unsigned char>(e.bytes[0]);
    std::string_view body = e.bytes;
    if (runningStatus && first >= 0x80 && first < 0xF0 && first == status) body.remove_prefix(1);
    // A system or meta event clears the remembered status, so the next channel event is written
    // with its status byte again. Data without a status byte leaves it as it was.
    status = (first >= 0x80 && first < 0xF0) ? first : (first >= 0xF0 ? 0 : status);
    track.Event(e.tick - now, body);
    now = e.tick;
  }
  track.EndOfTrack(endTick > now ? endTick - now : 0);
  return track;
}

}  // namespace songweld::testing
