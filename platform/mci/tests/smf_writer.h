// A tiny Standard MIDI File writer for tests and benchmarks: format 0 or 1,
// events given with absolute ticks.
#ifndef QUAVLET_PLATFORM_MCI_TESTS_SMF_WRITER_H
#define QUAVLET_PLATFORM_MCI_TESTS_SMF_WRITER_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace smfw {

struct Event {
  std::uint32_t tick;
  std::string bytes;  // status and data, or FF type len data for meta
};

class Track {
 public:
  Track& Raw(std::uint32_t tick, std::string bytes) {
    events_.push_back({tick, std::move(bytes)});
    return *this;
  }
  Track& Tempo(std::uint32_t tick, double bpm) {
    std::uint32_t us = static_cast<std::uint32_t>(60000000.0 / bpm + 0.5);
    return Raw(tick, std::string{'\xFF', '\x51', '\x03', char(us >> 16), char(us >> 8), char(us)});
  }
  Track& Program(std::uint32_t tick, int ch, int program) {
    return Raw(tick, std::string{char(0xC0 | ch), char(program)});
  }
  Track& Controller(std::uint32_t tick, int ch, int cc, int value) {
    return Raw(tick, std::string{char(0xB0 | ch), char(cc), char(value)});
  }
  Track& Note(std::uint32_t tick, std::uint32_t length, int ch, int key, int velocity = 100) {
    Raw(tick, std::string{char(0x90 | ch), char(key), char(velocity)});
    return Raw(tick + length, std::string{char(0x80 | ch), char(key), char(0)});
  }
  // The end-of-track event goes at `tick`, or after the last event.
  std::string Chunk(std::uint32_t endTick = 0) const {
    std::vector<Event> sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    std::string body;
    std::uint32_t now = 0;
    for (const Event& e : sorted) {
      Vlq(body, e.tick - now);
      now = e.tick;
      body += e.bytes;
    }
    Vlq(body, endTick > now ? endTick - now : 0);
    body += std::string{'\xFF', '\x2F', '\x00'};
    return "MTrk" + Be32(static_cast<std::uint32_t>(body.size())) + body;
  }

  static void Vlq(std::string& out, std::uint32_t v) {
    char buf[5];
    int n = 0;
    buf[n++] = char(v & 0x7F);
    while (v >>= 7) buf[n++] = char(0x80 | (v & 0x7F));
    while (n) out += buf[--n];
  }
  static std::string Be32(std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  }

 private:
  std::vector<Event> events_;
};

inline std::string File(const std::vector<std::string>& chunks, int division, int format = -1) {
  if (format < 0) format = chunks.size() > 1 ? 1 : 0;
  std::string out = "MThd" + Track::Be32(6);
  out += std::string{char(format >> 8), char(format), char(chunks.size() >> 8), char(chunks.size()),
                     char(division >> 8), char(division)};
  for (const std::string& c : chunks) out += c;
  return out;
}

// A song of `bars` 4/4 bars at `bpm`, division 480: on each of `programs`
// channels (drums on channel 9 when programs > 9) a note every quarter note.
inline std::string Song(int bars, double bpm, int programs = 1) {
  Track t;
  t.Tempo(0, bpm);
  for (int p = 0; p < programs; ++p) {
    int ch = p < 9 ? p : p + 1;
    if (ch > 15) ch = 9;
    t.Program(0, ch, (p * 8) % 128);
  }
  for (int beat = 0; beat < bars * 4; ++beat) {
    for (int p = 0; p < programs; ++p) {
      int ch = p < 9 ? p : p + 1;
      if (ch > 15) ch = 9;
      t.Note(static_cast<std::uint32_t>(beat * 480 + p), 400, ch, 48 + (beat * 7 + p * 5) % 36, 90);
    }
  }
  return File({t.Chunk(static_cast<std::uint32_t>(bars * 1920))}, 480);
}

}  // namespace smfw

#endif
