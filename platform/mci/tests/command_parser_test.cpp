#include "platform/mci/command_parser.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/mci/errors.h"
#include "platform/mci/mci.h"

namespace platform::mci {
namespace {

// Names are stored in lower case because Parse lowers a name before looking it up; an entry with a
// capital would never match. One entry is the beginning of another up to a blank, which makes the
// unquoted form ambiguous on purpose.
const std::set<std::string> kOpen = {"/home/ann/temp001c.mid", "/home/ann/my songs/temp001c.mid",
                                     "/home/ann/my"};

// The callback is how the parser learns which names are open. It ignores ASCII case, so
// temp001C.mid in a command finds temp001c.mid in the set.
ParseResult Parse(std::string_view text) {
  return ParseCommand(text, [](std::string_view n) { return kOpen.count(AsciiLower(n)) > 0; });
}

// One row of the table below: the command and what the parser must make of it. The device is
// expected in the spelling of the command, without quotes, not in the lower case used for the
// lookup.
struct Case {
  const char* text;
  std::uint32_t error;
  Verb verb;
  const char* device;
};

TEST(CommandParser, ReadsEveryCommandOfTheComposer) {
  const Case cases[] = {
      {"Open /home/ann/temp001C.mid", kOk, Verb::kOpen, "/home/ann/temp001C.mid"},
      {"Close /home/ann/temp001C.mid", kOk, Verb::kClose, "/home/ann/temp001C.mid"},
      {"Play /home/ann/temp001C.mid", kOk, Verb::kPlay, "/home/ann/temp001C.mid"},
      {"Play /home/ann/temp001C.mid from 0", kOk, Verb::kPlay, "/home/ann/temp001C.mid"},
      {"Stop /home/ann/temp001C.mid", kOk, Verb::kStop, "/home/ann/temp001C.mid"},
      {"set /home/ann/temp001C.mid time format song pointer", kOk, Verb::kSet, "/home/ann/temp001C.mid"},
      {"set /home/ann/temp001C.mid tempo 120", kOk, Verb::kSet, "/home/ann/temp001C.mid"},
      {"status /home/ann/temp001C.mid mode", kOk, Verb::kStatus, "/home/ann/temp001C.mid"},
      {"status /home/ann/temp001C.mid position", kOk, Verb::kStatus, "/home/ann/temp001C.mid"},
      // Case, extra blanks and tabs do not matter.
      {"  STATUS\t/home/ann/temp001C.mid   MODE  ", kOk, Verb::kStatus, "/home/ann/temp001C.mid"},
      {"SeT /home/ann/temp001C.mid TIME Format SONG pointer", kOk, Verb::kSet, "/home/ann/temp001C.mid"},
      // Paths with blanks: unquoted (longest open name wins) and quoted.
      {"Open /home/ann/my songs/temp001C.mid", kOk, Verb::kOpen, "/home/ann/my songs/temp001C.mid"},
      {"status /home/ann/my songs/temp001C.mid mode", kOk, Verb::kStatus, "/home/ann/my songs/temp001C.mid"},
      {"status \"/home/ann/my songs/temp001C.mid\" position", kOk, Verb::kStatus, "/home/ann/my songs/temp001C.mid"},
      {"open \"/tmp/a b.mid\"", kOk, Verb::kOpen, "/tmp/a b.mid"},
      {"close all", kOk, Verb::kClose, "all"},
      {"cue /home/ann/temp001C.mid at 1040 from 16", kOk, Verb::kCue, "/home/ann/temp001C.mid"},
      {"Cue /home/ann/my songs/temp001C.mid FROM 16 AT 80", kOk, Verb::kCue, "/home/ann/my songs/temp001C.mid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParseResult r = Parse(c.text);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.command.verb, c.verb);
    EXPECT_EQ(r.command.device, c.device);
  }
}

TEST(CommandParser, ReadsTheKeywordsValues) {
  ParseResult r = Parse("play /home/ann/temp001c.mid from 17");
  ASSERT_EQ(r.error, kOk);
  EXPECT_EQ(r.command.from, 17u);
  r = Parse("set /home/ann/temp001c.mid tempo 280");
  EXPECT_EQ(r.command.tempo, 280u);
  EXPECT_FALSE(r.command.timeFormat);
  r = Parse("set /home/ann/temp001c.mid time format ms tempo 90");
  EXPECT_EQ(r.command.timeFormat, TimeFormat::kMilliseconds);
  EXPECT_EQ(r.command.tempo, 90u);
  EXPECT_EQ(Parse("set /home/ann/temp001c.mid time format song pointer").command.timeFormat,
            TimeFormat::kSongPointer);
  EXPECT_EQ(Parse("status /home/ann/temp001c.mid position").command.status, StatusItem::kPosition);
  EXPECT_EQ(Parse("status /home/ann/temp001c.mid time format").command.status, StatusItem::kTimeFormat);
  EXPECT_EQ(Parse("info /home/ann/temp001c.mid file").command.info, InfoItem::kFile);
  EXPECT_TRUE(Parse("stop ALL").command.all);
  r = Parse("cue /home/ann/temp001c.mid at 1040 from 16");
  EXPECT_EQ(r.command.at, 1040u);
  EXPECT_EQ(r.command.from, 16u);
}

TEST(CommandParser, GivesTheMciErrorOfEachFault) {
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"", kMissingCommandString},
      {"   \t ", kMissingCommandString},
      {"rewind /home/ann/temp001c.mid", kUnrecognizedCommand},
      {"playx /home/ann/temp001c.mid", kUnrecognizedCommand},
      {"play", kMissingDeviceName},
      {"play   ", kMissingDeviceName},
      {"play \"\"", kMissingDeviceName},
      {"status /tmp/other.mid mode", kInvalidDeviceName},
      {"status \"/home/ann/temp001c.mid mode", kNoClosingQuote},
      {"status \"/home/ann/temp001c.mid\"mode", kExtraCharacters},
      {"status /home/ann/temp001c.mid", kMissingParameter},
      {"status /home/ann/temp001c.mid volume", kUnrecognizedKeyword},
      {"status /home/ann/temp001c.mid mode position", kUnrecognizedKeyword},
      {"status all mode", kCannotUseAll},
      {"play /home/ann/temp001c.mid from", kMissingParameter},
      {"play /home/ann/temp001c.mid from x1", kBadInteger},
      {"play /home/ann/temp001c.mid from -1", kBadInteger},
      {"play /home/ann/temp001c.mid from 99999999999", kOutOfRange},
      {"play /home/ann/temp001c.mid from 1 from 2", kDuplicateFlags},
      {"play /home/ann/temp001c.mid to 5", kUnrecognizedKeyword},
      {"set /home/ann/temp001c.mid", kMissingParameter},
      {"set /home/ann/temp001c.mid tempo", kMissingParameter},
      {"set /home/ann/temp001c.mid tempo fast", kBadInteger},
      {"set /home/ann/temp001c.mid time format frames", kBadTimeFormat},
      {"set /home/ann/temp001c.mid time format song", kBadTimeFormat},
      {"set /home/ann/temp001c.mid time format", kMissingParameter},
      {"set /home/ann/temp001c.mid time", kUnrecognizedKeyword},
      {"set /home/ann/temp001c.mid volume 3", kUnrecognizedKeyword},
      {"close /home/ann/temp001c.mid now", kUnrecognizedKeyword},
      {"open \"/tmp/a.mid\" type sequencer", kUnrecognizedKeyword},
      {"cue /home/ann/temp001c.mid at 80", kMissingParameter},
      {"cue /home/ann/temp001c.mid from 16", kMissingParameter},
      {"cue /home/ann/temp001c.mid at 80 from 16 at 96", kDuplicateFlags},
      {"cue /home/ann/temp001c.mid at 80 to 16", kUnrecognizedKeyword},
      {"cue all at 80 from 16", kCannotUseAll},
  };
  for (const auto& [text, error] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Parse(text).error, error);
  }
}

TEST(CommandParser, TakesTheLongestOpenNameBeforeTheKeywords) {
  // "/home/ann/my" is open too; the longer name that fits is the device.
  ParseResult r = Parse("status /home/ann/my songs/temp001c.mid mode");
  // If the shorter name won, "songs/temp001c.mid" would be left over and read as a keyword.
  EXPECT_EQ(r.command.device, "/home/ann/my songs/temp001c.mid");
  r = Parse("status /home/ann/my mode");
  EXPECT_EQ(r.error, kOk);
  EXPECT_EQ(r.command.device, "/home/ann/my");
  // A name must end at a blank: a longer word is not that device.
  EXPECT_EQ(Parse("status /home/ann/mysongs mode").error, kInvalidDeviceName);
}

TEST(ErrorTexts, GiveATextForEachKnownNumberAndNoneForOthers) {
  for (std::uint32_t code : {263u, 261u, 275u, 259u, 265u, 282u, 296u, 343u}) {
    char buf[256];
    // The filler makes sure that the text and its terminating zero come from the call and not from
    // what the stack held before.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(mciGetErrorString(code, buf, sizeof buf), 1) << code;
    EXPECT_GT(std::strlen(buf), 10u) << code;
    EXPECT_EQ(std::string(buf), std::string(ErrorText(code)));
  }
  // Several of these sit right beside a known number (258 by 259, 283 by 282, 344 by 343), so a
  // lookup that takes the nearest entry would fail here.
  for (std::uint32_t code : {258u, 283u, 344u, 1000u, 0xFFFFFFFFu}) {
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(mciGetErrorString(code, buf, sizeof buf), 0) << code;
    // An unknown number must still leave an empty string, so a caller that ignores the return
    // value does not show old buffer contents.
    EXPECT_EQ(buf[0], '\0') << code;
  }
}

TEST(ErrorTexts, CutATextToTheBuffer) {
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(mciGetErrorString(263, buf, sizeof buf), 1);
  // Eight bytes hold seven characters and the terminating zero.
  EXPECT_EQ(std::string(buf), std::string(ErrorText(263).substr(0, 7)));
  // The return value tells whether the number is known, not whether text was written, so a null
  // buffer of size 0 still gives 1.
  EXPECT_EQ(mciGetErrorString(263, nullptr, 0), 1);
}

TEST(ErrorTexts, AreInTheSystemsLanguageAndCutBetweenCharacters) {
  for (std::uint32_t code = 0; code < 400; ++code) {
    if (ErrorText(code).empty()) continue;
    EXPECT_FALSE(ErrorText(code, TextLanguage::kJapanese).empty()) << code;
    EXPECT_NE(ErrorText(code, TextLanguage::kJapanese), ErrorText(code)) << code;
  }
  // WIN.INI of a Japanese system: the texts come in Japanese.
  const std::filesystem::path windows =
      std::filesystem::temp_directory_path() / ("quavlet-mci-texts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(windows);
  std::ofstream(windows / "WIN.INI") << "[intl]\niCountry=81\n";
  const char* before = std::getenv("QUAVLET_WINDIR");
  const std::string saved = before ? before : "";
  ::setenv("QUAVLET_WINDIR", windows.c_str(), 1);
  char buf[256];
  EXPECT_EQ(mciGetErrorString(kFormat2File, buf, sizeof buf), 1);
  EXPECT_EQ(std::string(buf), std::string(ErrorText(kFormat2File, TextLanguage::kJapanese)));
  // Ten bytes hold three characters of three bytes and the NUL.
  char cut[10];
  EXPECT_EQ(mciGetErrorString(kFormat2File, cut, sizeof cut), 1);
  EXPECT_EQ(std::string(cut), std::string(ErrorText(kFormat2File, TextLanguage::kJapanese).substr(0, 9)));
  char shorter[9];
  EXPECT_EQ(mciGetErrorString(kFormat2File, shorter, sizeof shorter), 1);
  EXPECT_EQ(std::string(shorter), std::string(ErrorText(kFormat2File, TextLanguage::kJapanese).substr(0, 6)));
  if (before) ::setenv("QUAVLET_WINDIR", saved.c_str(), 1);
  else ::unsetenv("QUAVLET_WINDIR");
  std::filesystem::remove_all(windows);
  EXPECT_EQ(mciGetErrorString(kFormat2File, buf, sizeof buf), 1);
  EXPECT_EQ(std::string(buf), std::string(ErrorText(kFormat2File)));
}

}  // namespace
}  // namespace platform::mci
