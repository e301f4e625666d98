#include "merge/core/merge_phrases.h"

#include <cstring>
#include <utility>
#include <vector>

#include "merge/core/current_file.h"
#include "merge/core/phrase_file.h"

namespace songweld {

namespace {

// An event never needs more than this much room, system exclusive apart
// (which checks for itself).
constexpr std::int32_t kEventReserve = 128;
// The slowest tempo the three bytes of the tempo event can hold.
constexpr std::uint32_t kMaxMicrosecondsPerQuarter = 0xFFFFFF;

bool PutBytes(FileRecord& output, const std::uint8_t* bytes, std::size_t count) {
  if (static_cast<std::int64_t>(output.size) - output.position < static_cast<std::int64_t>(count)) return false;
  std::memcpy(output.data.bytes() + output.position, bytes, count);
  output.position += static_cast<std::int32_t>(count);
  return true;
}

std::int32_t Entry(const std::vector<FileRecord>& table, std::size_t k) {
  return table[k].orderSlot;
}

std::int32_t TimeOf(const std::vector<FileRecord>& table, std::int32_t index) {
  return table[static_cast<std::size_t>(index)].time;
}

// The order list as the records hold it: entry k in table[k].orderSlot.
// Sorted once by exchanges: entries i and j (i < j) change places when i's
// time is greater. Among equal times this does not keep the table order
// (times 480, 480, 0 come out as 2, 1, 0); the output's event order among
// equal times depends on it, so it is kept exactly.
void SortOrderList(std::vector<FileRecord>& table) {
  const std::size_t n = table.size();
  std::vector<std::int32_t> index(n), time(n);
  for (std::size_t k = 0; k < n; ++k) {
    index[k] = static_cast<std::int32_t>(k);
    time[k] = table[k].time;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::int32_t ti = time[i], xi = index[i];
    for (std::size_t j = i + 1; j < n; ++j) {
      if (ti > time[j]) {
        std::swap(ti, time[j]);
        std::swap(xi, index[j]);
      }
    }
    time[i] = ti;
    index[i] = xi;
  }
  for (std::size_t k = 0; k < n; ++k) table[k].orderSlot = index[k];
}

// Moves the phrase in the first entry (the one just advanced) down to its
// place: past every phrase with an earlier time, and past phrases with the
// same time and a lower table index.
void ReorderFirst(std::vector<FileRecord>& table) {
  const std::size_t n = table.size();
  for (std::size_t d = 0; d + 1 < n; ++d) {
    const std::int32_t a = Entry(table, d), b = Entry(table, d + 1);
    const std::int32_t ta = TimeOf(table, a), tb = TimeOf(table, b);
    if (ta < tb || (ta == tb && b > a)) break;
    table[d].orderSlot = b;
    table[d + 1].orderSlot = a;
  }
}

int PutTitleAndTempo(SongHeader& header, FileRecord& output) {
  if (!header.title.empty()) {
    const std::uint8_t title[] = {0x00, 0xFF, 0x03, static_cast<std::uint8_t>(header.title.size())};
    if (!PutBytes(output, title, sizeof title) ||
        !PutBytes(output, reinterpret_cast<const std::uint8_t*>(header.title.data()), header.title.size()))
      return kSystemError;
  }
  if (header.tempo <= 0) header.tempo = 120;
  std::uint32_t micros = 60000000u / static_cast<std::uint32_t>(header.tempo);
  if (micros > kMaxMicrosecondsPerQuarter) micros = kMaxMicrosecondsPerQuarter;
  const std::uint8_t tempo[] = {0x00, 0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micros >> 16),
                                static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)};
  return PutBytes(output, tempo, sizeof tempo) ? kOk : kSystemError;
}

}  // namespace

int PutVarLen(FileRecord& output, std::int64_t value) {
  if (value < 0 || value >= 0x10000000) return kSystemError;
  std::uint8_t bytes[4];
  std::size_t count = 0;
  std::uint32_t v = static_cast<std::uint32_t>(value);
  if (v >= 0x200000) bytes[count++] = static_cast<std::uint8_t>(0x80 | (v >> 21));
  if (v >= 0x4000) bytes[count++] = static_cast<std::uint8_t>(0x80 | ((v >> 14) & 0x7F));
  if (v >= 0x80) bytes[count++] = static_cast<std::uint8_t>(0x80 | ((v >> 7) & 0x7F));
  bytes[count++] = static_cast<std::uint8_t>(v & 0x7F);
  return PutBytes(output, bytes, count) ? kOk : kSystemError;
}

int EmitEvent(FileRecord& phrase, FileRecord& output) {
  // Deltas are differences of truncated output ticks, so truncation never
  // accumulates.
  const std::int64_t delta = static_cast<std::int64_t>(phrase.time / output.multiplier) -
                             static_cast<std::int64_t>(output.time / output.multiplier);
  if (int rc = PutVarLen(output, delta)) return rc;
  output.time = phrase.time;
  if (int rc = CopyEvent(phrase, output)) return rc;
  return AdvancePhrase(phrase);
}

int MergePhrases(SongHeader& header, FileRecord& output) {
  std::vector<FileRecord>& table = header.phraseTable;
  for (FileRecord& phrase : table) {
    if (int rc = AdvancePhrase(phrase)) {
      SetCurrentFileName(phrase.path);
      return rc;
    }
  }
  SortOrderList(table);

  if (int rc = PutTitleAndTempo(header, output)) return rc;

  if (!table.empty()) {
    for (;;) {
      if (static_cast<std::int64_t>(output.position) + kEventReserve > output.size) return kSystemError;
      ReorderFirst(table);
      FileRecord& next = table[static_cast<std::size_t>(Entry(table, 0))];
      if (next.time == kEndTime) break;
      if (int rc = EmitEvent(next, output)) {
        SetCurrentFileName(next.path);
        return rc;
      }
    }
  }

  const std::uint8_t endOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};
  return PutBytes(output, endOfTrack, sizeof endOfTrack) ? kOk : kSystemError;
}

}  // namespace songweld
