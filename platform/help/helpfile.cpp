/*
 * Reads the text format of help files and answers the viewer's questions about topics, contents
 * and keywords. Load checks the size, reads the bytes and hands them to Parse, which lets a Parser
 * fill the members of a new HelpFile in one pass over the lines. The first error stops the pass
 * and no HelpFile is returned. Lookups are linear scans in file order, and the Topic pointers they
 * return point into the HelpFile's own list, so they are valid only while that object and its list
 * stay in place.
 */
#include "platform/help/helpfile.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/fs/fs.h"
#include "platform/text/ascii.h"
#include "platform/text/text.h"

namespace platform::help {
namespace {

constexpr std::string_view kMagic = "@quavlet-help";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Letters only, so a tag with a region such as "en-us" is refused.
bool IsLanguageTag(std::string_view tag) {
  if (tag.size() < 2 || tag.size() > 8) return false;
  return std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

class Parser {
 public:
  explicit Parser(std::string* error) : error_(error) {}

  bool Fail(int line, std::string_view message) {
    if (error_) {
      *error_ = line > 0 ? "line " + std::to_string(line) + ": " + std::string(message)
                         : std::string(message);
    }
    return false;
  }

  // Fills the four containers as it goes, so after a failure they hold whatever was read up to
  // then; Parse throws them away in that case.
  bool Run(std::string_view bytes, std::vector<std::string>& languages,
           std::map<std::string, std::string>& titles,
           std::map<std::string, std::uint32_t>& contents, std::vector<Topic>& topics) {
    if (bytes.size() > kMaxFileSize) return Fail(0, "the file is too large for a help file");
    // NUL is valid UTF-8, so the encoding check below would let it pass.
    if (bytes.find('\0') != std::string_view::npos) return Fail(0, "the file holds NUL bytes: not a text file");
    // The byte order mark has to go before the first line is compared with the magic word.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (!text::IsValidUtf8(bytes)) return Fail(0, "the file is not UTF-8 text");

    // The line of each language's @contents, kept for the error message, as its target can only be
    // checked after the last line.
    std::map<std::string, int> contentsLine;
    std::set<std::pair<std::string, std::uint32_t>> seen;
    std::string language;
    // The topic that receives text and keywords, or null between a @language line and the next
    // @topic.
    Topic* topic = nullptr;
    int lineNo = 0;
    std::size_t pos = 0;
    bool first = true;
    // The test of first makes an empty file go through the loop once, so that it fails as "not a
    // help file" instead of passing with no topics.
    while (pos < bytes.size() || first) {
      std::size_t end = bytes.find('\n', pos);
      if (end == std::string_view::npos) end = bytes.size();
      std::string_view line = bytes.substr(pos, end - pos);
      // For a last line without a line end this goes one past the size, which ends the loop.
      pos = end + 1;
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

      if (first) {
        first = false;
        std::string_view t = Trim(line);
        if (t.substr(0, kMagic.size()) != kMagic) return Fail(lineNo, "not a help file (it must begin with \"@quavlet-help 1\")");
        if (Trim(t.substr(kMagic.size())) != "1") return Fail(lineNo, "unknown help file version");
        continue;
      }

      if (line.empty() || line.front() != '@') {
        // Inside a topic blank lines are kept as part of its text; outside they are skipped and
        // anything else is an error.
        if (topic) {
          topic->html.append(line);
          topic->html.push_back('\n');
        } else if (!Trim(line).empty()) {
          return Fail(lineNo, "text outside a topic");
        }
        continue;
      }
      if (line.size() >= 2 && line[1] == '@') {  // escaped '@' at a line start
        if (!topic) return Fail(lineNo, "text outside a topic");
        // Drops only the first '@', so "@@home" is stored as "@home".
        topic->html.append(line.substr(1));
        topic->html.push_back('\n');
        continue;
      }
      if (line.size() >= 2 && line[1] == '#') continue;  // comment

      std::size_t nameEnd = line.find_first_of(" \t");
      // The name starts after the '@', hence the length of nameEnd - 1: in "@topic 12 Intro"
      // nameEnd is 6 and the name has 5 characters.
      std::string_view name = line.substr(1, nameEnd == std::string_view::npos ? std::string_view::npos : nameEnd - 1);
      std::string_view arg = nameEnd == std::string_view::npos ? std::string_view() : Trim(line.substr(nameEnd));

      if (name == "language") {
        if (!IsLanguageTag(arg)) return Fail(lineNo, "a language is two to eight lower-case letters");
        language = std::string(arg);
        // A file may come back to a language it has used before; the list keeps the order of first
        // appearance, and ChooseLanguage falls back to its first entry.
        if (std::find(languages.begin(), languages.end(), language) == languages.end()) {
          if (languages.size() >= kMaxLanguages) return Fail(lineNo, "too many languages");
          languages.push_back(language);
        }
        // Closes the open topic, so @title and @contents are allowed again and text needs a new
        // @topic.
        topic = nullptr;
      } else if (name == "title") {
        if (language.empty()) return Fail(lineNo, "@title before @language");
        if (topic) return Fail(lineNo, "@title inside a topic (the topic's title is on its @topic line)");
        if (arg.size() > kMaxTitleLength) return Fail(lineNo, "title too long");
        // A second @title for the same language replaces the first, and @contents works the same
        // way.
        titles[language] = std::string(arg);
      } else if (name == "contents") {
        if (language.empty()) return Fail(lineNo, "@contents before @language");
        if (topic) return Fail(lineNo, "@contents inside a topic");
        auto number = ParseContextNumber(arg);
        if (!number) return Fail(lineNo, "@contents needs a context number (0 to 4294967295)");
        contents[language] = *number;
        contentsLine[language] = lineNo;
      } else if (name == "topic") {
        if (language.empty()) return Fail(lineNo, "@topic before @language");
        std::size_t split = arg.find_first_of(" \t");
        // Without a blank, split is npos and the whole argument is read as the number; the missing
        // title is then reported below.
        auto number = ParseContextNumber(arg.substr(0, split));
        if (!number) return Fail(lineNo, "@topic needs a context number (0 to 4294967295)");
        std::string_view title = split == std::string_view::npos ? std::string_view() : Trim(arg.substr(split));
        if (title.empty()) return Fail(lineNo, "@topic needs a title after its number");
        if (title.size() > kMaxTitleLength) return Fail(lineNo, "title too long");
        // The number must be unique only within its language, as translations of one topic share
        // it and Find relies on that.
        if (!seen.emplace(language, *number).second) {
          return Fail(lineNo, "topic " + std::to_string(*number) + " appears twice in language " + language);
        }
        Topic t;
        t.context = *number;
        t.language = language;
        t.title = std::string(title);
        t.line = lineNo;
        topics.push_back(std::move(t));
        // Taken after the push_back, which may move the whole vector and leave an older pointer
        // dangling.
        topic = &topics.back();
      } else if (name == "keywords") {
        if (!topic) return Fail(lineNo, "@keywords outside a topic");
        std::size_t start = 0;
        // The <= allows one last empty piece, as after "copy;" or for an empty argument. Empty
        // pieces are dropped below, so "copy; paste;;" gives two keywords.
        while (start <= arg.size()) {
          std::size_t semi = arg.find(';', start);
          if (semi == std::string_view::npos) semi = arg.size();
          std::string_view word = Trim(arg.substr(start, semi - start));
          if (word.size() > kMaxKeywordLength) return Fail(lineNo, "keyword too long");
          if (!word.empty() &&
              std::find(topic->keywords.begin(), topic->keywords.end(), word) == topic->keywords.end()) {
            topic->keywords.emplace_back(word);
          }
          start = semi + 1;
        }
      } else {
        // The name is cut to 40 bytes so that a long line of stray text does not flood the
        // message.
        return Fail(lineNo, "unknown directive @" + std::string(name.substr(0, 40)) +
                                " (write @@ for a line of text that begins with @)");
      }
    }

    // Checked only now because @contents may stand before the topic it names.
    for (const auto& entry : contents) {
      if (!seen.count({entry.first, entry.second})) {
        return Fail(contentsLine[entry.first], "the contents topic " + std::to_string(entry.second) +
                                                   " does not exist in language " + entry.first);
      }
    }
    return true;
  }

 private:
  std::string* error_;
};

}  // namespace

std::string FoldCase(std::string_view text) {
  std::string out = platform::text::AsciiLower(text);
  // Full-width capitals U+FF21..FF3A (EF BC A1..BA) become U+FF41..FF5A
  // (EF BD 81..9A), the same length; none of these bytes is ASCII, so the
  // pass above left them alone.
  for (std::size_t i = out.find('\xEF'); i != std::string::npos; i = out.find('\xEF', i)) {
    if (i + 2 < out.size() && static_cast<unsigned char>(out[i + 1]) == 0xBC &&
        static_cast<unsigned char>(out[i + 2]) >= 0xA1 && static_cast<unsigned char>(out[i + 2]) <= 0xBA) {
      out[i + 1] = '\xBD';
      out[i + 2] = static_cast<char>(static_cast<unsigned char>(out[i + 2]) - 0xA1 + 0x81);
      i += 3;
    } else {
      // Steps past a lead byte that is no full-width capital, or the search would find the same
      // byte again and never end.
      ++i;
    }
  }
  return out;
}

std::optional<std::uint32_t> ParseContextNumber(std::string_view text) {
  // Ten digits are enough for 4294967295 and cannot overflow the 64-bit value. Leading zeros count
  // towards the ten.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string JoinWideLines(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  for (std::size_t i = 0; i < html.size(); ++i) {
    char c = html[i];
    // Drops a line end between two non-ASCII bytes, so that Japanese text wrapped in the source
    // shows no gap. An empty line survives: its first line end is followed by another one, and its
    // second comes after a line end already in out.
    if (c == '\n' && !out.empty() && static_cast<unsigned char>(out.back()) >= 0x80 && i + 1 < html.size() &&
        static_cast<unsigned char>(html[i + 1]) >= 0x80) {
      continue;
    }
    // Dropping the '\r' first lets the test above see the character before it when the '\n' comes
    // round.
    if (c == '\r' && i + 1 < html.size() && html[i + 1] == '\n') continue;
    out.push_back(c);
  }
  return out;
}

std::vector<std::uint32_t> LinkedContexts(std::string_view html) {
  std::vector<std::uint32_t> out;
  constexpr std::string_view kScheme = "topic:";
  std::size_t pos = 0;
  while ((pos = html.find(kScheme, pos)) != std::string_view::npos) {
    pos += kScheme.size();
    std::size_t end = pos;
    while (end < html.size() && html[end] >= '0' && html[end] <= '9') ++end;
    // "topic:12" gives 12; a scheme with no digits or with a number beyond 32 bits is passed over.
    // Repeated links are listed again, in the order of the text.
    if (auto number = ParseContextNumber(html.substr(pos, end - pos))) out.push_back(*number);
    pos = end;
  }
  return out;
}

std::optional<HelpFile> HelpFile::Parse(std::string_view bytes, std::string* error) {
  HelpFile file;
  Parser parser(error);
  if (!parser.Run(bytes, file.languages_, file.titles_, file.contents_, file.topics_)) return std::nullopt;
  return file;
}

std::optional<HelpFile> HelpFile::Load(std::string_view path, std::string* error) {
  auto size = fs::FileSize(path);
  if (!size) {
    if (error) *error = fs::IsDirectory(path) ? "it is a directory, not a help file" : "the file does not exist";
    return std::nullopt;
  }
  if (*size > kMaxFileSize) {
    if (error) *error = "the file is too large for a help file";
    return std::nullopt;
  }
  std::string bytes;
  int number = 0;
  // Asks for one byte more than allowed, so a file that has grown since the size check is refused
  // by the parser instead of being cut short.
  if (!fs::ReadFilePrefix(path, kMaxFileSize + 1, bytes, &number)) {
    if (error) *error = "the file cannot be read (error " + std::to_string(number) + ")";
    return std::nullopt;
  }
  return Parse(bytes, error);
}

bool HelpFile::HasLanguage(std::string_view language) const {
  return std::find(languages_.begin(), languages_.end(), language) != languages_.end();
}

std::string HelpFile::ChooseLanguage(std::string_view wanted) const {
  if (HasLanguage(wanted)) return std::string(wanted);
  // A file without languages gives the wanted tag back unchanged.
  return languages_.empty() ? std::string(wanted) : languages_.front();
}

std::string HelpFile::Title(std::string_view language) const {
  auto it = titles_.find(std::string(language));
  return it == titles_.end() ? std::string() : it->second;
}

const Topic* HelpFile::Contents(std::string_view language) const {
  auto it = contents_.find(std::string(language));
  // The parser has made sure that a declared contents topic exists in this language. Without a
  // declaration the language's first topic serves, and null means it has no topics.
  if (it != contents_.end()) return FindExact(it->second, language);
  for (const Topic& t : topics_) {
    if (t.language == language) return &t;
  }
  return nullptr;
}

const Topic* HelpFile::FindExact(std::uint32_t context, std::string_view language) const {
  for (const Topic& t : topics_) {
    if (t.context == context && t.language == language) return &t;
  }
  return nullptr;
}

const Topic* HelpFile::Find(std::uint32_t context, std::string_view language) const {
  if (const Topic* t = FindExact(context, language)) return t;
  // A topic missing in the wanted language is shown in another one, the first in file order,
  // rather than not at all.
  for (const Topic& t : topics_) {
    if (t.context == context) return &t;
  }
  return nullptr;
}

std::vector<const Topic*> HelpFile::Topics(std::string_view language) const {
  std::vector<const Topic*> out;
  for (const Topic& t : topics_) {
    if (t.language == language) out.push_back(&t);
  }
  return out;
}

std::vector<IndexEntry> HelpFile::Index(std::string_view language) const {
  // Keywords that differ only in case share one entry (the first spelling).
  std::map<std::string, IndexEntry> byFolded;
  for (const Topic& t : topics_) {
    if (t.language != language) continue;
    for (const std::string& word : t.keywords) {
      IndexEntry& entry = byFolded[FoldCase(word)];
      // Stored keywords are never empty, so an empty one here marks an entry just created by the
      // lookup.
      if (entry.keyword.empty()) entry.keyword = word;
      // A topic may list both "Save" and "save", as the parser removes only exact repeats; both
      // lead to this entry, and the topic should appear once.
      if (std::find(entry.topics.begin(), entry.topics.end(), &t) == entry.topics.end()) {
        entry.topics.push_back(&t);
      }
    }
  }
  std::vector<IndexEntry> out;
  out.reserve(byFolded.size());
  // The map is ordered by folded spelling, which gives the index its order: by bytes, without
  // regard to case.
  for (auto& [folded, entry] : byFolded) out.push_back(std::move(entry));
  return out;
}

std::vector<IndexEntry> HelpFile::FindKeywords(std::string_view key, std::string_view language) const {
  std::string folded = FoldCase(Trim(key));
  std::vector<IndexEntry> out;
  for (IndexEntry& entry : Index(language)) {
    // Matches from the start of the keyword: "SA" finds "Save", a keyword shorter than the key
    // does not match, and an empty key returns the whole index.
    if (FoldCase(entry.keyword).compare(0, folded.size(), folded) == 0) out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace platform::help
