#include "composer/core/phrases/phrase_sets.h"

#include <gtest/gtest.h>

#include "composer/core/testing/temp_dir.h"

namespace composer::core {
namespace {

using testing::TempDirTest;

class PhraseSetsTest : public TempDirTest {};

TEST_F(PhraseSetsTest, EveryFolderWithANamesFileIsASetInFolderOrder) {
  struct Case {
    const char* folder;
    const char* names;  // nullptr: no names file
    const char* en;
    const char* ja;
    int tempo;
  };
  const Case cases[] = {
      {"zeta", "[Set]\nName=Zeta\nNameJa=ゼータ\nTempo=150\n", "Zeta", "ゼータ", 150},
      {"alpha", "[set]\nname = Alpha Set \nTEMPO=90\n", "Alpha Set", "Alpha Set", 90},
      {"bare", "; nothing but a comment\n", "bare", "bare", 120},
      {"fast", "[Set]\nName=Fast\nTempo=999\n", "Fast", "Fast", 280},
      {"slow", "[Set]\nName=Slow\nTempo=-4\n", "Slow", "Slow", 30},
      {"notaset", nullptr, "", "", 0},
  };
  for (const Case& c : cases) {
    MakeDir(dir + "/" + c.folder);
    if (c.names) WriteFile(dir + "/" + c.folder + "/set.ini", c.names);
  }
  WriteFile(dir + "/set.ini", "[Set]\nName=The program directory itself\n");
  WriteFile(dir + "/loose.ini", "[Set]\nName=Loose\n");
  const std::vector<PhraseSet> sets = ShippedPhraseSets(dir);
  const std::vector<std::string> order = {"alpha", "bare", "fast", "slow", "zeta"};
  ASSERT_EQ(sets.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(sets[i].path, dir + "/" + order[i]);
    for (const Case& c : cases) {
      if (order[i] != c.folder) continue;
      EXPECT_EQ(sets[i].nameEn, c.en) << c.folder;
      EXPECT_EQ(sets[i].nameJa, c.ja) << c.folder;
      EXPECT_EQ(sets[i].Name(Language::English), c.en) << c.folder;
      EXPECT_EQ(sets[i].Name(Language::Japanese), c.ja) << c.folder;
      EXPECT_EQ(sets[i].tempo, c.tempo) << c.folder;
    }
  }
  EXPECT_TRUE(ShippedPhraseSets(dir + "/missing").empty());
  EXPECT_TRUE(ShippedPhraseSets("").empty());
}

TEST_F(PhraseSetsTest, ADatabasePathFindsItsSetWhateverItsCaseOrTrailingSlash) {
  MakeDir(dir + "/Night");
  MakeDir(dir + "/day");
  MakeDir(dir + "/dayafter");
  WriteFile(dir + "/Night/set.ini", "[Set]\nName=Night\n");
  WriteFile(dir + "/day/set.ini", "[Set]\nName=Day\n");
  const std::vector<PhraseSet> sets = ShippedPhraseSets(dir);
  ASSERT_EQ(sets.size(), 2u);
  const int night = sets[0].nameEn == "Night" ? 0 : 1;
  struct Case {
    std::string path;
    int set;
  };
  const Case cases[] = {
      {dir + "/Night", night},   {dir + "/night/", night}, {dir + "/NIGHT", night},
      {dir + "/day", 1 - night}, {dir + "/day//", 1 - night}, {dir + "/dayafter", -1},
      {dir, -1},                 {"", -1},                    {dir + "/Night/sub", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PhraseSetOfPath(sets, c.path), c.set) << c.path;
}

}  // namespace
}  // namespace composer::core
