#include "platform/mci/smf_normalise.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/mci/errors.h"
#include "smf_writer.h"

namespace platform::mci {
namespace {

using namespace std::string_literals;

// Tempo 120, a program, then a note every beat for two bars.
smfw::Track Melody() {
  smfw::Track t;
  t.Tempo(0, 120).Program(0, 0, 0);
  for (int beat = 0; beat < 8; ++beat) t.Note(beat * 480, 240, 0, 60 + beat);
  return t;
}

std::string Header(int format, int tracks, int division, int length = 6) {
  std::string h = "MThd" + smfw::Track::Be32(static_cast<std::uint32_t>(length));
  h += std::string{char(format >> 8), char(format), char(tracks >> 8), char(tracks), char(division >> 8),
                   char(division)};
  return h + std::string(static_cast<std::size_t>(length - 6), '\0');
}

std::string Chunk(const std::string& id, const std::string& body) {
  return id + smfw::Track::Be32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string Normalised(const std::string& bytes) {
  NormalisedSmf n = NormaliseSmf(bytes);
  EXPECT_EQ(n.error, 0u);
  return n.bytes;
}

// Files the standard allows, each beside the plain file that plays the same.
TEST(SmfNormaliseTest, FilesTheStandardAllowsComeOutAsThePlainFileThatPlaysTheSame) {
  const std::string plain = smfw::File({Melody().Chunk(3840)}, 480);
  const std::string melody = Melody().Chunk(3840);
  smfw::Track withSysex = Melody();
  withSysex.Raw(0, "\xF0\x05\x7E\x7F\x09\x01\xF7"s);
  smfw::Track escapedSysex = Melody();
  escapedSysex.Raw(0, "\xF7\x06\xF0\x7E\x7F\x09\x01\xF7"s);
  // An escape that holds a channel message; one that holds a clock byte
  // and the rest of a system exclusive message sent in parts.
  smfw::Track withNote = Melody();
  withNote.Raw(4000, "\x90\x40\x50"s).Raw(4100, "\x80\x40\x00"s);
  smfw::Track escapedNote = Melody();
  escapedNote.Raw(4000, "\xF7\x03\x90\x40\x50"s).Raw(4100, "\x80\x40\x00"s);
  smfw::Track escapedClock = Melody();
  escapedClock.Raw(100, "\xF7\x01\xF8"s).Raw(700, "\xF7\x03\x01\x02\xF7"s);
  // A system exclusive message in three parts, a note in between.
  smfw::Track inParts = Melody();
  inParts.Raw(100, "\xF0\x03\x43\x12\x00"s).Raw(110, "\xF7\x02\x43\x12"s).Raw(120, "\xF7\x02\x07\xF7"s);
  inParts.Raw(130, "\x90\x40\x50"s);
  smfw::Track whole = Melody();
  whole.Raw(100, "\xF0\x07\x43\x12\x00\x43\x12\x07\xF7"s).Raw(130, "\x90\x40\x50"s);
  // A tempo of two bytes: the player refuses the whole file for it.
  smfw::Track badTempo = Melody();
  badTempo.Raw(960, "\xFF\x51\x02\x07\xA1"s);

  const struct {
    const char* what;
    std::string file, same;
  } cases[] = {
      {"a header chunk of 8 bytes", Header(0, 1, 480, 8) + melody, plain},
      {"a header chunk of 300 bytes", Header(0, 1, 480, 300) + melody, plain},
      {"an unknown chunk before the track", Header(0, 1, 480) + Chunk("XFIH", "hello") + melody, plain},
      {"unknown chunks around the track, one empty", Header(0, 1, 480) + Chunk("XFIH", "") + melody +
                                                            Chunk("XFKM", std::string(40, '\x90')),
       plain},
      {"a system exclusive message in an escape", smfw::File({escapedSysex.Chunk(3840)}, 480),
       smfw::File({withSysex.Chunk(3840)}, 480)},
      {"a note in an escape", smfw::File({escapedNote.Chunk(4200)}, 480), smfw::File({withNote.Chunk(4200)}, 480)},
      {"a clock and a continuation in escapes", smfw::File({escapedClock.Chunk(3840)}, 480), plain},
      {"a system exclusive message in parts", smfw::File({inParts.Chunk(3840)}, 480),
       smfw::File({whole.Chunk(3840)}, 480)},
      {"a tempo of the wrong length", smfw::File({badTempo.Chunk(3840)}, 480), plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NormalisedSmf n = NormaliseSmf(c.file);
    ASSERT_EQ(n.error, 0u);
    EXPECT_EQ(n.bytes, Normalised(c.same));
    EXPECT_NE(n.bytes, c.file);
    // What comes out is a file the scan takes at its full length.
    std::optional<SmfInfo> info = ScanSmf(n.bytes);
    ASSERT_TRUE(info.has_value());
    EXPECT_GE(info->lengthTicks, 3840u);
  }
}

TEST(SmfNormaliseTest, APlainFileComesOutAsItWent) {
  const std::string plain = smfw::File({Melody().Chunk(3840), Melody().Chunk(1920)}, 96);
  EXPECT_EQ(Normalised(plain), plain);
}

TEST(SmfNormaliseTest, RunningStatusAndAMissingEndOfTrackAreWrittenOut) {
  // Two notes in running status, and the chunk ends without an end of track.
  const std::string running = "\x00\x90\x3C\x64\x83\x60\x3C\x00\x00\x3E\x64\x83\x60\x3E\x00"s;
  const std::string spelled = "\x00\x90\x3C\x64\x83\x60\x90\x3C\x00\x00\x90\x3E\x64\x83\x60\x90\x3E\x00\x00\xFF\x2F\x00"s;
  EXPECT_EQ(Normalised(Header(0, 1, 480) + Chunk("MTrk", running)), Header(0, 1, 480) + Chunk("MTrk", spelled));
}

TEST(SmfNormaliseTest, TheTimeOfEventsLeftOutGoesToTheNextEvent) {
  // A clock escape at 100 ticks, the note 380 ticks after it: the note
  // stays at 480.
  const std::string track = "\x64\xF7\x01\xF8\x82\x7C\x90\x3C\x64\x00\xFF\x2F\x00"s;
  const std::string plain = "\x83\x60\x90\x3C\x64\x00\xFF\x2F\x00"s;
  EXPECT_EQ(Normalised(Header(0, 1, 480) + Chunk("MTrk", track)), Header(0, 1, 480) + Chunk("MTrk", plain));
}

TEST(SmfNormaliseTest, OnlyTheTracksTheHeaderCountsAreTaken) {
  const std::string one = Melody().Chunk(3840);
  const std::string file = Header(1, 2, 480) + one + Chunk("XFIH", "x") + one + one;
  EXPECT_EQ(Normalised(file), smfw::File({one, one}, 480, 1));
  // A header counting more tracks than there are: the ones there.
  EXPECT_EQ(Normalised(Header(1, 5, 480) + one), smfw::File({one}, 480, 1));
}

TEST(SmfNormaliseTest, FilesItCannotPlayAreRefusedEachWithItsOwnError) {
  const std::string melody = Melody().Chunk(3840);
  const struct {
    const char* what;
    std::string file;
    std::uint32_t error;
  } cases[] = {
      {"format 2", Header(2, 1, 480) + melody, kFormat2File},
      {"format 2 with SMPTE division", Header(2, 1, 0xE250) + melody, kFormat2File},
      {"25 frames of 40 ticks", Header(0, 1, 0xE728) + melody, kSmpteDivision},
      {"30 frames of 80 ticks", Header(1, 1, 0xE250) + melody, kSmpteDivision},
      {"format 3", Header(3, 1, 480) + melody, kInvalidFile},
      {"division 0", Header(0, 1, 0) + melody, kInvalidFile},
      {"no tracks counted", Header(0, 0, 480) + melody, kInvalidFile},
      {"no track chunk", Header(0, 1, 480) + Chunk("XFIH", "hello"), kInvalidFile},
      {"a header shorter than 6", Header(0, 1, 480).replace(7, 1, "\x05"), kInvalidFile},
      {"a header longer than the file", Header(0, 1, 480).replace(4, 4, smfw::Track::Be32(100)), kInvalidFile},
      {"a track longer than the file", Header(0, 1, 480) + melody.substr(0, melody.size() - 1), kInvalidFile},
      {"a chunk longer than the file", Header(0, 1, 480) + "XFIH" + smfw::Track::Be32(1000) + melody, kInvalidFile},
      {"no header", melody, kInvalidFile},
      {"a data byte before any status", Header(0, 1, 480) + Chunk("MTrk", "\x00\x3C\x64"s), kInvalidFile},
      {"a song position byte", Header(0, 1, 480) + Chunk("MTrk", "\x00\xF2\x00\x00"s), kInvalidFile},
      {"a delta time of five bytes", Header(0, 1, 480) + Chunk("MTrk", "\x81\x81\x81\x81\x01\x90\x3C\x64"s),
       kInvalidFile},
      {"an escape longer than its track", Header(0, 1, 480) + Chunk("MTrk", "\x00\xF7\x05\xF8"s), kInvalidFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NormalisedSmf n = NormaliseSmf(c.file);
    EXPECT_EQ(n.error, c.error);
    EXPECT_TRUE(n.bytes.empty());
    EXPECT_EQ(PrepareSmf(c.file).error, c.error);
  }
}

TEST(SmfNormaliseTest, EachRefusalHasATextOfItsOwnInBothLanguages) {
  for (std::uint32_t code : {kSmpteDivision, kFormat2File}) {
    SCOPED_TRACE(code);
    for (TextLanguage language : {TextLanguage::kEnglish, TextLanguage::kJapanese}) {
      std::string_view text = ErrorText(code, language);
      EXPECT_FALSE(text.empty());
      EXPECT_NE(text, ErrorText(kInvalidFile, language));
      // The composer's reporter reads at most 254 bytes of an MCI text.
      EXPECT_LT(text.size(), 255u);
    }
    EXPECT_NE(ErrorText(code, TextLanguage::kEnglish), ErrorText(code, TextLanguage::kJapanese));
  }
  EXPECT_NE(ErrorText(kSmpteDivision), ErrorText(kFormat2File));
  EXPECT_NE(ErrorText(kSmpteDivision).find("SMPTE"), std::string_view::npos);
  EXPECT_NE(ErrorText(kFormat2File).find("format 2"), std::string_view::npos);
  EXPECT_NE(ErrorText(kFormat2File, TextLanguage::kJapanese).find("フォーマット2"), std::string_view::npos);
}

}  // namespace
}  // namespace platform::mci
