#include "platform/text/text.h"

#include <gtest/gtest.h>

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
