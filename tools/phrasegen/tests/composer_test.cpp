// The shipped settings, database and reset file as the composer's own core
// reads them from the bin folder: its settings reader, its phrase scan and
// its preview of a phrase's lead-in.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "composer/core/phrases/midi_file_utils.h"
#include "composer/core/phrases/phrase_library.h"
#include "composer/core/settings/settings.h"
#include "composer/core/testing/fake_views.h"
#include "platform/fs/fs.h"

namespace {
namespace core = composer::core;
namespace fs = platform::fs;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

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

class ShippedToComposer : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = Lower(std::getenv("QUAVLET_BIN_DIR"));
    settings_.ProgramDirectory = bin_;
    core::LoadDatFile(settings_, texts_, reporter_, window_, slider_);
  }
  std::string bin_;
  core::Texts texts_;
  core::testing::RecordingPrompter prompter_;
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

TEST_F(ShippedToComposer, PaletteSortsEveryPhraseUnderItsPrefix) {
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

}  // namespace
