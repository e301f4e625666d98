#include "merge/core/phrase_file.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <string_view>
#include <unordered_map>

#include "merge/core/current_file.h"
#include "merge/core/whole_file.h"

namespace songweld {

namespace {

std::uint32_t BigEndian16(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 8 | p[1];
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

using VarLen = platform::midi::VarLenRead;

// Finds the phrase's track: the first offset where "MThd" stands with
// "MTrk" 14 bytes after it. Returns false when there is none.
bool FindHeader(FileRecord& phrase, std::uint32_t& division) {
  const std::uint8_t* data = phrase.data.bytes();
  const std::int64_t size = phrase.size;
  for (std::int64_t j = 0; j + 18 <= size; ++j) {
    const void* hit = std::memchr(data + j, 'M', static_cast<std::size_t>(size - 18 - j + 1));
    if (!hit) return false;
    j = static_cast<const std::uint8_t*>(hit) - data;
    if (std::memcmp(data + j, "MThd", 4) != 0 || std::memcmp(data + j + 14, "MTrk", 4) != 0) continue;
    division = BigEndian16(data + j + 12);
    std::int64_t position = j + 22;
    // Format 1: the first track holds the tempo map; the phrase is the
    // chunk after it.
    if (BigEndian16(data + j + 8) == 1) {
      // Without its length the first track has nothing after it.
      position = j + 22 <= size ? position + static_cast<std::int64_t>(BigEndian32(data + j + 18)) + 8 : size;
    }
    phrase.position = static_cast<std::int32_t>(position < size ? position : size);
    return true;
  }
  return false;
}

// The output's capacity for phrases of `total` bytes (with the 1,024 to
// start), counted in 64 bits.
std::int64_t CapacityFor(std::int64_t total) { return total + total / 2; }

}  // namespace

int LoadPhrases(SongHeader& header, FileRecord& output) {
  std::int64_t total = 1024;
  // The first entry of each name and of each file read so far (the table
  // does not move while it is loaded). A name seen before is not opened
  // again; a new name is opened to learn which file it names.
  std::unordered_map<std::string_view, const FileRecord*> byName;
  std::map<std::pair<dev_t, ino_t>, const FileRecord*> byFile;
  for (FileRecord& phrase : header.phraseTable) {
    SetCurrentFileName(phrase.path);
    const FileRecord* first = nullptr;
    if (auto named = byName.find(phrase.path); named != byName.end()) {
      first = named->second;
    } else {
      OpenedFile opened;
      if (int rc = OpenWholeFile(phrase, opened)) return rc;
      const std::pair<dev_t, ino_t> identity(opened.device, opened.inode);
      if (auto known = opened.identified ? byFile.find(identity) : byFile.end(); known != byFile.end()) {
        first = known->second;
      } else {
        if (CapacityFor(total + static_cast<std::int64_t>(std::min<std::uint64_t>(opened.length, INT32_MAX))) >
            kMaxOutputBytes)
          return kMemoryShort;
        if (int rc = ReadOpenedFile(phrase, opened)) return rc;
        phrase.multiplier = 4;
        phrase.position = 0;
        std::uint32_t division = 0;
        if (!FindHeader(phrase, division) || division == 0) return kInvalidSmf;
        phrase.multiplier = static_cast<std::int16_t>(kBaseTicksPerQuarter / division);
        if (opened.identified) byFile.emplace(identity, &phrase);
      }
      byName.emplace(phrase.path, first ? first : &phrase);
    }
    if (first) {
      // The file's bytes, track and tick length are those found for it.
      if (CapacityFor(total + first->size) > kMaxOutputBytes) return kMemoryShort;
      phrase.data.Share(first->data);
      phrase.size = first->size;
      phrase.multiplier = first->multiplier;
      phrase.position = first->position;
    }
    phrase.time = phrase.startTime;
    phrase.runningStatus = 0;
    total += phrase.size;
  }

  std::int64_t capacity = CapacityFor(total);
  if (!output.data.Allocate(capacity)) return kMemoryShort;
  output.channel = 0;
  output.multiplier = static_cast<std::int16_t>(kBaseTicksPerQuarter / header.tpqn);
  output.startTime = 0;
  output.time = 0;
  output.size = static_cast<std::int32_t>(capacity);
  output.position = kOutputHeaderBytes;
  return kOk;
}

int AdvancePhrase(FileRecord& phrase) {
  const std::uint8_t* data = phrase.data.bytes();
  const std::int32_t size = phrase.size;
  std::int32_t position = phrase.position;
  std::int64_t time = phrase.time;
  for (;;) {
    std::uint32_t delta;
    switch (ReadPhraseQuantity(data, size, position, delta)) {
      case VarLen::kOk: break;
      case VarLen::kTooLong: return kInvalidSmf;
      case VarLen::kEndOfData: phrase.position = size; phrase.time = kEndTime; return kOk;
    }
    time += static_cast<std::int64_t>(phrase.multiplier) * delta;
    if (time >= kEndTime) return kInvalidSmf;
    if (position >= size) break;
    if (data[position] != 0xFF) {
      phrase.position = position;
      phrase.time = static_cast<std::int32_t>(time);
      return kOk;
    }
    if (position + 1 >= size || data[position + 1] == 0x2F) break;  // end of track
    // Any other meta event is passed over; its delta still counts.
    position += 2;
    std::uint32_t length;
    switch (ReadPhraseQuantity(data, size, position, length)) {
      case VarLen::kOk: break;
      case VarLen::kTooLong: return kInvalidSmf;
      case VarLen::kEndOfData: phrase.position = size; phrase.time = kEndTime; return kOk;
    }
    if (length > static_cast<std::uint32_t>(size - position)) return kInvalidSmf;
    position += static_cast<std::int32_t>(length);
  }
  phrase.position = position < size ? position : size;
  phrase.time = kEndTime;
  return kOk;
}

int CopyEvent(FileRecord& phrase, FileRecord& output) {
  const std::uint8_t* in = phrase.data.bytes();
  const std::int32_t size = phrase.size;
  std::int32_t position = phrase.position;
  if (position >= size) {
    phrase.time = kEndTime;
    return kInvalidSmf;
  }
  std::uint8_t status;
  if (in[position] & 0x80) {
    status = in[position++];
    phrase.runningStatus = status;
  } else {
    status = phrase.runningStatus;  // running status: this is the first data byte
    if (status == 0) return kSystemError;
  }

  std::uint8_t* out = output.data.bytes() + output.position;
  const std::int64_t room = static_cast<std::int64_t>(output.size) - output.position;
  std::int32_t dataBytes;
  switch (status & 0xF0) {
    case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0: dataBytes = 2; break;
    case 0xC0: case 0xD0: dataBytes = 1; break;
    default: {
      if (status != 0xF0 && status != 0xF7) return kSystemError;
      // System exclusive: status, length and data, byte for byte.
      const std::int32_t lengthStart = position;
      std::uint32_t length;
      if (ReadPhraseQuantity(in, size, position, length) != VarLen::kOk) return kInvalidSmf;
      if (length > static_cast<std::uint32_t>(size - position)) return kInvalidSmf;
      const std::int64_t copied = static_cast<std::int64_t>(position - lengthStart) + length;
      if (1 + copied > room) return kSystemError;
      out[0] = status;
      std::memcpy(out + 1, in + lengthStart, static_cast<std::size_t>(copied));
      phrase.position = position + static_cast<std::int32_t>(length);
      output.position += static_cast<std::int32_t>(1 + copied);
      return kOk;
    }
  }
  if (dataBytes > size - position) return kInvalidSmf;
  if (1 + dataBytes > room) return kSystemError;
  out[0] = phrase.channel >= 0 ? static_cast<std::uint8_t>((status & 0xF0) | (phrase.channel & 0x0F)) : status;
  out[1] = in[position];
  if (dataBytes == 2) out[2] = in[position + 1];
  phrase.position = position + dataBytes;
  output.position += 1 + dataBytes;
  return kOk;
}

}  // namespace songweld
