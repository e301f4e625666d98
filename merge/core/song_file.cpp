#include "merge/core/song_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "merge/core/text_field.h"

namespace songweld {

namespace {

std::uint8_t ByteAt(std::string_view text, std::int32_t position) {
  return static_cast<std::uint8_t>(text[static_cast<std::size_t>(position)]);
}

std::int32_t Size(std::string_view text) { return static_cast<std::int32_t>(text.size()); }

void SkipSeparators(std::string_view text, std::int32_t& position) {
  while (position < Size(text) && IsSeparator(ByteAt(text, position))) ++position;
}

// value * 10 + (byte - 48), wrapping as 32-bit signed arithmetic does.
std::uint32_t AddDigit(std::uint32_t value, std::uint8_t byte) {
  return value * 10u + static_cast<std::uint32_t>(static_cast<std::int32_t>(byte) - 48);
}

std::int16_t Low16(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

// Where the next `c` is at or after `from`; the end of the data when there
// is none. One memchr over the run, not a look at every byte.
std::int32_t NextOf(std::string_view text, char c, std::int32_t from) {
  if (from >= Size(text)) return Size(text);
  const void* at = std::memchr(text.data() + from, c, static_cast<std::size_t>(Size(text) - from));
  return at ? static_cast<std::int32_t>(static_cast<const char*>(at) - text.data()) : Size(text);
}

// Finds one byte (a double quote, a number sign) for a walk that goes
// forward through the text: the search is made again only once the walk has
// passed what it found, so each byte of the text is searched once however
// many items ask (a text without quotes is not searched to its end once per
// entry).
struct ForwardSearch {
  std::string_view text;
  char byte;
  std::int32_t from = 0;    // where the last search started
  std::int32_t found = -1;  // the first `byte` at or after `from`; -1 before the first search
};

// The next `byte` at or after `position`; the end of the data when there
// is none.
std::int32_t NextFound(ForwardSearch& search, std::int32_t position) {
  if (position < search.from || search.found < position) {
    search.from = position;
    search.found = NextOf(search.text, search.byte, position);
  }
  return search.found;
}

// One step of the walk over the text: a double quote opens a quoted
// stretch, which the step passes whole, up to and past its closing quote
// (or to the end of the data when it is never closed); any other byte is
// one step. Inside a stretch every byte is plain text, so a '#' or '@' in
// a quoted title or file name starts nothing.
std::int32_t StepOver(ForwardSearch& quotes, std::int32_t position) {
  const std::string_view text = quotes.text;
  if (ByteAt(text, position) != '"') return position + 1;
  position = NextFound(quotes, position + 1);
  return position < Size(text) ? position + 1 : position;
}

// Walks from `from` to `to`, passing quoted stretches whole: where the walk
// stands once it has reached `to` (beyond it when a stretch opened before
// `to` closes after it). The tokens of an item were read by the token
// readers; this is where the walk over the whole text carries on after
// them, so both passes see the same quoted stretches. Between quotes the
// walk goes a byte at a time, so it lands on `to` (or the end of the
// data) unless a stretch carries it past.
std::int32_t WalkPast(ForwardSearch& quotes, std::int32_t from, std::int32_t to) {
  const std::int32_t size = Size(quotes.text);
  while (from < to && from < size) {
    const std::int32_t quote = NextFound(quotes, from);
    if (quote >= to || quote >= size) return std::min(to, size);
    from = StepOver(quotes, quote);
  }
  return from;
}

// The next number sign at or after `position` outside quoted stretches; the
// end of the data when there is none.
std::int32_t NextEntrySign(ForwardSearch& signs, ForwardSearch& quotes, std::int32_t position) {
  const std::int32_t size = Size(quotes.text);
  for (;;) {
    const std::int32_t sign = NextFound(signs, position);
    const std::int32_t quote = NextFound(quotes, position);
    if (sign < quote) return sign;
    if (quote >= size) return size;
    position = StepOver(quotes, quote);
  }
}

}  // namespace

void ReadToken(std::string_view text, std::int32_t& position, std::string& token,
               std::size_t width) {
  SkipSeparators(text, position);
  std::int32_t start = position;
  if (position < Size(text) && ByteAt(text, position) == '"') {
    start = ++position;
    position = NextOf(text, '"', position);
  } else {
    while (position < Size(text) && !IsSeparator(ByteAt(text, position))) ++position;
  }
  const std::string_view piece =
      text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(position - start));
  // Into the token's own room when it fits, as most do.
  if (piece.size() <= width)
    token.assign(piece);
  else
    token = FitToWidth(piece, width);
}

std::int32_t ReadNumber(std::string_view text, std::int32_t& position) {
  SkipSeparators(text, position);
  std::uint32_t value = 0;
  while (position < Size(text) && !IsSeparator(ByteAt(text, position))) {
    value = AddDigit(value, ByteAt(text, position));
    ++position;
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t TextToNumber(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) value = AddDigit(value, static_cast<std::uint8_t>(c));
  return static_cast<std::int32_t>(value);
}

int ParseSongFile(const FileRecord& song, SongHeader& header) {
  std::string_view text(reinterpret_cast<const char*>(song.data.bytes()),
                        song.data.IsAllocated() ? static_cast<std::size_t>(song.size) : 0);
  header.title.clear();
  header.tempo = 120;
  header.tpqn = 480;
  header.phraseCount = 0;
  header.phraseTable.clear();
  std::string prefix;

  // Pass one: count the entries and take the settings.
  std::string keyword, value;
  // Only number signs, quotes and at signs start anything; the walk goes
  // from one to the next.
  ForwardSearch signs{text, '#'}, quotes{text, '"'}, ats{text, '@'};
  for (std::int32_t index = 0;;) {
    index = std::min(NextFound(signs, index), std::min(NextFound(quotes, index), NextFound(ats, index)));
    if (index >= Size(text)) break;
    std::uint8_t b = ByteAt(text, index);
    if (b == '#') {
      // The count is a 16-bit signed field: more entries do not fit.
      if (++header.phraseCount > kMaxPhraseCount) return kMemoryShort;
      ++index;
    } else if (b == '"') {
      index = StepOver(quotes, index);
    } else if (b == '@') {
      std::int32_t position = index + 1;
      ReadToken(text, position, keyword, kKeywordWidth);
      ReadToken(text, position, value, keyword == "path" ? kFileNameWidth : kNameWidth);
      if (keyword == "path") {
        prefix = value;
      } else if (keyword == "tempo") {
        header.tempo = Low16(TextToNumber(value));
      } else if (keyword == "title") {
        header.title = value;
      } else if (keyword == "tpqn") {
        header.tpqn = Low16(TextToNumber(value));
      }
      // Past the closing quote, or past the separator that ended the value;
      // a quote inside an unquoted token opens a stretch there as well.
      index = WalkPast(quotes, index + 1, position + 1);
    }
  }

  try {
    header.phraseTable.resize(static_cast<std::size_t>(header.phraseCount));
  } catch (const std::bad_alloc&) {
    return kMemoryShort;
  }

  // Pass two: one entry per number sign outside quoted stretches, in the
  // order of the text; each search goes on after the previous entry.
  std::string name;
  std::int32_t scan = 0;
  signs = ForwardSearch{text, '#'};
  quotes = ForwardSearch{text, '"'};
  for (FileRecord& phrase : header.phraseTable) {
    const std::int32_t sign = NextEntrySign(signs, quotes, scan);
    std::int32_t position = sign < Size(text) ? sign + 1 : sign;
    phrase.channel = Low16(ReadNumber(text, position));
    phrase.startTime = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(ReadNumber(text, position)) * static_cast<std::uint32_t>(kBaseTicksPerStep));
    ReadToken(text, position, name, kFileNameWidth);
    phrase.path.assign(prefix).append(name);
    if (phrase.path.size() > kPathWidth) phrase.path = FitToWidth(phrase.path, kPathWidth);
    // A quoted name leaves the position on its closing quote, which the
    // walk passes with the stretch it closes.
    scan = WalkPast(quotes, sign < Size(text) ? sign + 1 : sign, position);
  }

  // The output's ticks are 480 / tpqn base ticks long; outside 1 to 480
  // that length is zero or undefined.
  if (header.tpqn <= 0 || header.tpqn > kBaseTicksPerQuarter) return kInvalidSongFile;
  return kOk;
}

}  // namespace songweld
