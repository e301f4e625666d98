#include "setup/checksums/expanded_sums.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/fs.h"

namespace {

using setup::ExpandedSum;
using setup::ExpandedSums;

const std::string kA(64, 'a');
const std::string kB = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";  // "test"

TEST(ExpandedSumsTest, ReadsWhatIsWrittenAndFindsPathsIgnoringCase) {
  auto text = setup::FormatExpandedSums({{"quavlet1", kA}, {"phrases/dr01.mid", kB}});
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, kA + "  quavlet1\n" + kB + "  phrases/dr01.mid\n");
  ExpandedSums sums = ExpandedSums::Parse(*text);
  EXPECT_EQ(sums.size(), 2u);
  ASSERT_TRUE(sums.Find("PHRASES/DR01.MID"));
  EXPECT_EQ(*sums.Find("phrases/dr01.mid"), kB);
  EXPECT_EQ(*sums.Find("Quavlet1"), kA);
  EXPECT_EQ(sums.Find("quavlet"), nullptr);
  EXPECT_EQ(sums.Find("phrases/dr01.mid "), nullptr);
}

TEST(ExpandedSumsTest, SkipsLinesThatAreNotSumsAndKeepsTheFirstOfTwo) {
  struct Case {
    std::string line;
    const char* path;  // found with kA, or nullptr
  } cases[] = {
      {kA + "  plain.txt", "plain.txt"},
      {kA + " *binary mark.txt\r", "binary mark.txt"},
      {std::string(64, 'A') + "  upper digits", "upper digits"},
      {kA + "  name with  two blanks", "name with  two blanks"},
      {kA + " one blank", nullptr},
      {kA + "\ttab", nullptr},
      {kA.substr(1) + "  short digest", nullptr},
      {std::string(64, 'g') + "  not hex", nullptr},
      {kA + "  ", nullptr},
      {"", nullptr},
  };
  std::string text;
  for (const Case& c : cases) text += c.line + "\n";
  text += kB + "  plain.txt\n";  // a second line for one path
  ExpandedSums sums = ExpandedSums::Parse(text);
  std::size_t listed = 0;
  for (const Case& c : cases) {
    if (!c.path) continue;
    ++listed;
    ASSERT_TRUE(sums.Find(c.path)) << c.line;
    EXPECT_EQ(*sums.Find(c.path), kA) << c.line;
  }
  EXPECT_EQ(sums.size(), listed);
  EXPECT_EQ(sums.Find("one blank"), nullptr);
}

TEST(ExpandedSumsTest, RefusesWhatALineCannotCarry) {
  for (const ExpandedSum& bad : std::vector<ExpandedSum>{
           {"", kA}, {"a\nb", kA}, {"a\\b", kA}, {"ok", kA.substr(1)}, {"ok", std::string(64, 'A')}}) {
    EXPECT_FALSE(setup::FormatExpandedSums({bad})) << bad.path << " " << bad.sha256;
  }
  EXPECT_EQ(setup::FormatExpandedSums({}), std::string());
}

TEST(ExpandedSumsTest, KeysJoinTheEntrysFolderAndItsTargetName) {
  EXPECT_EQ(setup::ExpandedSumKey(".", "quavlet1"), "quavlet1");
  EXPECT_EQ(setup::ExpandedSumKey("", "quavlet1"), "quavlet1");
  EXPECT_EQ(setup::ExpandedSumKey("phrases", "dr01.mid"), "phrases/dr01.mid");
  EXPECT_EQ(setup::ExpandedSumKey("a\\b\\", "c.txt"), "a/b/c.txt");
  EXPECT_EQ(setup::ExpandedSumKey("./qvldata/.", "Song #1.qvl"), "qvldata/Song #1.qvl");
}

TEST(ExpandedSumsTest, DigestOfAFile) {
  const std::string dir = ::testing::TempDir() + "/sums #1 @ 日本";
  ASSERT_TRUE(platform::fs::MakeDirectories(dir, platform::fs::Target::kAsGiven));
  ASSERT_TRUE(platform::fs::WriteFile(dir + "/test.txt", "test"));
  ASSERT_TRUE(platform::fs::WriteFile(dir + "/empty", ""));
  EXPECT_EQ(setup::Sha256OfFile(dir + "/test.txt"), kB);
  EXPECT_EQ(setup::Sha256OfFile(dir + "/empty"),
            std::string("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
  EXPECT_EQ(setup::Sha256OfFile(dir + "/missing"), std::nullopt);
}

}  // namespace
