#include "platform/mci/command_parser.h"

#include <array>
#include <vector>

#include "platform/mci/errors.h"
#include "platform/text/ascii.h"

namespace platform::mci {

namespace {

using platform::text::EqualsIgnoringAsciiCase;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

// Runs of blanks count as one separator, so no empty words come out. The views stay valid only as
// long as the text behind s.
std::vector<std::string_view> SplitWords(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    std::size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

struct VerbName {
  std::string_view name;
  Verb verb;
};
constexpr std::array kVerbs{
    VerbName{"open", Verb::kOpen},     VerbName{"close", Verb::kClose},
    VerbName{"play", Verb::kPlay},     VerbName{"stop", Verb::kStop},
    VerbName{"set", Verb::kSet},       VerbName{"status", Verb::kStatus},
    VerbName{"info", Verb::kInfo},     VerbName{"cue", Verb::kCue},
};

// Reads a whole number; on failure returns the error.
std::uint32_t ParseNumber(std::string_view word, std::uint32_t& value) {
  // The sum is wider than the result and is checked after each digit, so it cannot wrap:
  // 4294967295 passes and 4294967296 gives kOutOfRange. Signs are not digits, so "-5" gives
  // kBadInteger. The first problem met decides: "99999999999x" is out of range before the x is
  // seen.
  std::uint64_t v = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return kBadInteger;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
    if (v > 0xFFFFFFFFull) return kOutOfRange;
  }
  value = static_cast<std::uint32_t>(v);
  return kOk;
}

// A cursor over the words after the device.
class Words {
 public:
  explicit Words(std::string_view tail) : words_(SplitWords(tail)) {}
  bool AtEnd() const { return next_ >= words_.size(); }
  // Moves on only when the keyword matches, so a parser can try one keyword after another on the
  // same word.
  bool Take(std::string_view keyword) {
    if (AtEnd() || !EqualsIgnoringAsciiCase(words_[next_], keyword)) return false;
    ++next_;
    return true;
  }
  std::optional<std::string_view> TakeAny() {
    if (AtEnd()) return std::nullopt;
    return words_[next_++];
  }

 private:
  std::vector<std::string_view> words_;
  std::size_t next_ = 0;
};

std::uint32_t TakeNumber(Words& words, std::optional<std::uint32_t>& out) {
  // A value already present means that the keyword was repeated: "from 1 from 2" fails here,
  // before the second number is read. On failure out is left as it was.
  if (out) return kDuplicateFlags;
  auto word = words.TakeAny();
  if (!word) return kMissingParameter;
  std::uint32_t value = 0;
  if (std::uint32_t e = ParseNumber(*word, value)) return e;
  out = value;
  return kOk;
}

// An empty tail is valid and leaves c.from unset.
std::uint32_t ParsePlay(Words& words, Command& c) {
  while (!words.AtEnd()) {
    if (!words.Take("from")) return kUnrecognizedKeyword;
    if (std::uint32_t e = TakeNumber(words, c.from)) return e;
  }
  return kOk;
}

// Both positions, in either order.
std::uint32_t ParseCue(Words& words, Command& c) {
  while (!words.AtEnd()) {
    if (words.Take("at")) {
      if (std::uint32_t e = TakeNumber(words, c.at)) return e;
    } else if (words.Take("from")) {
      if (std::uint32_t e = TakeNumber(words, c.from)) return e;
    } else {
      return kUnrecognizedKeyword;
    }
  }
  return c.at && c.from ? kOk : kMissingParameter;
}

std::uint32_t ParseSet(Words& words, Command& c) {
  // Needs at least one setting but takes several in one command, in either order, such as "tempo
  // 120 time format ms".
  if (words.AtEnd()) return kMissingParameter;
  while (!words.AtEnd()) {
    if (words.Take("tempo")) {
      if (std::uint32_t e = TakeNumber(words, c.tempo)) return e;
    } else if (words.Take("time")) {
      // A missing "format" is an unknown keyword, while a wrong word after it, or "song" without
      // "pointer", is a bad time format.
      if (!words.Take("format")) return kUnrecognizedKeyword;
      if (c.timeFormat) return kDuplicateFlags;
      if (words.AtEnd()) return kMissingParameter;
      if (words.Take("milliseconds") || words.Take("ms")) {
        c.timeFormat = TimeFormat::kMilliseconds;
      } else if (words.Take("song")) {
        if (!words.Take("pointer")) return kBadTimeFormat;
        c.timeFormat = TimeFormat::kSongPointer;
      } else {
        return kBadTimeFormat;
      }
    } else {
      return kUnrecognizedKeyword;
    }
  }
  return kOk;
}

std::uint32_t ParseStatus(Words& words, Command& c) {
  if (words.AtEnd()) return kMissingParameter;
  if (words.Take("mode")) c.status = StatusItem::kMode;
  else if (words.Take("position")) c.status = StatusItem::kPosition;
  else if (words.Take("length")) c.status = StatusItem::kLength;
  else if (words.Take("tempo")) c.status = StatusItem::kTempo;
  else if (words.Take("ready")) c.status = StatusItem::kReady;
  else if (words.Take("time")) {
    if (!words.Take("format")) return kUnrecognizedKeyword;
    c.status = StatusItem::kTimeFormat;
  } else {
    return kUnrecognizedKeyword;
  }
  // Exactly one item can be asked for, so "mode length" is refused.
  return words.AtEnd() ? kOk : kUnrecognizedKeyword;
}

std::uint32_t ParseInfo(Words& words, Command& c) {
  if (words.AtEnd()) return kMissingParameter;
  if (words.Take("file")) c.info = InfoItem::kFile;
  else if (words.Take("product")) c.info = InfoItem::kProduct;
  else return kUnrecognizedKeyword;
  return words.AtEnd() ? kOk : kUnrecognizedKeyword;
}

std::uint32_t ParseTail(std::string_view tail, Command& c) {
  Words words(tail);
  switch (c.verb) {
    case Verb::kOpen:
    case Verb::kClose:
    case Verb::kStop:
      return words.AtEnd() ? kOk : kUnrecognizedKeyword;
    case Verb::kPlay:
      return ParsePlay(words, c);
    case Verb::kSet:
      return ParseSet(words, c);
    case Verb::kStatus:
      return ParseStatus(words, c);
    case Verb::kInfo:
      return ParseInfo(words, c);
    case Verb::kCue:
      return ParseCue(words, c);
  }
  return kParserInternal;
}

// "all" names every open device, for the commands that allow it.
std::uint32_t TakeAll(Command& c) {
  if (c.verb != Verb::kClose && c.verb != Verb::kStop) return kCannotUseAll;
  c.all = true;
  return kOk;
}

}  // namespace

// Errors come back in r.error. isOpen is asked only for verbs other than open, as the device of an
// open command need not exist yet.
ParseResult ParseCommand(std::string_view text,
                         const std::function<bool(std::string_view)>& isOpen) {
  ParseResult r;
  Command& c = r.command;
  std::string_view rest = TrimLeft(text);
  if (rest.empty()) {
    r.error = kMissingCommandString;
    return r;
  }
  std::size_t wordEnd = 0;
  while (wordEnd < rest.size() && !IsBlank(rest[wordEnd])) ++wordEnd;
  std::string_view word = rest.substr(0, wordEnd);
  bool known = false;
  for (const VerbName& v : kVerbs) {
    // The whole word has to match, in either case: "PLAY" is accepted and "playing" is not.
    if (EqualsIgnoringAsciiCase(word, v.name)) {
      c.verb = v.verb;
      known = true;
      break;
    }
  }
  if (!known) {
    r.error = kUnrecognizedCommand;
    return r;
  }
  rest = TrimLeft(rest.substr(wordEnd));
  if (rest.empty()) {
    r.error = kMissingDeviceName;
    return r;
  }

  std::string_view tail;
  if (rest.front() == '"') {
    std::size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) {
      r.error = kNoClosingQuote;
      return r;
    }
    // Blanks inside the quotes stay part of the name; trimming serves only to reject a name made
    // of nothing else.
    std::string_view name = rest.substr(1, close - 1);
    tail = rest.substr(close + 1);
    // The closing quote must end the text or be followed by a blank, so "a.mid"from is an error
    // rather than two words.
    if (!tail.empty() && !IsBlank(tail.front())) {
      r.error = kExtraCharacters;
      return r;
    }
    if (TrimRight(TrimLeft(name)).empty()) {
      r.error = kMissingDeviceName;
      return r;
    }
    // Stored before the name is checked, so that a result with kInvalidDeviceName still says which
    // device was meant.
    c.device = std::string(name);
    if (c.verb != Verb::kOpen) {
      if (EqualsIgnoringAsciiCase(name, "all")) {
        r.error = TakeAll(c);
        if (r.error) return r;
      } else if (!isOpen(name)) {
        r.error = kInvalidDeviceName;
        return r;
      }
    }
  } else if (c.verb == Verb::kOpen) {
    // The whole rest is the element path: a file name may hold blanks.
    c.device = std::string(TrimRight(rest));
  } else {
    std::size_t firstEnd = 0;
    while (firstEnd < rest.size() && !IsBlank(rest[firstEnd])) ++firstEnd;
    // Tested before the open devices, so an unquoted name cannot begin with the word "all": "close
    // all songs.mid" takes "songs.mid" as an unknown keyword.
    if (EqualsIgnoringAsciiCase(rest.substr(0, firstEnd), "all")) {
      r.error = TakeAll(c);
      if (r.error) return r;
      c.device = "all";
      tail = rest.substr(firstEnd);
    } else {
      // The longest leading part, ending before a blank or at the end,
      // that names an open device.
      bool found = false;
      // Tries the longest name first. For "my song.mid from 10" the candidates are the whole text,
      // then "my song.mid from", then "my song.mid"; if that one is open, " from 10" becomes the
      // tail. With both "a" and "a b" open, "a b" wins.
      for (std::size_t end = rest.size(); end > 0; --end) {
        // Passes over cuts in the middle of a word; the next line passes over names that would end
        // in a blank.
        if (end < rest.size() && !IsBlank(rest[end])) continue;
        if (IsBlank(rest[end - 1])) continue;
        std::string_view name = rest.substr(0, end);
        if (isOpen(name)) {
          c.device = std::string(name);
          tail = rest.substr(end);
          found = true;
          break;
        }
      }
      if (!found) {
        // Where the name ends is unknown when nothing matches, so only the first word is reported.
        c.device = std::string(rest.substr(0, firstEnd));
        r.error = kInvalidDeviceName;
        return r;
      }
    }
  }
  // For an unquoted open the tail is still empty here, because the whole rest became the path.
  r.error = ParseTail(tail, c);
  return r;
}

}  // namespace platform::mci
