// Help files: HTML topics keyed by context number, per language, with an
// index of keywords. The text format is described in README.md beside this
// file. The reader accepts any bytes: a file that is not a well-formed help
// file gives an error message with its line number, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::help {

// One topic: the page shown for a context number in one language.
struct Topic {
  std::uint32_t context = 0;
  std::string language;
  std::string title;
  std::vector<std::string> keywords;
  std::string html;
  int line = 0;  // line of its "@topic" directive, for messages
};

// One keyword of the index and the topics that list it, in file order.
struct IndexEntry {
  std::string keyword;
  std::vector<const Topic*> topics;
};

// Limits that keep a hostile file from taking unbounded memory.
inline constexpr std::size_t kMaxFileSize = 8u << 20;
inline constexpr std::size_t kMaxTitleLength = 255;
inline constexpr std::size_t kMaxKeywordLength = 255;
inline constexpr std::size_t kMaxLanguages = 16;

class HelpFile {
 public:
  // Parses the text of a help file. On failure returns nullopt and, when
  // `error` is given, a message naming the line ("line 12: ...").
  static std::optional<HelpFile> Parse(std::string_view bytes, std::string* error = nullptr);
  // Reads and parses a file (the name is matched ignoring case when the
  // exact spelling does not exist).
  static std::optional<HelpFile> Load(std::string_view path, std::string* error = nullptr);

  // Languages in the order their sections first appear.
  const std::vector<std::string>& languages() const { return languages_; }
  bool HasLanguage(std::string_view language) const;
  // The language to show when `wanted` is asked for: `wanted` itself when
  // the file holds it, else the file's first language.
  std::string ChooseLanguage(std::string_view wanted) const;

  // The file's title in a language (may be empty).
  std::string Title(std::string_view language) const;
  // The contents topic of a language: the one its "@contents" names, else
  // its first topic; null when the language has no topics.
  const Topic* Contents(std::string_view language) const;

  // The topic of a context number in `language`, or, failing that, in any
  // other language of the file (first in file order). Null when none.
  const Topic* Find(std::uint32_t context, std::string_view language) const;
  // Only the exact language.
  const Topic* FindExact(std::uint32_t context, std::string_view language) const;

  // Every topic of a language, in file order.
  std::vector<const Topic*> Topics(std::string_view language) const;
  const std::vector<Topic>& all_topics() const { return topics_; }

  // The keyword index of a language, sorted ignoring case.
  std::vector<IndexEntry> Index(std::string_view language) const;
  // Index entries whose keyword begins with `key`, ignoring case (all of
  // them for an empty key).
  std::vector<IndexEntry> FindKeywords(std::string_view key, std::string_view language) const;

 private:
  std::vector<std::string> languages_;
  std::map<std::string, std::string> titles_;
  std::map<std::string, std::uint32_t> contents_;
  std::vector<Topic> topics_;
};

// Case folding used by the index: ASCII letters and full-width Latin
// letters to lower case; everything else unchanged.
std::string FoldCase(std::string_view text);

// The HTML as it should be laid out: a line break between two non-ASCII
// characters (Japanese wrapped in the source) is dropped, so that it does
// not show as a blank in the middle of a sentence.
std::string JoinWideLines(std::string_view html);

// Context numbers named by the "topic:NUMBER" links of a topic's HTML.
std::vector<std::uint32_t> LinkedContexts(std::string_view html);

// Parses a context number: decimal digits only, 0 to 4294967295.
std::optional<std::uint32_t> ParseContextNumber(std::string_view text);

}  // namespace platform::help
