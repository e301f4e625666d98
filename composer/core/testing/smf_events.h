// Reads the events of a Standard MIDI File for checks in tests: every
// track's events with their absolute ticks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace composer::core::testing {

struct SmfEvent {
  std::uint32_t tick = 0;
  int status = 0;  // 0x80-0xEF channel messages (channel in the low bits), 0xF0/0xF7, 0xFF meta
  int metaType = -1;
  std::string data;  // data bytes (meta and sysex: the body)
  int channel() const { return status < 0xF0 ? status & 0x0F : -1; }
  int kind() const { return status < 0xF0 ? status & 0xF0 : status; }
};

struct SmfFile {
  bool valid = false;
  int format = -1;
  int tracks = 0;
  int division = 0;
  std::vector<SmfEvent> events;  // all tracks, one after the other
};

inline SmfFile ReadSmf(const std::string& s) {
  SmfFile f;
  auto be = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(s.at(at + static_cast<std::size_t>(i)));
    return v;
  };
  try {
    if (s.compare(0, 4, "MThd") != 0) return f;
    f.format = static_cast<int>(be(8, 2));
    f.tracks = static_cast<int>(be(10, 2));
    f.division = static_cast<int>(be(12, 2));
    std::size_t at = 8 + be(4, 4);
    for (int t = 0; t < f.tracks; ++t) {
      if (s.compare(at, 4, "MTrk") != 0) return f;
      std::size_t end = at + 8 + be(at + 4, 4);
      std::size_t i = at + 8;
      std::uint32_t tick = 0;
      int running = 0;
      auto varlen = [&]() {
        std::uint32_t v = 0;
        unsigned char b;
        do {
          b = static_cast<unsigned char>(s.at(i++));
          v = v << 7 | (b & 0x7F);
        } while (b & 0x80);
        return v;
      };
      while (i < end) {
        tick += varlen();
        SmfEvent e;
        e.tick = tick;
        int b = static_cast<unsigned char>(s.at(i));
        if (b >= 0x80) {
          ++i;
          e.status = b;
        } else {
          e.status = running;
        }
        if (e.status == 0xFF) {
          e.metaType = static_cast<unsigned char>(s.at(i++));
          std::uint32_t n = varlen();
          e.data = s.substr(i, n);
          i += n;
        } else if (e.status == 0xF0 || e.status == 0xF7) {
          std::uint32_t n = varlen();
          e.data = s.substr(i, n);
          i += n;
        } else {
          running = e.status;
          int n = (e.kind() == 0xC0 || e.kind() == 0xD0) ? 1 : 2;
          e.data = s.substr(i, static_cast<std::size_t>(n));
          i += static_cast<std::size_t>(n);
        }
        f.events.push_back(e);
      }
      at = end;
    }
    f.valid = true;
  } catch (...) {
    f.valid = false;
  }
  return f;
}

}  // namespace composer::core::testing
