#include "platform/text/text.h"

#include <gtest/gtest.h>

#include "platform/text/ascii.h"

namespace text = platform::text;

namespace {

// "ソング" (song) in CP932 and UTF-8.
const std::string kSongCp932 = "\x83\x5c\x83\x93\x83\x4f";
const std::string kSongUtf8 = "\xe3\x82\xbd\xe3\x83\xb3\xe3\x82\xb0";

TEST(Cp932, RoundTripsJapanese) {
  EXPECT_EQ(text::Cp932ToUtf8(kSongCp932), kSongUtf8);
  EXPECT_EQ(text::Utf8ToCp932(kSongUtf8), kSongCp932);
  // Half-width katakana and a backslash byte inside a double-byte character.
  EXPECT_EQ(text::Cp932ToUtf8("\xb1"), "\xef\xbd\xb1");
}

TEST(Cp932, BadBytesBecomeQuestionMarks) {
  EXPECT_EQ(text::Cp932ToUtf8("a\x83"), "a?");            // cut in the middle
  EXPECT_EQ(text::Utf8ToCp932("a\xff" "b"), "a?b");         // not UTF-8
  EXPECT_EQ(text::Utf8ToCp932("\xf0\x9f\x8e\xb5"), "?");   // no such character in CP932
}

TEST(Utf8, ValidityAndLenientReading) {
  EXPECT_TRUE(text::IsValidUtf8("plain"));
  EXPECT_TRUE(text::IsValidUtf8(kSongUtf8));
  EXPECT_FALSE(text::IsValidUtf8(kSongCp932));
  EXPECT_FALSE(text::IsValidUtf8("\xc0\xaf"));        // overlong
  EXPECT_FALSE(text::IsValidUtf8("\xed\xa0\x80"));    // surrogate
  EXPECT_FALSE(text::IsValidUtf8("\xe3\x82"));        // truncated
  EXPECT_EQ(text::ToUtf8Lenient(kSongUtf8), kSongUtf8);
  EXPECT_EQ(text::ToUtf8Lenient(kSongCp932), kSongUtf8);
}

// The folding works on eight bytes at a time: every byte value, at every
// place in a word and in the tail, folds as A-Z -> a-z alone.
TEST(Ascii, LowerFoldsExactlyAToZAtEveryPosition) {
  for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 23u}) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        std::string text(length, 'Q');
        text[at] = static_cast<char>(value);
        std::string expected(length, 'q');
        expected[at] = static_cast<char>(value >= 'A' && value <= 'Z' ? value + 32 : value);
        ASSERT_EQ(text::AsciiLower(text), expected) << length << " " << at << " " << value;
        ASSERT_TRUE(text::EqualsIgnoringAsciiCase(text, expected));
        // The same byte with bit 0x20 flipped is the same only for letters.
        std::string flipped = text;
        flipped[at] = static_cast<char>(value ^ 0x20);
        const bool letter = (value >= 'A' && value <= 'Z') || (value >= 'a' && value <= 'z');
        ASSERT_EQ(text::EqualsIgnoringAsciiCase(text, flipped), letter) << length << " " << at << " " << value;
      }
    }
  }
  EXPECT_EQ(text::AsciiUpper("mixed Case \xE9\x9F\xB3 z"), "MIXED CASE \xE9\x9F\xB3 Z");
  EXPECT_FALSE(text::EqualsIgnoringAsciiCase("[abc]", "{ABC}"));
}

// Long ASCII runs are skipped a word at a time; what follows them is still
// checked.
TEST(Utf8, BadBytesAfterLongAsciiRunsAreFound) {
  const std::string run(19, 'a');
  for (std::size_t at = 0; at <= run.size(); ++at) {
    std::string bad = run;
    bad.insert(at, "\xc0\xaf");
    EXPECT_FALSE(text::IsValidUtf8(bad)) << at;
    std::string good = run;
    good.insert(at, kSongUtf8);
    EXPECT_TRUE(text::IsValidUtf8(good)) << at;
    EXPECT_FALSE(text::IsValidUtf8(run.substr(0, at) + "\xe3\x82")) << at;
  }
}

TEST(Utf8, LengthAndPrefixCountCharactersNotBytes) {
  struct Case {
    std::string text;
    std::size_t count;
    std::string prefix;
  } cases[] = {
      {"abcdef", 3, "abc"},
      {"ab", 5, "ab"},
      {"\xE9\x9F\xB3\xE6\xA5\xBDx", 1, "\xE9\x9F\xB3"},           // 音楽x
      {"\xE9\x9F\xB3\xE6\xA5\xBDx", 2, "\xE9\x9F\xB3\xE6\xA5\xBD"},
      {"\xF0\x9F\x8E\xB5z", 1, "\xF0\x9F\x8E\xB5"},                // a note outside the BMP
      {"abc", 0, ""},
      {"", 3, ""},
      // A stray continuation byte first still counts as a character.
      {"\x80\x80" "a", 1, "\x80\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(text::Utf8Prefix(c.text, c.count), c.prefix) << c.text;
  EXPECT_EQ(text::Utf8Length("\xE9\x9F\xB3\xE6\xA5\xBDx"), 3u);
  EXPECT_EQ(text::Utf8Length("\xF0\x9F\x8E\xB5"), 1u);
  EXPECT_EQ(text::Utf8Length(""), 0u);
}

TEST(Format, Conversions) {
  struct Case {
    std::string got;
    std::string want;
  } cases[] = {
      {text::Format("Song File '%s' Invarid Form.", {"a.sng"}), "Song File 'a.sng' Invarid Form."},
      {text::Format("%d/%ld/%i", {-5, 70000L, 3}), "-5/70000/3"},
      {text::Format("%u %x %X", {-1, 255, 255}), "4294967295 ff FF"},
      {text::Format("%c%c", {'O', 'K'}), "OK"},
      {text::Format("100%%", {}), "100%"},
      {text::Format("[%5d][%-5d][%05d]", {42, 42, -42}), "[   42][42   ][-0042]"},
      {text::Format("[%.3s][%4s]", {"abcdef", "ab"}), "[abc][  ab]"},
      {text::Format("%hd", {70000}), "4464"},
      {text::Format("%s and %s", {"one"}), "one and "},
      {text::Format("%d", {}), "0"},
      {text::Format("%q %", {1}), "%q %"},
      {text::Format("%s", {7}), "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
