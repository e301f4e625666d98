// The generator's readers and its pitch arithmetic, and that it rebuilds
// the shipped database byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/fs.h"
#include "platform/testing/shell.h"
#include "tools/phrasegen/description.h"
#include "tools/phrasegen/harmony.h"
#include "tools/phrasegen/render.h"
#include "tools/phrasegen/song.h"
#include "tools/phrasegen/text.h"

namespace phrasegen {
namespace {
namespace fs = platform::fs;
using platform::testing::ShellQuote;

// Parsed on the first call and then shared, so a ParseError would surface inside the test that
// asks for it and not before the tests start. Bars count from 0: bar 0 is A, bar 1 F, bar 2 C, bar
// 3 G. The chord names carry no quality; the cases below get A minor and a minor seventh on G
// because the key decides it.
const Harmony& Progression() {
  static const Harmony harmony = Harmony::Parse("key C major\nchords A F C G\n", "test");
  return harmony;
}

// One call of StepPitches and its answer. `bar` counts from 0, though the failure text prints it
// from 1, and `reg` is the MIDI note the pitches are placed around.
struct PitchCase {
  char step;
  int bar;
  int reg;
  std::vector<int> pitches;
};

TEST(StepPitches, NameChordTonesOfEachBar) {
  // At register 40 the roots A1 (33) and A2 (45) lie 7 and 5 away, so 45 wins. From it '3' is
  // 45+3=48, '8' is 45+12=57, '0' is 45-5=40 and 'L' is 45-12=33. The letters that give several
  // notes differ in layout: 'c' stacks chord tones upward from the register itself, while 'r'
  // starts at the root nearest to it, so F near 57 begins at 53.
  const PitchCase cases[] = {
      {'1', 0, 40, {45}},            // A minor: root A2 nearest E2
      {'3', 0, 40, {48}},            // its third C3
      {'5', 0, 40, {52}},            // its fifth E3
      {'8', 0, 40, {57}},
      {'0', 0, 40, {40}},            // the fifth below
      {'L', 0, 40, {33}},
      {'1', 1, 40, {41}},            // F
      {'7', 1, 40, {52}},            // its major seventh E
      {'1', 3, 40, {43}},            // G
      {'7', 3, 40, {53}},            // its minor seventh F
      {'T', 2, 40, {52}},            // C2 root (36 is nearer to 40 than 48), third up an octave
      {'c', 0, 60, {60, 64, 69}},    // A minor voiced upward from C4
      {'s', 3, 55, {55, 59, 62, 65}},
      {'p', 2, 45, {48, 55, 60}},
      {'r', 1, 57, {53, 57, 60}},
      {'o', 2, 57, {60, 72}},
  };
  for (const PitchCase& c : cases) {
    // Vectors compare element by element, so the order of the notes in a chord counts as well as
    // their pitches.
    EXPECT_EQ(StepPitches(c.step, c.bar, c.reg, Progression()), c.pitches)
        << "'" << c.step << "' in bar " << c.bar + 1 << " at " << c.reg;
  }
}

TEST(Harmony, RejectsChordsOutsideTheKey) {
  // B flat is not a note of C major. The next two inputs lack the key line and the fourth chord,
  // and the last one passes because A minor has the same notes as C major.
  EXPECT_THROW(Harmony::Parse("key C major\nchords A F C Bb\n", "h"), ParseError);
  EXPECT_THROW(Harmony::Parse("chords A F C G\n", "h"), ParseError);
  EXPECT_THROW(Harmony::Parse("key C major\nchords A F C\n", "h"), ParseError);
  EXPECT_NO_THROW(Harmony::Parse("key A minor\nchords A F C G\n", "h"));
}

TEST(Harmony, AChordOfItsOwnQualityBringsItsTonesIntoItsBar) {
  // D minor with the major V: A major brings C sharp into bar 4 only.
  const Harmony minor = Harmony::Parse("key D minor\nchords Dm Bb Gm Amaj\n", "h");
  const PitchCase cases[] = {
      {'3', 3, 57, {61}},            // C#4, the third of A major
      {'c', 3, 60, {61, 64, 69}},
      {'7', 3, 57, {67}},            // its seventh G: a dominant seventh
      {'2', 3, 57, {58}},            // the passing step above A is B flat
      {'1', 0, 50, {50}},
      {'3', 0, 50, {53}},            // D minor keeps F
      {'6', 0, 50, {58}},            // and B flat
      {'7', 0, 50, {60}},            // and C natural
      {'r', 1, 46, {46, 50, 53}},    // B flat major
      {'3', 2, 43, {46}},            // G minor's third B flat
  };
  for (const PitchCase& c : cases) {
    EXPECT_EQ(StepPitches(c.step, c.bar, c.reg, minor), c.pitches)
        << "'" << c.step << "' in bar " << c.bar + 1 << " at " << c.reg;
  }
  EXPECT_TRUE(minor.InBarScale(3, 1));
  EXPECT_FALSE(minor.InBarScale(3, 0));
  EXPECT_TRUE(minor.InBarScale(0, 0));
  EXPECT_FALSE(minor.InBarScale(0, 1));
  // Naming the key's own quality changes nothing.
  const Harmony plain = Harmony::Parse("key D minor\nchords D Bb G A\n", "h");
  const Harmony named = Harmony::Parse("key D minor\nchords Dm Bbmaj Gm Am\n", "h");
  for (int bar = 0; bar < 4; ++bar) {
    for (char step : std::string("1234567890LTFcsrpo")) {
      EXPECT_EQ(StepPitches(step, bar, 52, plain), StepPitches(step, bar, 52, named)) << step << bar;
    }
  }
  // F diminished in C major lowers the tonic to B: the degrees stay in
  // order across the octave.
  const Harmony dim = Harmony::Parse("key C major\nchords Fdim C G C\n", "h");
  EXPECT_EQ(StepPitches('5', 0, 53, dim), std::vector<int>({59}));
  EXPECT_EQ(StepPitches('r', 0, 53, dim), std::vector<int>({53, 56, 59}));
  EXPECT_EQ(StepPitches('8', 0, 53, dim), std::vector<int>({65}));
  EXPECT_EQ(StepPitches('1', 1, 48, dim), std::vector<int>({48}));  // bar 2 keeps C
  EXPECT_THROW(Harmony::Parse("key D minor\nchords Dm Bb Gm Ax\n", "h"), ParseError);
  EXPECT_THROW(Harmony::Parse("key D minor\nchords Dm Bb Gm A7\n", "h"), ParseError);
}

// Runs `read` and expects a ParseError whose text holds `message`.
template <typename Read>
void ExpectParseError(Read read, const std::string& message, const std::string& input) {
  // Only ParseError is caught here. Another exception type leaves the helper and fails the test,
  // so a reader cannot pass by throwing the wrong kind.
  try {
    read();
    // Without this failure, a reader that accepts the faulty input would return normally and the
    // test would pass unnoticed.
    ADD_FAILURE() << "accepted: " << input;
  } catch (const ParseError& e) {
    EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
        << e.what() << " / wanted: " << message;
  }
}

TEST(ParsePhrases, ReportsFaultsWithTheirLine) {
  // `text` is a whole description and `message` only a fragment of the expected error, so the
  // wording around it may change freely.
  struct Case {
    std::string text;
    std::string message;
  };
  // Each text must reach the check it is meant for, so keep the rest of it valid when you edit
  // one. A bar holds 16 steps by default, so "1-------" is reported as 8 instead of 16. Three bars
  // are refused, while one, two or four can be repeated to fill a four-bar phrase.
  const Case cases[] = {
      {"phrase gtverylong\n", "3 to 8 characters"},
      {"phrase xxrock\n", "no category prefix"},
      {"phrase GtRock\n", "may hold only"},
      {"phrase drx\n kit 0\n cowbel : x...x...x...x...\nend\n", "neither a drum"},
      {"phrase gtx\n program 25\n voice : 1---------------|----------------\nend\n",
       "held over a bar line"},
      {"phrase gtx\n program 25\n voice : 1-------\nend\n", "8 steps instead of 16"},
      {"phrase gtx\n program 25\n voice : 1.......1.......|1.......1.......|c---------------\nend\n",
       "one, two or four bars"},
      {"phrase gtx\n program 0\n voice : c---------------\nend\n", "sorts into Keys"},
      {"phrase gtx\n program 25\n channel 9\n voice : c---------------\nend\n", "sorts into Drums"},
      {"phrase gtx\n program 25\n kick : x...............\nend\n", "only drum phrases"},
      {"phrase drx\n kit 0\n voice : 1...............\nend\n", "names its drums"},
      {"phrase gtx\n program 25\n voice : c---------------\n", "has no 'end'"},
      {"phrase gtx\n program 25\n loudness 3\n voice : c---------------\nend\n", "unknown setting"},
      {"phrase gtx\n program 25\n voice : c---------------\n grid 12\nend\n", "before the voices"},
      {"phrase gtx\n program 25\n grid 12\n swing 20\n voice : c-----------\nend\n", "swing needs"},
      {"phrase gtx\n voice : c---------------\nend\n", "no program"},
      {"phrase gtx\n program 25\nend\n", "no voices"},
      {"phrase gtx\n program 128\n voice : c---------------\nend\n", "from 0 to 127"},
      {"phrase gtx\n program 25\n voice vel 200 : c---------------\nend\n", "from 1 to 127"},
      {"phrase gtx\n program 25\n voice : c--x------------\nend\n", "not a step"},
      {"phrase gtx\n program 2x\n voice : c---------------\nend\n", "must be a number"},
      {"phrase gtx \"unclosed\n", "not closed"},
  };
  for (const Case& c : cases) {
    // The helper looks for one fragment at a time, so the text is parsed twice: first for the
    // source name in front of the message, then for the fault itself.
    ExpectParseError([&] { ParsePhrases(c.text, "f.phr"); }, "f.phr:", c.text);
    ExpectParseError([&] { ParsePhrases(c.text, "f.phr"); }, c.message, c.text);
  }
}

TEST(ParsePhrases, RepeatsShortPatternsOverFourBars) {
  // The spaces, the bar line and the trailing comment must all vanish. What remains is 2 bars of
  // 16 steps, and repeating these 32 steps once gives the 64 steps of four bars.
  const auto specs = ParsePhrases(
      "phrase bsx  # a comment\n program 33\n voice reg 40 : 1... .... 5... .... | 8... .... .... ....\nend\n",
      "f.phr");
  ASSERT_EQ(specs.size(), 1u);
  // The text has no channel line, so channel 1 is the reader's own choice for this bass phrase.
  EXPECT_EQ(specs[0].channel, 1);
  ASSERT_EQ(specs[0].voices.size(), 1u);
  EXPECT_EQ(specs[0].voices[0].steps,
            "1.......5.......8..............."
            "1.......5.......8...............");
}

TEST(RenderPhrase, SwingDelaysEverySecondStepAndNotesEndByTheFifthBar) {
  // Gate 100 lets a note sound for its full length, which makes the cut at the end of the phrase
  // visible. The single bar is repeated four times and starts notes on its steps 0, 1 and 15.
  auto specs = ParsePhrases(
      "phrase bsx\n program 33\n swing 50\n voice gate 100 : 11-- ---- ---- ---1\nend\n", "f");
  const std::string smf = RenderPhrase(specs[0], Progression());
  // Note-ons of bar 1: step 0 at 1920, step 1 delayed by half a step.
  std::vector<std::uint32_t> ons, offs;
  std::uint32_t tick = 0;
  // The first event follows the 14 bytes of the header chunk and the 8 bytes of the track chunk's
  // tag and length. The loop then runs to the end of the file, which holds only if there is a
  // single track.
  std::size_t pos = 22;
  while (pos < smf.size()) {
    std::uint32_t delta = 0;
    unsigned char c;
    // Delta times carry seven bits per byte, high bits first, and a set top bit means another byte
    // follows. For 1920 the bytes are 0x8F 0x00: 15 shifted by 7 is 1920, plus 0.
    do {
      c = smf[pos++];
      delta = (delta << 7) | (c & 0x7F);
    } while (c & 0x80);
    tick += delta;
    const unsigned char status = smf[pos];
    if (status == 0xFF) {
      // Skips the status, the type, the length byte and the data. The length is read as one byte,
      // so this walk relies on meta events shorter than 128 bytes.
      pos += 3 + static_cast<unsigned char>(smf[pos + 2]);
    } else {
      if ((status & 0xF0) == 0x90) ons.push_back(tick);
      if ((status & 0xF0) == 0x80) offs.push_back(tick);
      // A program change has one data byte, and the other channel events here are taken to have
      // two. The walk also needs a status byte on each event, as it does not handle running
      // status.
      pos += (status & 0xF0) == 0xC0 ? 2 : 3;
    }
  }
  ASSERT_GE(ons.size(), 3u);
  // Notes begin at 1920 because one bar of 4 * 480 ticks comes before the phrase. A step is 1920 /
  // 16 = 120 ticks, and swing 50 delays the odd steps by half of that, 60.
  EXPECT_EQ(ons[0], 1920u);
  EXPECT_EQ(ons[1], 1920u + 120 + 60);
  EXPECT_EQ(ons[2], 1920u + 15 * 120 + 60);  // the bar's last step, also delayed
  // The last step starts at 1920 + 3 * 1920 + 15 * 120 + 60 = 9540. Its full 120 ticks would reach
  // 9660, so the note must be cut at 9600, the end of the fifth bar.
  EXPECT_EQ(offs.back(), 9600u);            // the last step of the phrase ends with it
}

TEST(ParseSong, ReadsFramesAndRepeats) {
  const SongSpec song = ParseSong(
      "title \"Two Words\"\ntempo 100\nframe - - - - bsx drx\nrepeat 2\nframe gtx - - - - -\n",
      "s.song");
  EXPECT_EQ(song.title, "Two Words");
  EXPECT_EQ(song.tempo, 100);
  // "repeat 2" adds two copies of the frame before it, so the count is 1 + 2 + 1 = 4 and index 2
  // is the second copy. A "-" becomes an empty name.
  ASSERT_EQ(song.frames.size(), 4u);
  EXPECT_EQ(song.frames[2][5], "drx");
  EXPECT_EQ(song.frames[3][0], "gtx");
  EXPECT_EQ(song.frames[3][5], "");
}

TEST(WriteDocument, WritesEntriesTrackSixFirstAndChecksTheTracks) {
  // WriteDocument gets the category of each phrase from this map, and judges by it whether a
  // phrase may lie on a track.
  const std::map<std::string, Category> library = {
      {"drx", Category::kDrums}, {"bsx", Category::kBass}, {"gtx", Category::kGuitar}};
  const SongSpec song =
      ParseSong("title \"T\"\ntempo 96\nframe gtx - - - bsx drx\nframe - - - bsx - drx\n", "s");
  // Frames are 64 steps apart, four bars of 16. Within a frame the tracks run from 6 down to 1,
  // and the first number is the track's channel: 9 for track 6, 1 for track 5, 5 for track 4 and 2
  // for track 1. The bass phrase on track 4 therefore appears under channel 5.
  EXPECT_EQ(WriteDocument(song, library, "phrases/", 480, "s"),
            "@ title \"T\"\r\n@ tempo  96\r\n@ tpqn  480\r\n"
            "#  9  0 \"phrases/drx.mid\"\r\n#  1  0 \"phrases/bsx.mid\"\r\n#  2  0 \"phrases/gtx.mid\"\r\n"
            "#  9  64 \"phrases/drx.mid\"\r\n#  5  64 \"phrases/bsx.mid\"\r\n\r\n");
  struct Bad {
    std::string text;
    std::string message;
  };
  // ParseSong is not given the library, so these songs pass it and fail in WriteDocument. Three
  // put a category on a track that refuses it, and the last names a phrase the library lacks.
  const Bad bad[] = {
      {"frame drx - - - - -\n", "may not lie on track 1"},
      {"frame - - - - gtx -\n", "may not lie on track 5"},
      {"frame - - - - - bsx\n", "may not lie on track 6"},
      {"frame - - - - - nox\n", "no phrase named"},
  };
  for (const Bad& b : bad) {
    ExpectParseError([&] { WriteDocument(ParseSong(b.text, "s"), library, "p/", 480, "s"); },
                     b.message, b.text);
  }
  // These fail while parsing: 41 frames (one plus 40 copies), a '#' in the title, five slots
  // instead of six, and a song without a frame.
  EXPECT_THROW(ParseSong("frame - - - - - drx\nrepeat 40\n", "s"), ParseError);
  EXPECT_THROW(ParseSong("title \"a#b\"\nframe - - - - - drx\n", "s"), ParseError);
  EXPECT_THROW(ParseSong("frame - - - - drx\n", "s"), ParseError);
  EXPECT_THROW(ParseSong("tempo 120\n", "s"), ParseError);
}

// The folder of the program directory a set's names file gives.
std::string SetFolder(const std::string& setDir) {
  const std::string text = fs::ReadFileOrThrow(setDir + "/set.ini");
  const std::size_t at = text.find("\nFolder=");
  if (at == std::string::npos) return "";
  const std::size_t from = at + 8;
  return text.substr(from, text.find_first_of("\r\n", from) - from);
}

// Runs the built generator on the shipped descriptions into `out`: every
// set into its folder, the reset file with the set the settings name, the
// demo songs from that set.
int Generate(const std::string& out, std::vector<std::string>& folders) {
  const std::string bin = std::getenv("QUAVLET_BIN_DIR");
  const std::string src = std::string(std::getenv("QUAVLET_SOURCE_DIR")) + "/data";
  const std::string phrasegen = ShellQuote(bin + "/phrasegen");
  std::string songs = phrasegen + " songs --prefix phrases/ --out " + ShellQuote(out + "/qvldata");
  for (const fs::DirEntry& set : fs::ListDirectory(src + "/phrases")) {
    if (!set.isDirectory) continue;
    const std::string dir = src + "/phrases/" + set.name;
    const std::string folder = SetFolder(dir);
    if (folder.empty()) return 1;
    folders.push_back(folder);
    std::string command = phrasegen + " database --progression " + ShellQuote(dir + "/progression.txt") +
                          " --out " + ShellQuote(out + "/" + folder);
    if (folder == "phrases") command += " --reset " + ShellQuote(out + "/kt_reset.mid");
    for (const fs::DirEntry& e : fs::ListDirectory(dir, "*.phr")) {
      const std::string phrase = ShellQuote(dir + "/" + e.name);
      command += " " + phrase;
      if (folder == "phrases") songs += " " + phrase;
    }
    if (std::system((command + " >/dev/null").c_str()) != 0) return 1;
    // A set's own demo songs, in the songs folder named after it.
    const std::string setSongs = src + "/songs/" + set.name;
    if (folder != "phrases" && fs::IsDirectory(setSongs)) {
      std::string own = phrasegen + " songs --prefix " + ShellQuote(folder + "/") + " --out " +
                        ShellQuote(out + "/qvldata");
      for (const fs::DirEntry& e : fs::ListDirectory(setSongs, "*.song")) own += " " + ShellQuote(setSongs + "/" + e.name);
      for (const fs::DirEntry& e : fs::ListDirectory(dir, "*.phr")) own += " " + ShellQuote(dir + "/" + e.name);
      if (std::system((own + " >/dev/null").c_str()) != 0) return 1;
    }
  }
  for (const fs::DirEntry& e : fs::ListDirectory(src + "/songs", "*.song")) {
    const std::string song = ShellQuote(src + "/songs/" + e.name);
    songs += " " + song;
  }
  return std::system((songs + " >/dev/null").c_str());
}

std::map<std::string, std::string> Contents(const std::string& dir, const std::vector<std::string>& folders) {
  std::map<std::string, std::string> files;
  std::vector<std::string> subs = folders;
  subs.push_back("qvldata");
  for (const std::string& sub : subs) {
    for (const fs::DirEntry& e : fs::ListDirectory(fs::PathIn(dir, sub), "*.mid")) {
      files[sub + "/" + e.name] = fs::ReadFileOrThrow(fs::PathIn(fs::PathIn(dir, sub), e.name));
    }
    for (const fs::DirEntry& e : fs::ListDirectory(fs::PathIn(dir, sub), "*.QVL")) {
      files[sub + "/" + e.name] = fs::ReadFileOrThrow(fs::PathIn(fs::PathIn(dir, sub), e.name));
    }
  }
  files["kt_reset.mid"] = fs::ReadFileOrThrow(fs::PathIn(dir, "kt_reset.mid"));
  return files;
}

TEST(Generator, RebuildsTheShippedFilesByteForByte) {
  char first[] = "/tmp/phrasegen-a-XXXXXX";
  char second[] = "/tmp/phrasegen-b-XXXXXX";
  ASSERT_NE(mkdtemp(first), nullptr);
  ASSERT_NE(mkdtemp(second), nullptr);
  std::vector<std::string> folders, again;
  ASSERT_EQ(Generate(first, folders), 0);
  ASSERT_EQ(Generate(second, again), 0);
  ASSERT_NE(std::find(folders.begin(), folders.end(), "phrases"), folders.end());
  const auto a = Contents(first, folders);
  const auto b = Contents(second, folders);
  EXPECT_GT(a.size(), 140u * folders.size());
  EXPECT_TRUE(a == b) << "two runs on the same sources differ";
  // And the build put these files where the settings point (the document
  // folder may hold the user's own songs besides).
  const std::string bin = std::getenv("QUAVLET_BIN_DIR");
  for (const auto& [name, bytes] : a) {
    std::string built;
    EXPECT_TRUE(fs::ReadFile(fs::PathIn(bin, name), built) && built == bytes)
        << name << " in the build is not what the sources give";
  }
  for (const std::string& folder : folders) {
    EXPECT_EQ(fs::ListDirectory(fs::PathIn(bin, folder), "*.mid").size(),
              fs::ListDirectory(fs::PathIn(first, folder), "*.mid").size())
        << folder;
  }
  std::system((std::string("rm -rf ") + first + " " + second).c_str());
}

TEST(Generator, DropsPhrasesWhoseDescriptionIsGone) {
  char dir[] = "/tmp/phrasegen-c-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string out = std::string(dir) + "/db";
  fs::MakeDirectories(out, fs::Target::kAsGiven);
  fs::WriteFile(out + "/gtold.mid", "old");
  fs::WriteFile(out + "/readme.txt", "kept");
  const std::string desc = std::string(dir) + "/a.phr";
  const std::string prog = std::string(dir) + "/p.txt";
  fs::WriteFile(desc, "phrase gtnew\n program 25\n voice : c---------------\nend\n");
  fs::WriteFile(prog, "key C major\nchords A F C G\n");
  const std::string database = ShellQuote(std::string(std::getenv("QUAVLET_BIN_DIR")) + "/phrasegen") +
                               " database --progression " + ShellQuote(prog) + " --out " + ShellQuote(out);
  ASSERT_EQ(std::system((database + " " + ShellQuote(desc) + " >/dev/null").c_str()),
            0);
  EXPECT_TRUE(fs::IsFile(out + "/gtnew.mid"));
  EXPECT_FALSE(fs::Exists(out + "/gtold.mid"));
  EXPECT_TRUE(fs::IsFile(out + "/readme.txt"));
  // A faulty description, or a name used twice, fails the run.
  const std::string second = std::string(dir) + "/b.phr";
  fs::WriteFile(second, "phrase gtnew\n program 25\n voice : 1---------------\nend\n");
  EXPECT_NE(std::system((database + " " + ShellQuote(desc) + " " + ShellQuote(second) + " 2>/dev/null").c_str()),
            0);
  fs::WriteFile(desc, "phrase gtnew\n program 0\n voice : c---------------\nend\n");
  EXPECT_NE(std::system((database + " " + ShellQuote(desc) + " 2>/dev/null").c_str()),
            0);
  std::system((std::string("rm -rf ") + dir).c_str());
}

}  // namespace
}  // namespace phrasegen
