// The shipped settings, database and reset file as the composer's own core
// reads them from the bin folder: its settings reader, its phrase scan and
// its preview of a phrase's lead-in.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "composer/core/editing/random_shaker.h"
#include "composer/core/phrases/midi_file_utils.h"
#include "composer/core/phrases/phrase_library.h"
#include "composer/core/settings/settings.h"
#include "composer/core/testing/fake_views.h"
#include "platform/fs/fs.h"
#include "tools/phrasegen/tests/phrase_sets.h"
#include "tools/phrasegen/tests/smf_reader.h"

namespace {
namespace core = composer::core;
namespace fs = platform::fs;

// The unsigned char matters because tolower is undefined for negative values.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Keeps the entries in the order they were added so that a test can look through them. An index
// out of range throws instead of reading past the end.
class Menu : public core::PhraseMenuView {
 public:
  void Clear() override { entries.clear(); }
  void AddEntry(const std::string& text, int data) override { entries.push_back({text, data}); }
  int Count() const override { return static_cast<int>(entries.size()); }
  std::string EntryText(int i) const override { return entries.at(static_cast<size_t>(i)).first; }
  int EntryData(int i) const override { return entries.at(static_cast<size_t>(i)).second; }
  void SelectEntry(int) override {}
  std::vector<std::pair<std::string, int>> entries;
};

class Palette : public core::PaletteView {
 public:
  core::PhraseMenuView& PhraseMenu(int k) override { return menus.at(static_cast<size_t>(k)); }
  void ShowNoPhrase(int) override {}
  std::array<Menu, 8> menus;
};

// The settings are loaded afresh for each test, through fakes that record the messages shown and
// the tempo set.
class ShippedToComposer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The environment variable must be set, since a string cannot be built from a null pointer.
    bin_ = Lower(std::getenv("QUAVLET_BIN_DIR"));
    settings_.ProgramDirectory = bin_;
    core::LoadDatFile(settings_, texts_, reporter_, window_, slider_);
  }
  std::string bin_;
  core::Texts texts_;
  core::testing::RecordingPrompter prompter_;
  // Built from the two members above, which therefore have to be declared before it.
  core::ErrorReporter reporter_{texts_, prompter_};
  core::testing::FakeWindow window_;
  core::testing::FakeTempoSlider slider_;
  core::Settings settings_;
};

TEST_F(ShippedToComposer, SettingsResolveBesideTheProgram) {
  EXPECT_TRUE(prompter_.shown.empty()) << prompter_.shown.front().text;
  EXPECT_EQ(fs::Resolve(settings_.HomePath), fs::Resolve(bin_));
  EXPECT_EQ(fs::Resolve(settings_.DataPath), fs::Resolve(bin_ + "/phrases"));
  EXPECT_EQ(fs::Resolve(settings_.ModuleInit), fs::Resolve(bin_ + "/kt_reset.mid"));
  EXPECT_TRUE(fs::IsDirectory(fs::PathIn(settings_.HomePath, "qvldata")));
  EXPECT_EQ(settings_.TPQN, 480);
  EXPECT_EQ(settings_.DefaultTempo, 120);
  EXPECT_EQ(slider_.value, 120);
}

TEST_F(ShippedToComposer, PaletteOfEverySetSortsEveryPhraseUnderItsPrefix) {
  std::vector<std::string> errors;
  std::vector<std::string> folders = {settings_.DataPath};
  for (const phrasecheck::PhraseSet& set : phrasecheck::ShippedPhraseSets(errors)) folders.push_back(Lower(set.data));
  ASSERT_GE(folders.size(), 4u);
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    settings_.DataPath = folder;
    Palette palette;
    core::ScanPhraseFiles(settings_, texts_, prompter_, reporter_, palette, core::NullPlayDevice());
    EXPECT_TRUE(prompter_.shown.empty());
    const char* const prefixes[] = {"dr", "bs", "gt", "sy", "kb", "st", "wd", "ot"};
    const size_t wanted[] = {24, 24, 16, 16, 16, 16, 16, 16};
    for (int k = 0; k < 8; ++k) {
      EXPECT_GE(palette.menus[k].entries.size(), wanted[k]) << prefixes[k];
      for (const auto& [text, instrument] : palette.menus[k].entries) {
        EXPECT_EQ(Lower(text).substr(0, 2), prefixes[k]) << text;
        EXPECT_NE(instrument, 128) << text << " shows no instrument";
      }
    }
  }
}

TEST_F(ShippedToComposer, PreviewSkipsExactlyTheOneBarLeadIn) {
  char dir[] = "/tmp/phrasepreview-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string copy = std::string(dir) + "/play.mid";
  int phrases = 0;
  for (const fs::DirEntry& e : fs::ListDirectory(settings_.DataPath, "*.mid")) {
    ASSERT_TRUE(fs::CopyFile(fs::PathIn(settings_.DataPath, e.name), copy));
    EXPECT_EQ(core::RewriteTempo(copy, 96, texts_, prompter_, reporter_), 16) << e.name;
    ++phrases;
  }
  EXPECT_GT(phrases, 150);
  EXPECT_TRUE(prompter_.shown.empty());
  fs::RemoveFile(copy);
  rmdir(dir);
}

// A seeded generator, so that a failure names frames that can be made again.
class SeededRandom : public core::RandomSource {
 public:
  explicit SeededRandom(unsigned seed) : engine_(seed) {}
  void Reseed() override {}
  double Next() override { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

 private:
  std::mt19937 engine_;
};

struct Sounding {
  int pitch;
  std::uint32_t on;
  std::uint32_t off;
};

// The pitched notes of a phrase file (the drum channel left out).
std::vector<Sounding> PitchedNotes(const std::string& path) {
  phrasecheck::Smf smf;
  std::string error;
  std::vector<Sounding> notes;
  if (!phrasecheck::ReadSmf(phrasecheck::ReadBinary(path), smf, error)) {
    ADD_FAILURE() << path << ": " << error;
    return notes;
  }
  std::map<int, std::vector<std::size_t>> open;
  for (const phrasecheck::Event& e : smf.events) {
    if (e.status >= 0xF0 || (e.status & 0x0F) == 9) continue;
    const int kind = e.status & 0xF0;
    if (kind == 0x90 && e.data[1] > 0) {
      open[e.data[0]].push_back(notes.size());
      notes.push_back({e.data[0], e.tick, e.tick});
    } else if ((kind == 0x80 || kind == 0x90) && !open[e.data[0]].empty()) {
      notes[open[e.data[0]].front()].off = e.tick;
      open[e.data[0]].erase(open[e.data[0]].begin());
    }
  }
  return notes;
}

TEST_F(ShippedToComposer, RandomFramesOfEverySetSoundItsChordsOnEveryBeat) {
  std::vector<std::string> errors;
  const std::vector<phrasecheck::PhraseSet> sets = phrasecheck::ShippedPhraseSets(errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_GE(sets.size(), 3u);
  for (const phrasecheck::PhraseSet& set : sets) {
    SCOPED_TRACE(set.id);
    settings_.DataPath = Lower(set.data);
    Palette palette;
    core::ScanPhraseFiles(settings_, texts_, prompter_, reporter_, palette, core::NullPlayDevice());
    core::Song song;
    core::testing::FakeSongMap grid;
    SeededRandom random(20270103);
    std::map<std::string, std::vector<Sounding>> notesOf;
    int beatsHeard = 0;
    for (int made = 0; made < 200; ++made) {
      const int frame = 1 + made % core::LastFrame;
      core::MakeRandomFrame(song, grid, palette, settings_, random, frame, core::RowTrack1);
      // Per beat of the frame's four bars, every pitch class sounding on it.
      std::array<std::set<int>, 16> heard;
      std::array<std::set<int>, 4> struck;  // notes struck on each bar's first beat
      for (int row = core::RowTrack1; row <= core::RowDrums; ++row) {
        const std::string& path = song.CellPath[row][frame];
        if (path.empty()) continue;
        ASSERT_EQ(Lower(fs::FolderOf(path)), Lower(set.data)) << path << " is not from this set";
        auto found = notesOf.find(path);
        if (found == notesOf.end()) found = notesOf.emplace(path, PitchedNotes(path)).first;
        for (const Sounding& n : found->second) {
          for (int beat = 0; beat < 16; ++beat) {
            const std::uint32_t tick = 1920 + 480 * static_cast<std::uint32_t>(beat);
            if (n.on <= tick && tick < n.off) heard[beat].insert(n.pitch % 12);
            if (beat % 4 == 0 && n.on == tick) struck[beat / 4].insert(n.pitch % 12);
          }
        }
      }
      for (int beat = 0; beat < 16; ++beat) {
        const int bar = beat / 4;
        for (int pc : heard[beat]) {
          EXPECT_TRUE(set.barScale[bar].count(pc))
              << "frame " << made << ", beat " << beat + 1 << ": pitch class " << pc << " is out of the key";
        }
        if (!heard[beat].empty()) ++beatsHeard;
      }
      for (int bar = 0; bar < 4; ++bar) {
        for (int pc : struck[bar]) {
          EXPECT_TRUE(set.chordTones[bar].count(pc))
              << "frame " << made << ", bar " << bar + 1 << ": pitch class " << pc << " is no tone of its chord";
        }
      }
    }
    // The frames did sound: most beats of most frames carry notes.
    EXPECT_GT(beatsHeard, 200 * 16 / 2);
  }
}

}  // namespace
