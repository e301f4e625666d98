// The merge of every phrase on one time line.
//
// The merge is defined by three steps on the phrase records: AdvancePhrase
// (phrase_file.cpp) steps a phrase to its next event, CopyEvent copies that
// event, and EmitEvent (below) writes one event with its delta and advances
// its phrase; the order list names the phrase whose event comes next, and
// the loop writes events with EmitEvent until every phrase has ended.
// Those steps stay as they are: they are the reference the tests and the
// fuzzer hold the shipped path to. The shipped path does the same work in
// another shape:
//  - DecodedSong::Decode runs DecodePhrase (phrase_events.cpp) once per
//    phrase file: a flat run of (time, bytes) entries counted from the
//    phrase's start, each channel message on its own channel. Every song
//    entry that names the file reads that one run from its own start and
//    on its own channel, and so reads exactly what stepping its phrase with
//    AdvancePhrase and CopyEvent gives, failures included at the event
//    where stepping would meet them (EntryRun writes out what an entry
//    reads, DecodePhraseStepwise makes the same with the two steps; the
//    tests and the fuzzer compare them).
//  - EmitNext is EmitEvent on a decoded entry: the delta (PutVarLen's
//    encoding, through the shared MIDI writer), then the event's bytes.
//  - WalkPhrases walks the order list literally for as long as its order
//    among equal times differs from phrase order, then EmitRest writes the
//    rest in (time, phrase) order one window of the time line at a time.
// The order tests merge random songs both ways, the reference loop of
// EmitEvent and this path, and compare the files byte for byte. A song
// whose runs would take more memory than kRunBudget allows goes through
// StepPhrases, the steps themselves with the order list.
#include "merge/core/merge_phrases.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "merge/core/current_file.h"
#include "merge/core/order_list.h"
#include "merge/core/phrase_events.h"
#include "merge/core/phrase_file.h"
#include "platform/midi/varlen.h"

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

int PutEndOfTrack(FileRecord& output) {
  const std::uint8_t endOfTrack[] = {0x00, 0xFF, 0x2F, 0x00};
  return PutBytes(output, endOfTrack, sizeof endOfTrack) ? kOk : kSystemError;
}

}  // namespace

int PutVarLen(FileRecord& output, std::int64_t value) {
  const std::int64_t room = static_cast<std::int64_t>(output.size) - output.position;
  const int count = platform::midi::WriteVarLen(output.data.bytes() + output.position,
                                                room > 0 ? static_cast<std::size_t>(room) : 0, value, 4);
  if (count == 0) return kSystemError;
  output.position += count;
  return kOk;
}

int EmitEvent(FileRecord& phrase, FileRecord& output) {
  // Deltas are differences of truncated output ticks, so truncation never
  // accumulates.
  const std::int32_t m = output.multiplier;
  const std::int64_t delta = m == 1 ? static_cast<std::int64_t>(phrase.time) - output.time
                                    : static_cast<std::int64_t>(phrase.time / m) - output.time / m;
  if (int rc = PutVarLen(output, delta)) return rc;
  output.time = phrase.time;
  if (int rc = CopyEvent(phrase, output)) return rc;
  return AdvancePhrase(phrase);
}

namespace {

// Where the merge writes. It lives in locals during the walk, so that the
// bytes it stores cannot make the compiler read the output's fields again.
struct Writer {
  explicit Writer(FileRecord& output)
      : out(output.data.bytes() + output.position), end(output.data.bytes() + output.size),
        lastTime(output.time), multiplier(output.multiplier) {}
  // Room for the largest delta and event but a long one (which checks for
  // itself).
  bool HasRoom() const { return end - out >= kEventReserve; }
  void Finish(FileRecord& output) const {
    output.position = static_cast<std::int32_t>(out - output.data.bytes());
    output.time = lastTime;
  }

  std::uint8_t* out;
  std::uint8_t* end;
  std::int32_t lastTime;
  std::int32_t multiplier;
};

// The runs of a song may hold at most this many times the bytes of its
// files (notes with running status take 2.7 times theirs). A song made of
// events that decode larger (running status on one-byte events or on
// system exclusive) is merged by stepping its phrases instead, in no more
// memory than its files'.
constexpr std::int64_t kRunBudget = 3;
// Decode's answer for a song whose runs would pass that.
constexpr int kRunsTooLarge = 1;

// The phrases decoded, and the merge's walk along them.
class DecodedSong {
 public:
  // Decodes each phrase file once (the records of entries that name one
  // file share its block) and sets each entry to read its run from its
  // start, on its channel. An entry that fails before its first event
  // ends the merge there, in table order, as stepping them would.
  int Decode(std::vector<FileRecord>& table) {
    // The run of each block, by where its track starts and its tick length.
    using Track = std::tuple<const std::uint8_t*, std::int32_t, std::int16_t>;
    struct TrackHash {
      std::size_t operator()(const Track& track) const { return std::hash<const std::uint8_t*>()(std::get<0>(track)); }
    };
    std::unordered_map<Track, std::size_t, TrackHash> runOf;
    std::int64_t total = 0;
    for (const FileRecord& phrase : table)
      if (runOf.emplace(Track(phrase.data.bytes(), phrase.position, phrase.multiplier), 0).second) total += phrase.size;
    const auto budget = static_cast<std::size_t>(kRunBudget * total);
    // An entry of a run takes at least two bytes of its file (a long
    // event's two at least four), and each run one more for its end: the runs never
    // outgrow this, and the pages not written are never touched.
    events_.reserve(static_cast<std::size_t>(total / 2 + static_cast<std::int64_t>(runOf.size())));
    runOf.clear();
    // The windows' bookkeeping holds entry numbers in 16 bits and places
    // in the runs in 32.
    if (table.size() > 0xFFFF || total > 0xFFFFFFFF / 2) return kMemoryShort;
    std::vector<std::size_t> start(table.size());
    reading_.resize(table.size());
    for (std::size_t k = 0; k < table.size(); ++k) {
      const FileRecord& phrase = table[k];
      auto [run, added] = runOf.emplace(Track(phrase.data.bytes(), phrase.position, phrase.multiplier), events_.size());
      if (added && !DecodePhrase(phrase, events_, longBytes_, budget)) {
        Release();
        return kRunsTooLarge;
      }
      start[k] = run->second;
      reading_[k] = ReadingOf(phrase);
      if (int rc = EntryResult(events_[start[k]], reading_[k])) {
        SetCurrentFileName(phrase.path);
        return rc;
      }
    }
    next_.resize(table.size());
    for (std::size_t k = 0; k < table.size(); ++k) next_[k] = events_.data() + start[k];
    return kOk;
  }

  std::vector<std::int32_t> Times() const {
    std::vector<std::int32_t> times(next_.size());
    for (std::size_t k = 0; k < next_.size(); ++k) times[k] = TimeOf(k);
    return times;
  }

  std::int32_t TimeOf(std::size_t phrase) const { return EntryTime(*next_[phrase], reading_[phrase]); }

  // Lets go of the runs.
  void Release() {
    events_ = {};
    longBytes_ = {};
    reading_ = {};
    next_ = {};
  }

  // Writes the rest of every phrase in (time, index) order: one window of
  // the time line at a time, the window's events gathered phrase by phrase
  // and put in time order by counting (a stable sort when they are few),
  // which keeps phrase order among equal times. The events come out in
  // (time, index) order, each with the checks the walk makes before it, so
  // results and failures are those of walking the order list on.
  int EmitRest(Writer& writer, std::vector<FileRecord>& table);

  // Writes the phrase's next event with its delta, then steps past it. A
  // failure makes the phrase's path current.
  int Emit(std::size_t phrase, Writer& writer, std::vector<FileRecord>& table) {
    int rc = EmitNext(next_[phrase], reading_[phrase], writer);
    if (rc != kOk) SetCurrentFileName(table[phrase].path);
    return rc;
  }

 private:
  // An event gathered for a window: where it stands in the runs, the
  // entry reading it, and its place in the window (windows are at most
  // 4,096 ticks long, song files hold at most 32,767 entries).
  struct Gathered {
    std::uint32_t event;
    std::uint16_t phrase;
    std::uint16_t place;
  };

  int EmitNext(const PhraseEvent*& next, const EntryReading& reading, Writer& writer) const {
    const PhraseEvent* e = next;
    const auto time = static_cast<std::int32_t>(reading.start + e->time);  // an event's, never the end's
    // Deltas are differences of truncated output ticks, so truncation
    // never accumulates.
    const std::int32_t m = writer.multiplier;
    const std::int64_t delta = m == 1 ? static_cast<std::int64_t>(time) - writer.lastTime
                                      : static_cast<std::int64_t>(time / m) - writer.lastTime / m;
    std::uint8_t* out = writer.out;
    // The caller has made sure of room for the delta and a short event.
    if (delta < 0x80 && delta >= 0) {
      *out++ = static_cast<std::uint8_t>(delta);
    } else {
      const int count = platform::midi::WriteVarLen(out, 4, delta, 4);
      if (count == 0) return kSystemError;
      out += count;
    }
    writer.out = out;
    writer.lastTime = time;
    const std::uint32_t kind = KindOf(*e);
    if (kind <= 3) {
      // The event's bytes are the word's low bytes, first byte lowest: on a
      // little-endian machine one four-byte store puts them in order (the
      // fourth byte is overwritten later).
      const std::uint32_t word = EntryWord(e->word, reading);
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &word, 4);
      } else {
        out[0] = static_cast<std::uint8_t>(word);
        out[1] = static_cast<std::uint8_t>(word >> 8);
        out[2] = static_cast<std::uint8_t>(word >> 16);
      }
      writer.out = out + kind;
      ++e;
    } else if (kind == kLongEvent) {
      const std::uint32_t offset = e[1].time;
      const std::uint32_t length = e[1].word;
      if (length > static_cast<std::size_t>(writer.end - out)) return kSystemError;
      std::memcpy(out, longBytes_.data() + offset, length);
      writer.out = out + length;
      e += 2;
    } else {
      return FailureCodeOf(*e);  // kCopyFailure
    }
    next = e;
    return EntryResult(*e, reading);
  }

  std::vector<PhraseEvent> events_;
  std::vector<std::uint8_t> longBytes_;
  std::size_t CutWindow(std::vector<Gathered>& gathered, std::size_t span, std::vector<std::uint32_t>& count,
                        std::vector<const PhraseEvent*>& cursor) const;

  std::vector<EntryReading> reading_;
  std::vector<const PhraseEvent*> next_;
};

// A window whose events are more than this many (phrases dense with
// events, many of them at once) is cut short, so that what is gathered at
// once stays small.
constexpr std::size_t kMostGathered = std::size_t{1} << 16;

// Cuts the window to its first places that hold at most kMostGathered
// events (at least its first place, however many it holds): each phrase's
// events from the cut on are put back, its cursor on the first of them.
// Returns the window's new span. `count` has room for `span` + 1 counts,
// all zero, and is left so.
std::size_t DecodedSong::CutWindow(std::vector<Gathered>& gathered, std::size_t span,
                                   std::vector<std::uint32_t>& count, std::vector<const PhraseEvent*>& cursor) const {
  if (count.size() < span + 1) count.resize(span + 1);
  for (const Gathered& g : gathered) ++count[g.place];
  std::size_t cut = 0, taken = 0;
  while (cut < span && taken + count[cut] <= kMostGathered) taken += count[cut++];
  if (cut == 0) cut = 1;
  std::fill(count.begin(), count.begin() + static_cast<std::ptrdiff_t>(span + 1), 0u);
  // A phrase's events were gathered together and in time order: those put
  // back are the last of its run, and the first of them is its cursor.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < gathered.size(); ++i) {
    const Gathered& g = gathered[i];
    if (g.place < cut) {
      gathered[kept++] = g;
    } else if (i == 0 || gathered[i - 1].phrase != g.phrase || gathered[i - 1].place < cut) {
      cursor[g.phrase] = events_.data() + g.event;
    }
  }
  gathered.resize(kept);
  return cut;
}

int DecodedSong::EmitRest(Writer& writer, std::vector<FileRecord>& table) {
  constexpr std::int64_t kWindow = 4096;  // base ticks: about half a bar
  std::vector<const PhraseEvent*> cursor(next_.begin(), next_.end());
  // Phrases that have not started wait by (time, index); the playing ones
  // are kept in index order, so that gathering them keeps it.
  // Times may be negative (a song file may start a phrase before 0): the
  // key flips the sign bit so that unsigned order is time order.
  auto key = [](std::int32_t time, std::size_t k) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(time) ^ 0x80000000u) << 32 | k;
  };
  auto timeOf = [](std::uint64_t key) {
    return static_cast<std::int64_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(key >> 32) ^ 0x80000000u));
  };
  std::vector<std::uint64_t> waiting;
  for (std::size_t k = 0; k < cursor.size(); ++k)
    if (KindOf(*cursor[k]) != kPhraseEnd) waiting.push_back(key(EntryTime(*cursor[k], reading_[k]), k));
  std::sort(waiting.begin(), waiting.end());
  std::size_t nextWaiting = 0;
  std::vector<std::uint32_t> playing;
  std::vector<std::uint32_t> count;  // made at the first dense window
  std::vector<std::uint64_t> order;  // a sparse window's (place, index) keys
  std::vector<Gathered> gathered, sorted;
  // Shorter after a window that held too many events, then longer again.
  std::int64_t window = kWindow;
  for (;;) {
    std::int64_t from = nextWaiting < waiting.size() ? timeOf(waiting[nextWaiting]) : kEndTime;
    for (std::uint32_t k : playing) from = std::min<std::int64_t>(from, EntryTime(*cursor[k], reading_[k]));
    if (from == kEndTime) break;
    // Nothing an entry reaches lies at or past kEndTime.
    std::int64_t to = std::min<std::int64_t>(from + window, kEndTime);
    for (; nextWaiting < waiting.size() && timeOf(waiting[nextWaiting]) < to; ++nextWaiting) {
      const auto k = static_cast<std::uint32_t>(waiting[nextWaiting]);
      playing.insert(std::upper_bound(playing.begin(), playing.end(), k), k);
    }
    gathered.clear();
    std::size_t span = 0;  // the latest event's place in the window, plus one
    for (std::uint32_t k : playing) {
      const PhraseEvent* c = cursor[k];
      const std::int64_t start = reading_[k].start;
      // A failure entry after an event ends the phrase there: writing the
      // event before it reports it. So does a time its start takes to
      // kEndTime, which lies past every window.
      std::uint32_t kind = KindOf(*c);
      while (kind != kAdvanceFailure && kind != kPhraseEnd && start + c->time < to) {
        const auto place = static_cast<std::uint32_t>(start + c->time - from);
        gathered.push_back({static_cast<std::uint32_t>(c - events_.data()), static_cast<std::uint16_t>(k),
                            static_cast<std::uint16_t>(place)});
        span = std::max(span, static_cast<std::size_t>(place) + 1);
        if (kind == kCopyFailure) break;  // writing it reports it; nothing after is reached
        c += kind == kLongEvent ? 2 : 1;
        kind = KindOf(*c);
      }
      cursor[k] = c;
      if (gathered.size() > kMostGathered) {
        // The window ends sooner, for this phrase's events and the rest.
        span = CutWindow(gathered, span, count, cursor);
        to = from + static_cast<std::int64_t>(span);
      }
    }
    window = to - from < window ? std::max<std::int64_t>(to - from, 1) : std::min(window * 2, kWindow);
    std::size_t kept = 0;
    for (std::uint32_t k : playing) {
      const std::uint32_t kind = KindOf(*cursor[k]);
      if (kind != kAdvanceFailure && kind != kPhraseEnd && EntryResult(*cursor[k], reading_[k]) == kOk)
        playing[kept++] = k;
    }
    playing.resize(kept);
    if (gathered.size() * 16 < span) {
      // Few events over a long stretch: counting would cost more than the
      // sort. Each is sorted by its place in the window and then its place
      // in `gathered`, which keeps phrase order among equal times too, as a
      // stable sort would, without the stable sort's buffer.
      order.clear();
      for (std::size_t i = 0; i < gathered.size(); ++i)
        order.push_back(static_cast<std::uint64_t>(gathered[i].place) << 32 | i);
      std::sort(order.begin(), order.end());
      sorted.resize(gathered.size());
      for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = gathered[static_cast<std::uint32_t>(order[i])];
    } else {
      // Only the counts up to the latest event are looked at, and made
      // zero again after; they are made as far as a window has needed.
      if (count.size() < span + 1) count.resize(span + 1);
      for (const Gathered& g : gathered) ++count[g.place + 1];
      for (std::size_t t = 1; t < span; ++t) count[t] += count[t - 1];
      sorted.resize(gathered.size());
      for (const Gathered& g : gathered) sorted[count[g.place]++] = g;
      std::fill(count.begin(), count.begin() + static_cast<std::ptrdiff_t>(span + 1), 0u);
    }
    for (const Gathered& g : sorted) {
      if (!writer.HasRoom()) return kSystemError;
      const PhraseEvent* at = events_.data() + g.event;
      if (int rc = EmitNext(at, reading_[g.phrase], writer)) {
        SetCurrentFileName(table[g.phrase].path);
        return rc;
      }
    }
  }
  next_ = std::move(cursor);
  return kOk;
}

int WalkPhrases(DecodedSong& song, std::vector<FileRecord>& table, Writer& writer) {
  const std::vector<std::int32_t> times = song.Times();
  OrderList order(times);
  // The list's own walk, until its order among equal times is that of the
  // phrase indices; looked at again after as many events as there are
  // phrases, so the look costs little per event.
  order.ReorderFirst(song.TimeOf(static_cast<std::size_t>(order.First())));
  std::size_t untilLook = 0;
  while (untilLook > 0 || !order.InTimeAndIndexOrder()) {
    if (untilLook == 0) untilLook = table.size();
    if (!writer.HasRoom()) return kSystemError;
    const auto first = static_cast<std::size_t>(order.First());
    if (song.TimeOf(first) == kEndTime) return kOk;
    if (int rc = song.Emit(first, writer, table)) return rc;
    order.ReorderFirst(song.TimeOf(first));
    --untilLook;
  }

  return song.EmitRest(writer, table);
}

// The merge as its steps make it: each phrase advanced to its first event,
// then before every event the order list re-ordered and the event of its
// first phrase written with EmitEvent.
int StepPhrases(std::vector<FileRecord>& table, FileRecord& output) {
  std::vector<std::int32_t> times(table.size());
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (int rc = AdvancePhrase(table[k])) {
      SetCurrentFileName(table[k].path);
      return rc;
    }
    times[k] = table[k].time;
  }
  OrderList order(times);
  order.ReorderFirst(table[static_cast<std::size_t>(order.First())].time);
  for (;;) {
    if (static_cast<std::int64_t>(output.position) + kEventReserve > output.size) return kSystemError;
    FileRecord& first = table[static_cast<std::size_t>(order.First())];
    if (first.time == kEndTime) return kOk;
    if (int rc = EmitEvent(first, output)) {
      SetCurrentFileName(first.path);
      return rc;
    }
    order.ReorderFirst(first.time);
  }
}

}  // namespace

int MergePhrases(SongHeader& header, FileRecord& output) {
  std::vector<FileRecord>& table = header.phraseTable;
  DecodedSong song;
  const int decoded = song.Decode(table);
  if (decoded != kOk && decoded != kRunsTooLarge) return decoded;

  if (int rc = PutTitleAndTempo(header, output)) return rc;

  if (decoded == kRunsTooLarge) {
    if (int rc = StepPhrases(table, output)) return rc;
  } else if (!table.empty()) {
    Writer writer(output);
    const int rc = WalkPhrases(song, table, writer);
    writer.Finish(output);
    if (rc != kOk) return rc;
  }
  return PutEndOfTrack(output);
}

}  // namespace songweld
