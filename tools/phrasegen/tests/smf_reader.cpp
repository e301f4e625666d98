/*
 * Reads MIDI files in two ways and maps their programs to palette categories, icons, tracks and
 * channels. ReadSmf is strict and reports the first rule a file breaks, while FirstProgramChange
 * scans leniently and packs channel and program into one number. That number feeds CategoryOfValue
 * and IconOfValue, and the category then decides in TrackAccepts where a phrase may lie.
 */
#include "tools/phrasegen/tests/smf_reader.h"

#include <set>

#include "platform/fs/fs.h"

namespace phrasecheck {
namespace {

// Big-endian read of `n` bytes. It does no bounds check, so callers test the size first.
std::uint32_t Be(const std::string& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Reads a variable-length number of at most four bytes, seven bits in each. For example 0x83 0x60
// gives 3 * 128 + 96 = 480. A fourth byte with its top bit set, or the end of the data, makes it
// fail.
bool VarLen(const std::string& b, std::size_t& pos, std::size_t end, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= end) return false;
    const unsigned char c = b[pos++];
    value = (value << 7) | (c & 0x7F);
    if (!(c & 0x80)) return true;
  }
  return false;
}

// Category of each General MIDI program on a melodic channel, as the
// palette sorts them (one digit per program, 0-127).
constexpr const char kProgramCategories[] =
    "4444444477777777"   // 0-15
    "4444447422222222"   // 16-31
    "2222223355555557"   // 32-47
    "5555777566666666"   // 48-63
    "6666666666666666"   // 64-79
    "3333373333373333"   // 80-95
    "3333333322277656"   // 96-111
    "7777777726777777";  // 112-127

bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

}  // namespace

bool ReadSmf(const std::string& b, Smf& out, std::string& error) {
  // 22 bytes cover the header chunk and the track chunk's tag and length, so the fixed offsets
  // read below stay inside the file.
  if (b.size() < 22 || b.compare(0, 4, "MThd") != 0 || Be(b, 4, 4) != 6) {
    return Fail(error, "no standard header chunk at the start");
  }
  out.format = static_cast<int>(Be(b, 8, 2));
  out.trackCount = static_cast<int>(Be(b, 10, 2));
  out.division = static_cast<int>(Be(b, 12, 2));
  if (b.compare(14, 4, "MTrk") != 0) {
    return Fail(error, "no track chunk after the header");
  }
  const std::size_t length = Be(b, 18, 4);
  std::size_t pos = 22;
  const std::size_t end = pos + length;
  if (end > b.size()) {
    return Fail(error, "track chunk runs past the end of the file");
  }
  std::uint32_t tick = 0;
  bool ended = false;
  while (pos < end) {
    // Tested at the top of the loop, so that an end-of-track event passes only if the chunk ends
    // right behind it.
    if (ended) {
      return Fail(error, "events after the end of track");
    }
    std::uint32_t delta = 0;
    // A delta time must be followed by a status byte, so reaching the end here is an error too.
    if (!VarLen(b, pos, end, delta) || pos >= end) {
      return Fail(error, "bad delta time");
    }
    tick += delta;
    Event e;
    e.tick = tick;
    e.status = b[pos++];
    if (e.status < 0x80) {
      return Fail(error, "running status (every phrase event carries its status)");
    }
    std::uint32_t n = 0;
    if (e.status == 0xFF) {
      if (pos >= end) return Fail(error, "cut meta event");
      e.metaType = b[pos++];
      if (!VarLen(b, pos, end, n)) return Fail(error, "bad meta length");
      if (e.metaType == 0x2F) ended = true;
    } else if (e.status == 0xF0 || e.status == 0xF7) {
      if (!VarLen(b, pos, end, n)) return Fail(error, "bad sysex length");
    } else {
      const int high = e.status & 0xF0;
      // Program change and channel pressure carry one data byte, the other channel events two.
      n = (high == 0xC0 || high == 0xD0) ? 1 : 2;
    }
    // Checked before the copy below, which would otherwise read beyond the track.
    if (pos + n > end) return Fail(error, "event runs past its track");
    e.data.assign(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos + n));
    for (std::uint8_t d : e.data) {
      // Channel data bytes are limited to 7 bits. Meta and sysex data may hold larger values and
      // are exempt.
      if (e.status < 0xF0 && d >= 0x80) return Fail(error, "data byte with the high bit set");
    }
    pos += n;
    e.end = pos;
    out.events.push_back(std::move(e));
  }
  if (!ended) return Fail(error, "no end of track");
  // The file must stop where its only track stops, so a second track chunk is rejected here.
  if (end != b.size()) return Fail(error, "bytes after the track chunk");
  return true;
}

int FirstProgramChange(const std::string& whole) {
  // Only the first 256 bytes are searched. A program change that lies further in gives -1, as if
  // there were none.
  const std::string b = whole.substr(0, 256);
  const std::size_t h = b.find("MThd");
  if (h == std::string::npos || h + 14 > b.size()) return -1;
  const std::uint32_t headerLength = Be(b, h + 4, 4);
  const int format = static_cast<int>(Be(b, h + 8, 2));
  const int tracks = static_cast<int>(Be(b, h + 10, 2));
  std::size_t t = b.find("MTrk", h + 8 + headerLength);
  if (t == std::string::npos) return -1;
  // In a format 1 file with several tracks the first one is skipped, and the search goes on in the
  // second, which must follow it directly.
  if (format == 1 && tracks >= 2) {
    if (t + 8 > b.size()) return -1;
    t = t + 8 + Be(b, t + 4, 4);
    if (t + 8 > b.size() || b.compare(t, 4, "MTrk") != 0) return -1;
  }
  std::size_t pos = t + 8;
  int lastLength = 0;
  while (pos < b.size()) {
    std::uint32_t delta = 0;
    if (!VarLen(b, pos, b.size(), delta) || pos >= b.size()) return -1;
    const unsigned char s = b[pos];
    std::uint32_t n = 0;
    if (s == 0xFF) {
      if (pos + 1 >= b.size()) return -1;
      // The end of the track was reached without a program change.
      if (static_cast<unsigned char>(b[pos + 1]) == 0x2F) return -1;
      pos += 2;
      if (!VarLen(b, pos, b.size(), n)) return -1;
      pos += n;
      continue;
    }
    if (s == 0xF0 || s == 0xF7) {
      ++pos;
      if (!VarLen(b, pos, b.size(), n)) return -1;
      pos += n;
      continue;
    }
    if (s < 0x80) {
      // With running status `pos` already stands on the first data byte, so only the data length
      // is skipped and no status byte.
      pos += lastLength;  // running status: the data of the last kind
      continue;
    }
    if (s >= 0xC0 && s <= 0xCF) {
      if (pos + 1 >= b.size()) return -1;
      // Program plus 1000 times the channel: program 25 on channel 9 gives 9025, program 33 on
      // channel 1 gives 1033.
      return static_cast<unsigned char>(b[pos + 1]) + 1000 * (s & 0x0F);
    }
    if ((s >= 0x80 && s <= 0xBF) || (s >= 0xE0 && s <= 0xEF)) {
      lastLength = 2;
    } else if (s >= 0xD0 && s <= 0xDF) {
      lastLength = 1;
    } else {
      return -1;
    }
    pos += 1 + lastLength;
  }
  return -1;
}

int CategoryOfValue(int v) {
  const int channel = v / 1000;
  const int program = v % 1000;
  // Also takes the -1 of a failed search: -1 % 1000 is -1 in C++, which lands in category 7.
  if (program < 0 || program > 127) return 7;
  // Channels 9 and 1 decide the category whatever the program is. So 9025 is drums and 1033 is
  // bass, while 25 on channel 0 goes to the table.
  if (channel == 9) return 0;
  if (channel == 1) return 1;
  return kProgramCategories[program] - '0';
}

int IconOfValue(int v) {
  const int channel = v / 1000;
  const int p = v % 1000;
  if (p < 0 || p > 127) return 128;
  // Drum kits use icon numbers from 1000 up, apart from the melodic ones. Kit 25 has its own icon
  // amid the range that shares 1024, so 9025 gives 1025 and 9030 gives 1024. Kits above 55 fall
  // back to 128.
  if (channel == 9) {
    if (p <= 15) return 1000;
    if (p <= 23) return 1016;
    if (p == 24 || (p >= 26 && p <= 39)) return 1024;
    if (p == 25) return 1025;
    if (p <= 47) return 1040;
    if (p <= 55) return 1048;
    return 128;
  }
  static const std::set<int> kOwnIcon = {
      0,  3,  4,  6,  9,  10, 11, 13, 14, 15, 16, 19, 21, 22, 23, 24, 25, 26, 27, 28,
      29, 30, 31, 32, 33, 34, 35, 36, 38, 40, 42, 43, 45, 46, 47, 48, 52, 55, 56, 57,
      58, 60, 61, 64, 65, 66, 67, 68, 69, 70, 71, 73, 74, 75, 76, 77, 78, 79, 80, 81,
      82, 88, 96, 104, 105, 106, 107, 108, 109, 112, 113, 114, 115, 116, 117, 118, 119,
      120, 121, 122, 123, 124, 125, 126, 127};
  // A program with its own icon returns its number. Others look for a range that lends them one:
  // program 2 shows icon 0 and program 98 icon 96. The result is 128 when no range fits.
  if (kOwnIcon.count(p)) return p;
  struct Range { int first, last, icon; };
  static const Range kShared[] = {
      {1, 2, 0},    {5, 5, 4},    {7, 7, 6},    {8, 8, 9},    {12, 12, 13},  {17, 18, 16},
      {20, 20, 19}, {37, 37, 36}, {39, 39, 38}, {41, 41, 40}, {110, 110, 40}, {44, 44, 48},
      {49, 51, 48}, {53, 54, 52}, {85, 85, 52}, {91, 91, 52}, {59, 59, 56},  {62, 63, 61},
      {72, 72, 73}, {83, 84, 82}, {86, 87, 82}, {89, 90, 88}, {92, 95, 88},  {97, 103, 96},
      {111, 111, 68}};
  for (const Range& r : kShared) {
    if (p >= r.first && p <= r.last) return r.icon;
  }
  return 128;
}

bool TrackAccepts(int track, int category) {
  if (track < 1 || track > 6) return false;
  // Drums and track 6 belong only to each other. Bass may lie on tracks 1 to 5, and the other
  // categories, 7 included, on tracks 1 to 4.
  if (category == 0) return track == 6;
  if (category == 1) return track != 6;
  return track <= 4;
}

int ChannelOfTrack(int track) {
  static const int kChannels[] = {2, 3, 4, 5, 1, 9};
  // Tracks count from 1, so track 1 gives channel 2 and track 6 channel 9. A number outside 1 to 6
  // gives -1, which is no channel.
  return track >= 1 && track <= 6 ? kChannels[track - 1] : -1;
}

std::string ReadBinary(const std::string& path) {
  std::string bytes;
  platform::fs::ReadFile(path, bytes);
  return bytes;
}

}  // namespace phrasecheck
