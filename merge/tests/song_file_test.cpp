// The song file reader: tokens, numbers, settings and phrase entries.
#include "merge/core/song_file.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace songweld {
namespace {

struct Parsed {
  int code;
  SongHeader header;
};

Parsed Parse(std::string_view text) {
  FileRecord song;
  EXPECT_TRUE(song.data.Allocate(static_cast<std::int64_t>(text.size())));
  if (!text.empty()) std::memcpy(song.data.bytes(), text.data(), text.size());
  song.size = static_cast<std::int32_t>(text.size());
  Parsed p;
  p.code = ParseSongFile(song, p.header);
  return p;
}

TEST(ReadNumber, EveryByteCountsAsADigit) {
  struct Case {
    const char* text;
    std::int32_t value;
    std::int32_t end;
  } cases[] = {
      {"12", 12, 2},
      {"  7 8", 7, 3},
      {"-1", -29, 2},          // '-' counts as -3
      {"1a", 59, 2},           // 'a' counts as 49
      {"", 0, 0},
      {"\t\r\n", 0, 3},
      {"99999999999", 1215752191, 11},  // wraps as 32-bit arithmetic
  };
  for (const Case& c : cases) {
    std::int32_t position = 0;
    EXPECT_EQ(ReadNumber(c.text, position), c.value) << c.text;
    EXPECT_EQ(position, c.end) << c.text;
  }
  EXPECT_EQ(TextToNumber("4 5"), 4 * 100 + (32 - 48) * 10 + 5);
}

TEST(ReadToken, QuotedAndPlainTokens) {
  struct Case {
    std::string text;
    std::string token;
    std::int32_t end;
  } cases[] = {
      {"  abc def", "abc", 5},
      {"\"a b\" c", "a b", 4},          // left on the closing quote
      {"\"\"", "", 1},
      {"\"never closed", "never closed", 13},
      {"x\xFDy", "x", 1},                // 0xFD to 0xFF separate
      {"\x82\xA0\x82\xA2 z", "\x82\xA0\x82\xA2", 4},  // Shift-JIS passes through
      {"", "", 0},
  };
  for (const Case& c : cases) {
    std::int32_t position = 0;
    std::string token;
    ReadToken(c.text, position, token, 63);
    EXPECT_EQ(token, c.token) << c.text;
    EXPECT_EQ(position, c.end) << c.text;
  }
}

TEST(ReadToken, LongTokensAreCutToTheirFieldButReadWhole) {
  std::string text = std::string(100, 'n') + " next";
  std::int32_t position = 0;
  std::string token;
  ReadToken(text, position, token, 63);
  EXPECT_EQ(token, std::string(63, 'n'));
  EXPECT_EQ(position, 100);
  // UTF-8 is cut before a character, not inside it.
  std::string kana;
  for (int i = 0; i < 30; ++i) kana += "\xE3\x81\x82";
  position = 0;
  ReadToken("ab" + kana, position, token, 63);
  EXPECT_EQ(token, "ab" + kana.substr(0, 60));
}

TEST(ParseSongFile, Settings) {
  struct Case {
    const char* text;
    const char* title;
    int tempo;
    int tpqn;
  } cases[] = {
      {"", "", 120, 480},
      {"no settings here", "", 120, 480},
      {"@tempo 90", "", 90, 480},
      {"@ tempo 90", "", 90, 480},
      {"@Tempo 90", "", 120, 480},              // keywords are case-sensitive
      {"@tempo 70000", "", 4464, 480},          // low 16 bits
      {"@tpqn 96\n@tempo 0", "", 0, 96},
      {"@title Hello World", "Hello", 120, 480},  // unquoted: first word only
      {"@title \"Hello World\"", "Hello World", 120, 480},
      {"@title \"\"", "", 120, 480},
      {"@title a\n#1 0 x.mid\n@title b", "b", 120, 480},  // last wins, wherever
      {"@colour red @tempo 100", "", 100, 480},  // unknown keyword skipped
      {"@tempoooooooooooooooo 90", "", 120, 480},  // keyword cut to 15: no match
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.text);
    EXPECT_EQ(p.code, 0) << c.text;
    EXPECT_EQ(p.header.title, c.title) << c.text;
    EXPECT_EQ(p.header.tempo, c.tempo) << c.text;
    EXPECT_EQ(p.header.tpqn, c.tpqn) << c.text;
  }
  EXPECT_EQ(Parse("@title " + std::string(100, 't')).header.title, std::string(63, 't'));
}

TEST(ParseSongFile, PhraseEntries) {
  struct Case {
    std::string text;
    std::int16_t channel;
    std::int32_t startTime;
    std::string path;
  } cases[] = {
      {"#2 16 a.mid\n", 2, 1920, "a.mid"},
      {"#   2    16   a.mid", 2, 1920, "a.mid"},
      {"#9 0 /home/q/phrase/dr01.mid", 9, 0, "/home/q/phrase/dr01.mid"},
      {"#-1 0 a.mid", -29, 0, "a.mid"},
      {"#65545 0 a.mid", 9, 0, "a.mid"},  // low 16 bits
      {"#1 0 \"my phrase.mid\"", 1, 0, "my phrase.mid"},
      {"@path C:\\PHRASE\\\n#1 0 dr01.mid", 1, 0, "C:\\PHRASE\\dr01.mid"},
      {"@path /p\n#1 0 a.mid", 1, 0, "/pa.mid"},  // no separator is added
      {"#1 0 a.mid\n@path /late/", 1, 0, "/late/a.mid"},
      {"@title \"x\"#3 1 a.mid", 3, 120, "a.mid"},  // an entry right after a quote
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.text);
    ASSERT_EQ(p.code, 0) << c.text;
    ASSERT_EQ(p.header.phraseCount, 1) << c.text;
    ASSERT_EQ(p.header.phraseTable.size(), 1u) << c.text;
    EXPECT_EQ(p.header.phraseTable[0].channel, c.channel) << c.text;
    EXPECT_EQ(p.header.phraseTable[0].startTime, c.startTime) << c.text;
    EXPECT_EQ(p.header.phraseTable[0].path, c.path) << c.text;
  }
}

TEST(ParseSongFile, EntriesKeepTheirOrderAndFreeTextIsIgnored) {
  Parsed p = Parse("My song\r\n@tempo 100\r\n\r\n#0 0 kt_reset.mid\r\nsome notes\r\n#9 64 dr.mid\r\n#11 128 bs.mid\r\n");
  ASSERT_EQ(p.header.phraseCount, 3);
  EXPECT_EQ(p.header.phraseTable[0].path, "kt_reset.mid");
  EXPECT_EQ(p.header.phraseTable[1].path, "dr.mid");
  EXPECT_EQ(p.header.phraseTable[1].startTime, 64 * 120);
  EXPECT_EQ(p.header.phraseTable[2].channel, 11);
  EXPECT_EQ(p.header.tempo, 100);
}

TEST(ParseSongFile, NumberSignsInsideSettingValuesAreNotCounted) {
  // Pass one skips setting values; pass two takes number signs from the
  // start. An entry that is counted but never found reads as empty.
  Parsed p = Parse("@title #x\n#1 0 a.mid");
  ASSERT_EQ(p.header.phraseCount, 1);
  // The '#' of the title was taken: "x" is the channel, "#1" the step.
  EXPECT_EQ(p.header.phraseTable[0].channel, 'x' - 48);
  EXPECT_EQ(p.header.phraseTable[0].path, "0");
}

TEST(ParseSongFile, QuotedStretchesArePlainTextInBothPasses) {
  struct Case {
    std::string text;
    std::string title;
    int tempo;
    std::vector<std::string> paths;
  } cases[] = {
      {"#1 0 \"a#b.mid\"", "", 120, {"a#b.mid"}},
      // An at sign in a name took the entry after it along as a setting.
      {"#1 0 \"a@b.mid\"\n#2 0 c.mid", "", 120, {"a@b.mid", "c.mid"}},
      {"@ title \"Live @ Joe's #2\"\n#2 0 a.mid", "Live @ Joe's #2", 120, {"a.mid"}},
      {"@title \"x #1 @tempo 50\"\n@tempo 90\n#2 0 a.mid", "x #1 @tempo 50", 90, {"a.mid"}},
      {"#2 64 \"/home/me/My Music/#1 @ b/gt funky.mid\"\r\n#9 0 \"/d/dr.mid\"", "", 120,
       {"/home/me/My Music/#1 @ b/gt funky.mid", "/d/dr.mid"}},
      // A quote in free text opens a stretch too.
      {"say \"hi #1 0 a.mid\"\n#3 0 b.mid", "", 120, {"b.mid"}},
      // Never closed: the stretch runs to the end of the data.
      {"#1 0 \"a.mid\n#2 0 b.mid\n@tempo 60", "", 120, {"a.mid\n#2 0 b.mid\n@tempo 60"}},
      {"@title \"open #1 0 a.mid", "open #1 0 a.mid", 120, {}},
      // A quote inside an unquoted token opens a stretch in both passes
      // alike, so the entry counted is the entry read.
      {"@title a\"b c\"#1 0 x.mid", "a\"b", 120, {"x.mid"}},
      {"#1 0 a\"b.mid #2 0 \"c.mid\n#3 0 d.mid", "", 120, {"a\"b.mid", "d.mid"}},
      // Quoted Japanese passes through.
      {"@title \"\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91 #1\"\n#1 0 \"\xE6\xAD\x8C/a.mid\"", "\xE5\xA4\x95\xE7\x84\xBC\xE3\x81\x91 #1",
       120, {"\xE6\xAD\x8C/a.mid"}},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.text);
    ASSERT_EQ(p.code, 0) << c.text;
    EXPECT_EQ(p.header.title, c.title) << c.text;
    EXPECT_EQ(p.header.tempo, c.tempo) << c.text;
    ASSERT_EQ(p.header.phraseCount, static_cast<std::int32_t>(c.paths.size())) << c.text;
    for (std::size_t k = 0; k < c.paths.size(); ++k)
      EXPECT_EQ(p.header.phraseTable[k].path, c.paths[k]) << c.text << " entry " << k;
  }
}

TEST(ParseSongFile, LargeFilesAreReadToTheEnd) {
  std::string text(200000, 'x');
  text += "\n@tempo 77\n#1 2 a.mid\n";
  Parsed p = Parse(text);
  EXPECT_EQ(p.header.tempo, 77);
  ASSERT_EQ(p.header.phraseCount, 1);
  EXPECT_EQ(p.header.phraseTable[0].startTime, 240);
}

TEST(ParseSongFile, ResolutionOutsideOneTo480IsInvalid) {
  for (const char* text : {"@tpqn 0", "@tpqn -5", "@tpqn 481", "@tpqn 65536"}) {
    EXPECT_EQ(Parse(text).code, kInvalidSongFile) << text;
  }
  for (const char* text : {"@tpqn 1", "@tpqn 480", "@tpqn 65632"}) {  // 65632 is 96 in 16 bits
    EXPECT_EQ(Parse(text).code, 0) << text;
  }
}

TEST(ParseSongFile, TheEntriesAreCountedInSixteenSignedBits) {
  std::string entries;
  for (int i = 0; i < kMaxPhraseCount; ++i) entries += "#1 0 a.mid\n";
  Parsed most = Parse(entries);
  EXPECT_EQ(most.code, kOk);
  EXPECT_EQ(most.header.phraseCount, 32767);
  EXPECT_EQ(most.header.phraseTable.size(), 32767u);
  Parsed more = Parse(entries + "#");
  EXPECT_EQ(more.code, kMemoryShort);
  EXPECT_TRUE(more.header.phraseTable.empty());
}

}  // namespace
}  // namespace songweld
