// Checks every file of every shipped phrase set, as built into the bin
// folder, against the rules the composer and the merge library rely on,
// each against its own key and chords.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>

#include "platform/fs/fs.h"
#include "tools/phrasegen/tests/phrase_sets.h"
#include "tools/phrasegen/tests/shipped_layout.h"
#include "tools/phrasegen/tests/smf_reader.h"

namespace phrasecheck {
namespace {

constexpr std::uint32_t kBar = 1920;
// Tick 9600: the lead-in bar and four bars of music.
constexpr std::uint32_t kMusicEnd = 5 * kBar;
// The position in this list is the category number used throughout these tests: 0 for drums, 1 for
// bass.
const char* const kPrefixes[] = {"dr", "bs", "gt", "sy", "kb", "st", "wd", "ot"};

// Gives -1 for an unknown prefix; the naming test is the one that reports it.
int PrefixCategory(const std::string& name) {
  for (int k = 0; k < 8; ++k) {
    if (name.compare(0, 2, kPrefixes[k]) == 0) return k;
  }
  return -1;
}

struct Phrase {
  std::size_t set = 0;  // index into sets_
  std::string name;
  std::string bytes;
  Smf smf;
  int value = -1;
};

class PhraseDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    layout_ = new ShippedLayout(ResolveShippedLayout());
    std::vector<std::string> errors;
    sets_ = new std::vector<PhraseSet>(ShippedPhraseSets(errors));
    for (const std::string& error : errors) ADD_FAILURE() << error;
    phrases_ = new std::vector<Phrase>();
    for (std::size_t set = 0; set < sets_->size(); ++set) {
     for (const auto& [name, path] : PhraseFiles((*sets_)[set].data)) {
      Phrase p;
      p.set = set;
      p.name = name;
      p.bytes = ReadBinary(path);
      std::string error;
      if (!ReadSmf(p.bytes, p.smf, error)) {
        ADD_FAILURE() << name << ": " << error;
        continue;
      }
      p.value = FirstProgramChange(p.bytes);
      phrases_->push_back(std::move(p));
     }
    }
  }
  static void TearDownTestSuite() {
    delete phrases_;
    delete sets_;
    delete layout_;
  }
  static const PhraseSet& SetOf(const Phrase& p) { return (*sets_)[p.set]; }
  static ShippedLayout* layout_;
  static std::vector<PhraseSet>* sets_;
  static std::vector<Phrase>* phrases_;
};

ShippedLayout* PhraseDatabase::layout_ = nullptr;
std::vector<PhraseSet>* PhraseDatabase::sets_ = nullptr;
std::vector<Phrase>* PhraseDatabase::phrases_ = nullptr;

TEST(Progressions, AreReadIntoEachBarsChordTonesAndScale) {
  struct Case {
    const char* text;
    std::array<std::set<int>, 4> tones;
    int bar;
    std::set<int> scale;
  };
  const Case cases[] = {
      {"# today's\nkey C major\nchords A F C G\n",
       {{{9, 0, 4, 7}, {5, 9, 0, 4}, {0, 4, 7, 11}, {7, 11, 2, 5}}}, 3, {0, 2, 4, 5, 7, 9, 11}},
      {"key D minor\nchords Dm Bb Gm Amaj\n",
       {{{2, 5, 9, 0}, {10, 2, 5, 9}, {7, 10, 2, 5}, {9, 1, 4, 7}}}, 3, {2, 4, 5, 7, 9, 10, 1}},
      {"key D minor\nchords Dm Bb Gm Amaj\n",
       {{{2, 5, 9, 0}, {10, 2, 5, 9}, {7, 10, 2, 5}, {9, 1, 4, 7}}}, 0, {2, 4, 5, 7, 9, 10, 0}},
      {"key G major\nchords G C Em D\n",
       {{{7, 11, 2, 6}, {0, 4, 7, 11}, {4, 7, 11, 2}, {2, 6, 9, 0}}}, 1, {7, 9, 11, 0, 2, 4, 6}},
  };
  for (const Case& c : cases) {
    PhraseSet set;
    std::string error;
    ASSERT_TRUE(ReadProgression(c.text, set, error)) << c.text << error;
    EXPECT_EQ(set.chordTones, c.tones) << c.text;
    EXPECT_EQ(set.barScale[c.bar], c.scale) << c.text;
  }
  for (const char* bad : {"key D minor\nchords Dm Bb Gm A7\n", "key D minor\nchords Dm Bb Gm\n",
                          "key D minor\nchords Dm B Gm Amaj\n", "chords A F C G\n", "key H major\n"}) {
    PhraseSet set;
    std::string error;
    EXPECT_FALSE(ReadProgression(bad, set, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST_F(PhraseDatabase, ThereAreThreeSetsAndTheShippedSettingsNameOne) {
  ASSERT_GE(sets_->size(), 3u);
  bool shipped = false;
  for (const PhraseSet& set : *sets_) shipped = shipped || set.data == layout_->data;
  EXPECT_TRUE(shipped) << "no set lands in " << layout_->data;
}

TEST_F(PhraseDatabase, EverySetHasItsNamesItsTempoAndItsOwnFolder) {
  std::set<std::string> folders, english, japanese;
  for (const PhraseSet& set : *sets_) {
    SCOPED_TRACE(set.id);
    EXPECT_FALSE(set.nameEn.empty());
    EXPECT_FALSE(set.nameJa.empty());
    EXPECT_NE(set.nameEn, set.nameJa);
    EXPECT_GE(set.tempo, 30);
    EXPECT_LE(set.tempo, 280);
    EXPECT_TRUE(folders.insert(set.folder).second) << "two sets share " << set.folder;
    EXPECT_TRUE(english.insert(set.nameEn).second) << set.nameEn;
    EXPECT_TRUE(japanese.insert(set.nameJa).second) << set.nameJa;
    // The names file goes with the phrases, where the composer finds it.
    std::string built;
    EXPECT_TRUE(platform::fs::ReadFile(platform::fs::PathIn(set.data, "set.ini"), built));
    EXPECT_EQ(built, set.namesFile);
  }
}

TEST_F(PhraseDatabase, NamesAreDistinctAcrossAllSets) {
  std::map<std::string, std::string> owner;
  for (const Phrase& p : *phrases_) {
    const auto [it, fresh] = owner.emplace(p.name, SetOf(p).id);
    EXPECT_TRUE(fresh) << p.name << " is in " << it->second << " and in " << SetOf(p).id;
  }
}

TEST_F(PhraseDatabase, HoldsEnoughPhrasesOfEveryCategoryInEverySet) {
  const int wanted[] = {24, 24, 16, 16, 16, 16, 16, 16};
  std::vector<std::array<int, 8>> counts(sets_->size());
  for (const Phrase& p : *phrases_) {
    const int k = PrefixCategory(p.name);
    if (k >= 0) ++counts[p.set][k];
  }
  for (std::size_t set = 0; set < sets_->size(); ++set) {
    for (int k = 0; k < 8; ++k) EXPECT_GE(counts[set][k], wanted[k]) << (*sets_)[set].id << " " << kPrefixes[k];
  }
}

TEST_F(PhraseDatabase, NamesAreShortLowerCaseWithTheirCategoryPrefix) {
  for (const Phrase& p : *phrases_) {
    const std::string stem = p.name.substr(0, p.name.size() - 4);
    EXPECT_EQ(p.name.substr(p.name.size() - 4), ".mid") << p.name;
    EXPECT_LE(stem.size(), 8u) << p.name;
    EXPECT_TRUE(std::all_of(stem.begin(), stem.end(),
                            [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }))
        << p.name;
    EXPECT_GE(PrefixCategory(p.name), 0) << p.name;
  }
}

TEST_F(PhraseDatabase, FirstProgramChangeGivesThePrefixCategory) {
  for (const Phrase& p : *phrases_) {
    // This stops the test, since a negative value has no channel or category to compare.
    ASSERT_GE(p.value, 0) << p.name << ": no program change in the first 256 bytes";
    EXPECT_EQ(CategoryOfValue(p.value), PrefixCategory(p.name)) << p.name;
    const int channel = p.value / 1000;
    const int k = PrefixCategory(p.name);
    // Drums must be on channel 9 and bass on channel 1, counted from 0. For the rest the channel
    // is compared with itself, which leaves it open; the check below only keeps them off those
    // two.
    const int expected = k == 0 ? 9 : k == 1 ? 1 : channel;
    EXPECT_EQ(channel, expected) << p.name;
    if (k > 1) {
      EXPECT_TRUE(channel != 1 && channel != 9) << p.name;
    }
  }
}

TEST_F(PhraseDatabase, EveryCategoryShowsSeveralInstrumentsInEverySet) {
  for (std::size_t set = 0; set < sets_->size(); ++set) {
    SCOPED_TRACE((*sets_)[set].id);
    std::map<int, std::set<int>> icons;
    for (const Phrase& p : *phrases_) {
      if (p.set == set) icons[PrefixCategory(p.name)].insert(IconOfValue(p.value));
    }
    for (int k = 1; k < 8; ++k) EXPECT_GE(icons[k].size(), 4u) << kPrefixes[k];
    EXPECT_FALSE(icons[0].count(128)) << "a drum set without an icon";
    for (int kit : {1000, 1016, 1040, 1048}) EXPECT_TRUE(icons[0].count(kit)) << kit;
    EXPECT_TRUE(icons[0].count(1024) || icons[0].count(1025));
    for (int k = 1; k < 8; ++k) EXPECT_FALSE(icons[k].count(128)) << kPrefixes[k];
  }
}

TEST_F(PhraseDatabase, LeadInHoldsTheSetUpAndTheProgramChangeSitsAtOneBar) {
  for (const Phrase& p : *phrases_) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.smf.format, 0);
    EXPECT_EQ(p.smf.trackCount, 1);
    EXPECT_EQ(p.smf.division, 480);
    const int channel = p.value / 1000;
    std::set<int> metas;
    std::set<int> controllers;
    std::size_t i = 0;
    // The index outlives the loop: it stops at the first event after tick 0, which has to be the
    // first bank select.
    for (; i < p.smf.events.size() && p.smf.events[i].tick == 0; ++i) {
      const Event& e = p.smf.events[i];
      if (e.status == 0xFF) {
        metas.insert(e.metaType);
      } else {
        // Anything else at tick 0, such as an early program change or a note, fails here.
        ASSERT_EQ(e.status, 0xB0 | channel) << "only controllers on the phrase's channel at 0";
        controllers.insert(e.data[0]);
      }
    }
    // Track name, tempo and time signature are required, then volume, pan and reverb. The key
    // signature and chorus may be there but are not asked for.
    for (int meta : {0x03, 0x51, 0x58}) EXPECT_TRUE(metas.count(meta)) << meta;
    for (int cc : {7, 10, 91}) EXPECT_TRUE(controllers.count(cc)) << cc;
    // Then, with nothing between: bank select MSB and LSB and the program.
    ASSERT_LE(i + 3, p.smf.events.size());
    // Taking three neighbours by index, and not searching for them, is what proves that nothing
    // lies between them.
    const Event& msb = p.smf.events[i];
    const Event& lsb = p.smf.events[i + 1];
    const Event& program = p.smf.events[i + 2];
    EXPECT_EQ(msb.tick, kBar);
    EXPECT_EQ(lsb.tick, kBar);
    EXPECT_EQ(program.tick, kBar);
    EXPECT_EQ(msb.status, 0xB0 | channel);
    EXPECT_EQ(msb.data[0], 0);
    EXPECT_EQ(lsb.status, 0xB0 | channel);
    EXPECT_EQ(lsb.data[0], 32);
    EXPECT_EQ(program.status, 0xC0 | channel);
    // The program change has to be complete within the first 256 bytes, the stretch in which it is
    // looked for.
    EXPECT_LE(program.end, 256u);
  }
}

TEST_F(PhraseDatabase, NotesLieInTheFourBarsAfterTheLeadIn) {
  for (const Phrase& p : *phrases_) {
    SCOPED_TRACE(p.name);
    // Counts the open notes for each note number, so that two overlapping notes of one pitch need
    // two note-offs.
    std::map<int, int> sounding;
    int notes = 0;
    for (const Event& e : p.smf.events) {
      const int kind = e.status & 0xF0;
      // Meta and system events carry no channel in their low four bits.
      if (e.status >= 0xF0) continue;
      EXPECT_EQ(e.status & 0x0F, p.value / 1000) << "every event on the phrase's channel";
      if (kind == 0x90 && e.data[1] > 0) {
        EXPECT_GE(e.tick, kBar);
        // A note must start before tick 9600, while a note-off may fall exactly on it.
        EXPECT_LT(e.tick, kMusicEnd);
        ++sounding[e.data[0]];
        ++notes;
      } else if (kind == 0x80 || kind == 0x90) {
        EXPECT_GT(sounding[e.data[0]], 0) << "note-off without a note";
        --sounding[e.data[0]];
        EXPECT_LE(e.tick, kMusicEnd);
      }
    }
    EXPECT_GT(notes, 0);
    for (const auto& [note, count] : sounding) EXPECT_EQ(count, 0) << "note " << note << " hangs";
    // The last event marks the end of the track, so this checks the length even when the music
    // falls silent earlier.
    EXPECT_EQ(p.smf.events.back().tick, kMusicEnd) << "the phrase lasts its five bars";
  }
}

TEST_F(PhraseDatabase, PitchedPhrasesFitTheKeyAndTheChordOfEachBar) {
  for (const Phrase& p : *phrases_) {
    if (PrefixCategory(p.name) == 0) continue;
    SCOPED_TRACE(p.name);
    const PhraseSet& set = SetOf(p);
    for (const Event& e : p.smf.events) {
      if ((e.status & 0xF0) != 0x90 || e.data[1] == 0) continue;
      const int pc = e.data[0] % 12;
      const int bar = static_cast<int>(e.tick / kBar) - 1;
      ASSERT_TRUE(bar >= 0 && bar < 4) << "a note at " << e.tick;
      EXPECT_TRUE(set.barScale[bar].count(pc))
          << "note " << int(e.data[0]) << " at " << e.tick << " is out of the key";
      if (e.tick % kBar == 0) {
        EXPECT_TRUE(set.chordTones[bar].count(pc))
            << "note " << int(e.data[0]) << " on the downbeat of bar " << bar + 1
            << " is no tone of its chord";
      }
    }
  }
}

TEST_F(PhraseDatabase, DrumsUseGeneralMidiPercussionKeys) {
  for (const Phrase& p : *phrases_) {
    if (PrefixCategory(p.name) != 0) continue;
    for (const Event& e : p.smf.events) {
      // The percussion keys of General MIDI run from 35 to 81.
      if ((e.status & 0xF0) == 0x90) {
        EXPECT_GE(e.data[0], 35) << p.name;
        EXPECT_LE(e.data[0], 81) << p.name;
      }
    }
  }
}

TEST_F(PhraseDatabase, DrumsAndBassGrooveFrom90To160AndDrumsHaveIntrosFillsEndings) {
  std::vector<std::set<std::string>> roles(sets_->size());
  for (const Phrase& p : *phrases_) {
    const int k = PrefixCategory(p.name);
    if (k > 1) continue;
    for (const Event& e : p.smf.events) {
      if (e.status == 0xFF && e.metaType == 0x51 && e.data.size() == 3) {
        const int micro = (e.data[0] << 16) | (e.data[1] << 8) | e.data[2];
        const int bpm = (60000000 + micro / 2) / micro;
        EXPECT_GE(bpm, 90) << p.name;
        EXPECT_LE(bpm, 160) << p.name;
      }
    }
    for (const char* role : {"intro", "fill", "end"}) {
      if (k == 0 && p.name.find(role) != std::string::npos) roles[p.set].insert(role);
    }
  }
  for (std::size_t set = 0; set < sets_->size(); ++set) EXPECT_EQ(roles[set].size(), 3u) << (*sets_)[set].id;
}

TEST_F(PhraseDatabase, ResetFileIsSystemOnAndControllerResetShorterThanABar) {
  ASSERT_FALSE(layout_->reset.empty());
  Smf smf;
  std::string error;
  ASSERT_TRUE(ReadSmf(ReadBinary(layout_->reset), smf, error)) << error;
  EXPECT_EQ(smf.division, 480);
  bool systemOn = false;
  std::set<int> resetChannels;
  for (const Event& e : smf.events) {
    if (e.status == 0xF0) {
      systemOn = e.data == std::vector<std::uint8_t>{0x7E, 0x7F, 0x09, 0x01, 0xF7};
    } else if ((e.status & 0xF0) == 0xB0 && e.data[0] == 121) {
      resetChannels.insert(e.status & 0x0F);
    } else if (e.status < 0xF0) {
      ADD_FAILURE() << "the reset file plays or selects something: status " << int(e.status);
    }
  }
  EXPECT_TRUE(systemOn);
  EXPECT_EQ(resetChannels.size(), 16u);
  EXPECT_LT(smf.events.back().tick, kBar);
  // It must not sit among the phrases, where the palette would list it.
  for (const PhraseSet& set : *sets_) EXPECT_FALSE(PhraseFiles(set.data).count("kt_reset.mid")) << set.id;
}

}  // namespace
}  // namespace phrasecheck
