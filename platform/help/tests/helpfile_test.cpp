#include "platform/help/helpfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fs/fs.h"

namespace platform::help {
namespace {

// Packs many cases into one text: a byte order mark, CRLF and LF line ends, a comment, an empty
// and a repeated keyword, two @keywords lines for one topic, and "@@" for a body line that begins
// with "@". Topic 3 exists in both languages, 5 only in English and 9 only in Japanese, and the
// Japanese part has no @contents. Later tests count on these details, including the line numbers.
const char kGood[] =
    "\xEF\xBB\xBF@quavlet-help 1\r\n"
    "@# a comment\r\n"
    "@language en\r\n"
    "@title Demo Help\r\n"
    "@contents 5\r\n"
    "@topic 3 Third\r\n"
    "@keywords tempo; Beat;  ; tempo\r\n"
    "<p>three <a href=\"topic:5\">five</a></p>\r\n"
    "@@home is not a directive\r\n"
    "@topic 5 Contents\r\n"
    "@keywords Overview\r\n"
    "@keywords TEMPO; Song Map\r\n"
    "<p>five</p>\r\n"
    "@language ja\n"
    "@title デモ\n"
    "@topic 3 三番\n"
    "@keywords テンポ; ビート\n"
    "<p>さん</p>\n"
    "@topic 9 九番\n"
    "@keywords ＡＢＣ\n";

// A fatal assertion cannot be used in a function that returns a value, so a failed parse is
// recorded with its message and an empty HelpFile goes back to the caller.
HelpFile ParseOrDie(std::string_view text) {
  std::string error;
  auto file = HelpFile::Parse(text, &error);
  EXPECT_TRUE(file) << error;
  return file ? std::move(*file) : HelpFile();
}

TEST(HelpFileTest, ReadsLanguagesTitlesTopicsAndBodies) {
  HelpFile file = ParseOrDie(kGood);
  EXPECT_EQ(file.languages(), (std::vector<std::string>{"en", "ja"}));
  EXPECT_EQ(file.Title("en"), "Demo Help");
  EXPECT_EQ(file.Title("ja"), "デモ");
  ASSERT_EQ(file.Topics("en").size(), 2u);
  const Topic* three = file.FindExact(3, "en");
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(three->title, "Third");
  // Each CRLF has become a single "\n", the last line keeps its line end, and "@@home" has lost
  // one "@".
  EXPECT_EQ(three->html, "<p>three <a href=\"topic:5\">five</a></p>\n@home is not a directive\n");
  // The source is "tempo; Beat;  ; tempo": the blank item and the repeated word are dropped, and
  // the order of the rest is kept.
  EXPECT_EQ(three->keywords, (std::vector<std::string>{"tempo", "Beat"}));
  // Comment lines count as well: header 1, comment 2, language 3, title 4, contents 5, topic 6.
  EXPECT_EQ(three->line, 6);
}

TEST(HelpFileTest, ContentsIsNamedTopicElseFirstOfLanguage) {
  HelpFile file = ParseOrDie(kGood);
  ASSERT_NE(file.Contents("en"), nullptr);
  // Topic 3 comes first in the English part, so 5 can only come from "@contents 5". Japanese names
  // none and falls back to its first topic, 3.
  EXPECT_EQ(file.Contents("en")->context, 5u);
  ASSERT_NE(file.Contents("ja"), nullptr);
  EXPECT_EQ(file.Contents("ja")->context, 3u);
  EXPECT_EQ(file.Contents("fr"), nullptr);
}

TEST(HelpFileTest, FindFallsBackToAnotherLanguage) {
  HelpFile file = ParseOrDie(kGood);
  // Topic 3 exists in both languages, so the language asked for has to win over the one that is
  // first in the file.
  EXPECT_EQ(file.Find(3, "ja")->title, "三番");
  EXPECT_EQ(file.Find(9, "en")->language, "ja");  // only in Japanese
  EXPECT_EQ(file.Find(5, "ja")->language, "en");
  EXPECT_EQ(file.Find(4, "en"), nullptr);
  EXPECT_EQ(file.ChooseLanguage("ja"), "ja");
  EXPECT_EQ(file.ChooseLanguage("de"), "en");
}

TEST(HelpFileTest, IndexIsSortedAndMergesCase) {
  HelpFile file = ParseOrDie(kGood);
  auto index = file.Index("en");
  std::vector<std::string> words;
  for (const auto& e : index) words.push_back(e.keyword);
  EXPECT_EQ(words, (std::vector<std::string>{"Beat", "Overview", "Song Map", "tempo"}));
  // Topic 3 lists "tempo" and topic 5 "TEMPO". They share one entry, which keeps the spelling met
  // first and holds the topics in file order.
  ASSERT_EQ(index[3].topics.size(), 2u);  // "tempo" and "TEMPO"
  EXPECT_EQ(index[3].topics[0]->context, 3u);
  EXPECT_EQ(index[3].topics[1]->context, 5u);
}

TEST(HelpFileTest, PartialKeysMatchKeywordBeginningsIgnoringCase) {
  HelpFile file = ParseOrDie(kGood);
  struct Case {
    const char* key;
    const char* language;
    std::vector<std::string> expected;
  };
  // The key must be a beginning of the keyword, not the other way round: "tempo and more" does not
  // find "tempo". Blanks before the key are ignored, as "  s" shows, and an empty key gives the
  // whole index.
  const Case cases[] = {
      {"TE", "en", {"tempo"}},
      {"  s", "en", {"Song Map"}},
      {"", "en", {"Beat", "Overview", "Song Map", "tempo"}},
      {"x", "en", {}},
      {"テン", "ja", {"テンポ"}},
      {"ａｂ", "ja", {"ＡＢＣ"}},  // full-width letters fold too
      {"tempo and more", "en", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const auto& e : file.FindKeywords(c.key, c.language)) got.push_back(e.keyword);
    EXPECT_EQ(got, c.expected) << "key \"" << c.key << "\"";
  }
}

TEST(HelpFileTest, BrokenFilesAreRejectedWithTheirLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::string head = "@quavlet-help 1\n@language en\n";
  const Case cases[] = {
      {"", "line 1: not a help file"},
      {"<html>", "line 1: not a help file"},
      {"@quavlet-help 2\n", "line 1: unknown help file version"},
      {"@quavlet-help 1\n@topic 1 x\n", "line 2: @topic before @language"},
      {"@quavlet-help 1\nhello\n", "line 2: text outside a topic"},
      {head + "@topic x Title\n", "line 3: @topic needs a context number"},
      {head + "@topic 4294967296 Big\n", "line 3: @topic needs a context number"},
      {head + "@topic -1 Neg\n", "line 3: @topic needs a context number"},
      {head + "@topic 7\n", "line 3: @topic needs a title"},
      {head + "@topic 7 A\n@topic 7 B\n", "line 4: topic 7 appears twice in language en"},
      {head + "@keywords a\n", "line 3: @keywords outside a topic"},
      {head + "@topic 1 A\n@title inner\n", "line 4: @title inside a topic"},
      {head + "@contents 2\n@topic 1 A\n", "line 3: the contents topic 2 does not exist"},
      {head + "@topic 1 A\n@include x\n", "line 4: unknown directive @include"},
      {"@quavlet-help 1\n@language EN\n", "line 2: a language is"},
      {head + "@topic 1 " + std::string(300, 'a') + "\n", "line 3: title too long"},
      {head + "@topic 1 A\n@keywords " + std::string(300, 'k') + "\n", "line 4: keyword too long"},
      {head + std::string("@topic 1 A\n<p>\0</p>\n", 19), "NUL bytes"},
      {head + "@topic 1 A\n<p>\xff\xfe</p>\n", "not UTF-8"},
      {std::string(kMaxFileSize + 1, 'x'), "too large"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(HelpFile::Parse(c.text, &error)) << c.message;
    // Looks for a part of the message only, because some table entries leave out the line number
    // or the rest of the sentence.
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}

TEST(HelpFileTest, TooManyLanguagesAreRejected) {
  std::string text = "@quavlet-help 1\n";
  // `<=` gives one language more than the limit.
  for (std::size_t i = 0; i <= kMaxLanguages; ++i) {
    // Each name must be new, so that it counts as another language: i = 0 gives "laz", i = 16
    // gives "lqz", and from 26 on a further "z" keeps the names apart.
    text += "@language l" + std::string(1, static_cast<char>('a' + i % 26)) + std::string(1 + i / 26, 'z') + "\n";
  }
  std::string error;
  EXPECT_FALSE(HelpFile::Parse(text, &error));
  EXPECT_NE(error.find("too many languages"), std::string::npos) << error;
}

TEST(HelpFileTest, ContextNumbersAndLinks) {
  EXPECT_EQ(ParseContextNumber("0"), 0u);
  // The largest 32-bit value is accepted; one more is refused and does not wrap round to 0.
  EXPECT_EQ(ParseContextNumber("4294967295"), 4294967295u);
  EXPECT_FALSE(ParseContextNumber("4294967296"));
  EXPECT_FALSE(ParseContextNumber("99999999999"));
  EXPECT_FALSE(ParseContextNumber(""));
  EXPECT_FALSE(ParseContextNumber("+5"));
  EXPECT_FALSE(ParseContextNumber("5 "));
  // Both kinds of quotes work. The bare "topic: " has no digits and the last number does not fit
  // in 32 bits, so neither adds an entry.
  EXPECT_EQ(LinkedContexts("<a href=\"topic:51202\">a</a> topic: <a href='topic:7'>b</a> topic:99999999999"),
            (std::vector<std::uint32_t>{51202, 7}));
}

TEST(HelpFileTest, WideLinesAreJoinedAsciiLinesAreNot) {
  EXPECT_EQ(JoinWideLines("日本\n語です"), "日本語です");
  EXPECT_EQ(JoinWideLines("one\ntwo"), "one\ntwo");
  // One ASCII neighbour, here "<", is enough to keep the break. In the next case the break has no
  // character before it and stays too.
  EXPECT_EQ(JoinWideLines("日本\n<b>"), "日本\n<b>");
  EXPECT_EQ(JoinWideLines("\n語"), "\n語");
}

class HelpFileLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("helpfile-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(HelpFileLoadTest, LoadsByNameIgnoringCaseAndReportsMissingFiles) {
  ASSERT_TRUE(fs::WriteFile((dir_ / "README.HLP").string(), kGood));
  std::string error;
  auto file = HelpFile::Load((dir_ / "readme.hlp").string(), &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->Title("en"), "Demo Help");

  EXPECT_FALSE(HelpFile::Load((dir_ / "none.hlp").string(), &error));
  // The whole text is compared, and `error` is reused, so each failing Load has to replace the
  // message of the one before.
  EXPECT_EQ(error, "the file does not exist");
  EXPECT_FALSE(HelpFile::Load(dir_.string(), &error));
  EXPECT_EQ(error, "it is a directory, not a help file");
}

// The help files the build ships.
std::string BuiltFile(const char* name) {
  const char* bin = std::getenv("QUAVLET_BIN_DIR");
  return fs::PathIn(bin ? bin : QUAVLET_TEST_BIN_DIR, name);
}

TEST(ShippedHelpTest, ComposerHelpHasEveryContextNumberInBothLanguages) {
  std::string error;
  auto file = HelpFile::Load(BuiltFile("quavlet1.hlp"), &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->languages(), (std::vector<std::string>{"en", "ja"}));
  const std::uint32_t numbers[] = {51202, 51203, 51204, 51205, 51206, 51209, 51210, 51211, 51212, 51213, 51214,
                                   51215, 51216, 51217, 51218, 51219, 51220, 51221, 51222, 51229, 51223, 50178,
                                   50179, 50180, 50181, 50182, 50183, 50185, 50186, 50187, 50188,
                                   // Save Audio, Undo, Redo, Random Frame, Shake Song, the keyboard
                                   51230, 51231, 51232, 51233, 51234, 51235};
  for (const char* language : {"en", "ja"}) {
    ASSERT_NE(file->Contents(language), nullptr);
    EXPECT_FALSE(file->Title(language).empty());
    EXPECT_GT(file->Index(language).size(), 60u);
    for (std::uint32_t n : numbers) {
      const Topic* topic = file->FindExact(n, language);
      ASSERT_NE(topic, nullptr) << n << " " << language;
      EXPECT_FALSE(topic->keywords.empty()) << n << " " << language;
      // Every topic can be reached from the contents or from another topic.
      bool linked = false;
      for (const Topic* other : file->Topics(language)) {
        for (std::uint32_t target : LinkedContexts(other->html)) linked |= target == n && other != topic;
      }
      EXPECT_TRUE(linked) << n << " " << language << " is not linked from any topic";
    }
  }
}

// The keyword search, as a user types the start of a word, finds the
// topics of what was added to the menus and of the keyboard's ways.
TEST(ShippedHelpTest, KeywordSearchFindsTheAddedTopics) {
  std::string error;
  auto file = HelpFile::Load(BuiltFile("quavlet1.hlp"), &error);
  ASSERT_TRUE(file) << error;
  struct Case {
    const char* key;
    const char* language;
    std::uint32_t topic;
  };
  const Case cases[] = {
      {"audio", "en", 51230},         {"Audio", "en", 51230},       {"undo", "en", 51231},
      {"redo", "en", 51232},          {"keyboard", "en", 51235},    {"random frame", "en", 51233},
      {"shake song", "en", 51234},    {"オーディオ", "ja", 51230},  {"元に戻す", "ja", 51231},
      {"やり直し", "ja", 51232},      {"キーボード", "ja", 51235},  {"ランダムフレーム", "ja", 51233},
      {"ソングをシェイク", "ja", 51234},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (const IndexEntry& entry : file->FindKeywords(c.key, c.language))
      for (const Topic* topic : entry.topics) found |= topic->context == c.topic && topic->language == c.language;
    EXPECT_TRUE(found) << c.key << " " << c.language << " does not lead to " << c.topic;
  }
}

TEST(ShippedHelpTest, InstallerHelpFilesHaveOneLanguageEachAndAnIndex) {
  struct Case {
    const char* name;
    const char* language;
  };
  for (const Case& c : {Case{"setup.hlp", "ja"}, Case{"setupe.hlp", "en"}}) {
    std::string error;
    auto file = HelpFile::Load(BuiltFile(c.name), &error);
    ASSERT_TRUE(file) << c.name << ": " << error;
    // Comparing the whole list also rules out a second language in the file.
    EXPECT_EQ(file->languages(), std::vector<std::string>{c.language}) << c.name;
    ASSERT_NE(file->Contents(c.language), nullptr);
    EXPECT_GE(file->Topics(c.language).size(), 5u);
    // An empty key matches every keyword, so this asks whether the index holds anything at all.
    EXPECT_FALSE(file->FindKeywords("", c.language).empty());
  }
}

TEST(ShippedHelpTest, ThePlayRangeTopicIsInTheContentsAndUnderItsKeyword) {
  std::string error;
  auto file = HelpFile::Load(BuiltFile("quavlet1.hlp"), &error);
  ASSERT_TRUE(file) << error;
  for (auto [language, key] : {std::pair{"en", "range"}, std::pair{"ja", "範囲"}}) {
    const Topic* topic = file->FindExact(3, language);
    ASSERT_NE(topic, nullptr) << language;
    const Topic* contents = file->Contents(language);
    ASSERT_NE(contents, nullptr) << language;
    std::vector<std::uint32_t> links = LinkedContexts(contents->html);
    EXPECT_NE(std::find(links.begin(), links.end(), 3u), links.end()) << language;
    bool found = false;
    for (const IndexEntry& entry : file->FindKeywords(key, language))
      for (const Topic* t : entry.topics) found |= t == topic;
    EXPECT_TRUE(found) << language << " " << key;
  }
}

// The phrase sets' topic: in the contents, linked from Settings, found
// under its keyword, and naming every set the sources ship by its name in
// the topic's language.
TEST(ShippedHelpTest, ThePhraseSetsTopicNamesEveryShippedSet) {
  std::string error;
  auto file = HelpFile::Load(BuiltFile("quavlet1.hlp"), &error);
  ASSERT_TRUE(file) << error;
  // Each set's names file: data/phrases/<set>/set.ini.
  std::vector<std::pair<std::string, std::string>> names;
  const std::string sets = std::string(std::getenv("QUAVLET_SOURCE_DIR")) + "/data/phrases";
  for (const fs::DirEntry& entry : fs::ListDirectory(sets)) {
    std::string text;
    if (!entry.isDirectory || !fs::ReadFile(sets + "/" + entry.name + "/set.ini", text)) continue;
    const auto value = [&](const std::string& key) {
      const std::size_t at = text.find("\n" + key + "=");
      if (at == std::string::npos) return std::string();
      const std::size_t from = at + key.size() + 2;
      return text.substr(from, text.find_first_of("\r\n", from) - from);
    };
    names.emplace_back(value("Name"), value("NameJa"));
  }
  ASSERT_GE(names.size(), 3u);
  for (auto [language, key] : {std::pair{"en", "phrase sets"}, std::pair{"ja", "フレーズセット"}}) {
    SCOPED_TRACE(language);
    const Topic* topic = file->FindExact(4, language);
    ASSERT_NE(topic, nullptr);
    for (const std::uint32_t from : {0u, 51205u}) {
      const Topic* other = from == 0 ? file->Contents(language) : file->FindExact(from, language);
      ASSERT_NE(other, nullptr) << from;
      std::vector<std::uint32_t> links = LinkedContexts(other->html);
      EXPECT_NE(std::find(links.begin(), links.end(), 4u), links.end()) << from;
    }
    bool found = false;
    for (const IndexEntry& entry : file->FindKeywords(key, language))
      for (const Topic* t : entry.topics) found |= t == topic;
    EXPECT_TRUE(found) << key;
    for (const auto& [en, ja] : names) {
      const std::string& name = std::string(language) == "en" ? en : ja;
      ASSERT_FALSE(name.empty());
      EXPECT_NE(topic->html.find(name), std::string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace platform::help
