#include "composer/core/phrases/midi/midi_prefix.h"

#include <cmath>
#include <optional>

#include "platform/fs/fs.h"
#include "platform/midi/varlen.h"

namespace composer::core::midi {

namespace {

unsigned Byte(std::string_view s, std::size_t i) {
  return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u;
}

unsigned Be16(std::string_view s, std::size_t i) { return Byte(s, i) << 8 | Byte(s, i + 1); }

std::uint64_t Be32(std::string_view s, std::size_t i) {
  return static_cast<std::uint64_t>(Byte(s, i)) << 24 | Byte(s, i + 1) << 16 | Byte(s, i + 2) << 8 |
         Byte(s, i + 3);
}

// Reads a variable-length quantity of at most four bytes at `i`; moves `i`
// past it. One cut short by the end of the bytes, or longer than four
// bytes, counts as far as it was read.
std::uint64_t ReadVarLen(std::string_view s, std::size_t& i) {
  std::uint32_t value = 0;
  platform::midi::ReadVarLen(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), i, value, 4);
  return value;
}

// Where the track to walk begins (the byte after its chunk header), with
// the header's division.
struct TrackStart {
  std::size_t first = 0;
  std::optional<std::size_t> second;  // format 1 with two or more tracks
  unsigned division = 0;
};

PrefixProblem Locate(std::string_view s, TrackStart& out) {
  std::size_t h = s.find("MThd");
  if (h == std::string_view::npos) return PrefixProblem::kNoHeader;
  unsigned format = Be16(s, h + 8);
  unsigned tracks = Be16(s, h + 10);
  out.division = Be16(s, h + 12);
  std::uint64_t headerEnd = h + 8 + Be32(s, h + 4);
  if (headerEnd >= s.size()) return PrefixProblem::kNoTrack;
  std::size_t t = s.find("MTrk", static_cast<std::size_t>(headerEnd));
  if (t == std::string_view::npos) return PrefixProblem::kNoTrack;
  out.first = t + 8;
  if (format == 1 && tracks >= 2) {
    std::uint64_t next = t + 8 + Be32(s, t + 4);
    out.second = static_cast<std::size_t>(std::min<std::uint64_t>(next + 8, s.size()));
  }
  return PrefixProblem::kNone;
}

// Sets the delta time that ends at `last` to zero without changing its
// length: the last byte becomes 0x00 and the bytes before it that the
// value needs become 0x80.
void ZeroDelta(std::string& s, std::size_t last, std::uint64_t delta) {
  s[last] = '\0';
  std::uint64_t power = 128;
  for (std::size_t k = 1; k <= 3 && delta >= power && k <= last; ++k, power *= 128)
    s[last - k] = static_cast<char>(0x80);
}

// One walk over a track. With `write` the tempo events are rewritten and
// the lead-in removed; without, the first program change is returned.
PrefixOutcome Walk(std::string& s, std::size_t start, unsigned division, int tempo, bool write) {
  PrefixOutcome out;
  out.result = write ? 0 : -1;
  std::uint64_t delta = 0;
  long removed = 0;
  std::size_t previousLength = 0;
  std::size_t i = start;
  while (i < s.size()) {
    unsigned b = Byte(s, i);
    if (delta < (std::uint64_t{1} << 40)) delta = delta * 128 + (b & 0x7F);
    if (b & 0x80) {
      ++i;
      continue;
    }
    std::size_t last = i;  // last byte of the delta time
    std::size_t p = i + 1;  // the status byte
    if (p >= s.size()) break;
    unsigned status = Byte(s, p);
    std::size_t length = 0;  // data bytes after the status byte
    // Sets the delta in front of this event to zero and adds it, in
    // sixteenth notes, to the removed time; false (with the problem set)
    // when the division is 0.
    auto removeLeadIn = [&] {
      if (division == 0) {
        out.result = -1;
        out.problem = PrefixProblem::kDivideByZero;
        return false;
      }
      ZeroDelta(s, last, delta);
      removed += std::lrint(static_cast<double>(delta) / (division / 4.0));
      return true;
    };
    if (status == 0xFF) {
      unsigned type = Byte(s, p + 1);
      std::size_t q = p + 2;
      std::uint64_t len = ReadVarLen(s, q);
      if (type == 0x2F) break;
      if (type == 0x51 && write) {
        long micro = 60000000L / tempo;
        for (int k = 0; k < 3; ++k)
          if (q + static_cast<std::size_t>(k) < s.size())
            s[q + static_cast<std::size_t>(k)] = static_cast<char>((micro >> (16 - 8 * k)) & 0xFF);
      }
      if (len > s.size()) break;
      length = (q - p - 1) + static_cast<std::size_t>(len);
    } else if (status == 0xF0 || status == 0xF7) {
      std::size_t q = p + 1;
      std::uint64_t len = ReadVarLen(s, q);
      if (len > s.size()) break;
      length = (q - p - 1) + static_cast<std::size_t>(len);
    } else if (status < 0x80) {
      // Running status: the data starts here; the previous length again.
      p -= 1;
      length = previousLength;
    } else if ((status >= 0x80 && status <= 0xAF) || (status >= 0xE0 && status <= 0xEF)) {
      length = 2;
    } else if (status >= 0xD0 && status <= 0xDF) {
      length = 1;
    } else if (status >= 0xB0 && status <= 0xBF) {
      length = 2;
      unsigned controller = Byte(s, p + 1);
      if (write && (controller == 0 || controller == 32) && !removeLeadIn()) return out;
    } else if (status >= 0xC0 && status <= 0xCF) {
      if (!write) {
        if (p + 1 >= s.size()) break;
        out.result = static_cast<long>(Byte(s, p + 1)) + 1000L * (status & 0x0F);
        return out;
      }
      if (removeLeadIn()) out.result = removed;
      return out;
    } else {
      break;
    }
    previousLength = length;
    i = p + 1 + length;
    delta = 0;
  }
  return out;
}

PrefixOutcome Fail(PrefixProblem problem, int number = 0) {
  PrefixOutcome out;
  out.problem = problem;
  out.errorNumber = number;
  return out;
}

}  // namespace

PrefixOutcome PatchTempo(std::string& prefix, int tempo) {
  if (prefix.size() > kPrefixSize) prefix.resize(kPrefixSize);
  if (tempo < 10) tempo = 10;
  TrackStart at;
  if (PrefixProblem p = Locate(prefix, at); p != PrefixProblem::kNone) return Fail(p);
  PrefixOutcome out = Walk(prefix, at.first, at.division, tempo, true);
  if (out.result < 0) return out;
  if (at.second) out = Walk(prefix, *at.second, at.division, tempo, true);
  return out;
}

PrefixOutcome FindFirstProgramChange(std::string_view prefix) {
  std::string s(prefix.substr(0, kPrefixSize));
  TrackStart at;
  if (PrefixProblem p = Locate(s, at); p != PrefixProblem::kNone) return Fail(p);
  return Walk(s, at.second ? *at.second : at.first, at.division, 0, false);
}

PrefixOutcome ChangeTempoInFile(std::string_view path, int tempo) {
  std::string prefix;
  int error = 0;
  if (!platform::fs::ReadFilePrefix(path, kPrefixSize, prefix, &error))
    return Fail(PrefixProblem::kReadError, error);
  if (prefix.empty()) return Fail(PrefixProblem::kEmptyFile);
  std::string before = prefix;
  PrefixOutcome out = PatchTempo(prefix, tempo);
  if (out.result < 0 || prefix == before) return out;
  // Write the changed bytes back in place; the rest of the file stays.
  platform::fs::File file;
  if (!file.Open(path, platform::fs::File::Mode::kReadWrite, &error) || !file.Write(prefix, &error) ||
      !file.Close(&error)) {
    return Fail(PrefixProblem::kWriteError, error ? error : platform::fs::kErrIoError);
  }
  return out;
}

PrefixOutcome GetProgChangeOfFile(std::string_view path) {
  std::string prefix;
  int error = 0;
  if (!platform::fs::ReadFilePrefix(path, kPrefixSize, prefix, &error))
    return Fail(PrefixProblem::kReadError, error);
  if (prefix.empty()) return Fail(PrefixProblem::kEmptyFile);
  return FindFirstProgramChange(prefix);
}

}  // namespace composer::core::midi
