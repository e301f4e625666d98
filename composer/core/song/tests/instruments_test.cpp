#include "composer/core/song/instruments.h"

#include <gtest/gtest.h>

#include <set>

namespace composer::core {
namespace {

TEST(InstrumentsTest, IconSetHasUniqueKeysAndPictureNames) {
  std::set<int> keys;
  for (const IconEntry& e : IconSet()) {
    EXPECT_TRUE(keys.insert(e.number).second) << e.number;
    EXPECT_FALSE(e.name.empty()) << e.number;
    EXPECT_EQ(IconPicture(e.number), "inst" + std::to_string(e.number));
  }
  EXPECT_EQ(keys.size(), 92u);
  for (int key : {1000, 1016, 1024, 1025, 1040, 1048, 128}) EXPECT_TRUE(keys.count(key)) << key;
  EXPECT_EQ(IconName(52), "Choir, Voice,SynthVoice");
  EXPECT_EQ(IconName(6), "Harpsichord, Clav.");
  EXPECT_EQ(IconName(1040), "Drum:BrushSet");
  EXPECT_EQ(IconName(128), "none");
  EXPECT_EQ(IconName(1), "");
  EXPECT_EQ(IconPicture(1), "inst128");
}

// Numbers around and beyond the keys find no icon and show the "none" one.
TEST(InstrumentsTest, NumbersWithoutAnIconShowNone) {
  for (int number : {-1, -1000, 1, 127 + 1000, 1047, 1049, 2000, 32767, 1 << 20}) {
    EXPECT_FALSE(IsIconKey(number)) << number;
    EXPECT_EQ(IconName(number), "") << number;
    EXPECT_EQ(IconPicture(number), "inst128") << number;
  }
  EXPECT_EQ(IconPicture(1048), "inst1048");
  EXPECT_EQ(IconPicture(0), "inst0");
}

TEST(InstrumentsTest, EveryTableEntryNamesAnIcon) {
  for (int p = 0; p < 128; ++p) {
    EXPECT_TRUE(IsIconKey(ProgramTable()[p])) << "program " << p;
    EXPECT_TRUE(IsIconKey(DrumSetTable()[p])) << "drum set " << p;
  }
}

TEST(InstrumentsTest, ProgramsWithAnIconMapToThemselves) {
  for (const IconEntry& e : IconSet())
    if (e.number < 128) {
      EXPECT_EQ(ProgramTable()[e.number], e.number);
    }
}

TEST(InstrumentsTest, InstrumentNumber) {
  struct Case { int value; int expected; };
  for (const Case& c : {Case{9025, 1025}, Case{9060, 128}, Case{9000, 1000}, Case{9016, 1016},
                        Case{9030, 1024}, Case{9047, 1040}, Case{9055, 1048}, Case{9127, 128},
                        Case{33, 33}, Case{4111, 68}, Case{2, 0}, Case{-1, 128},
                        Case{1, 0}, Case{5, 4}, Case{7, 6}, Case{8, 9}, Case{12, 13},
                        Case{18, 16}, Case{20, 19}, Case{37, 36}, Case{39, 38}, Case{41, 40},
                        Case{110, 40}, Case{44, 48}, Case{51, 48}, Case{53, 52}, Case{85, 52},
                        Case{91, 52}, Case{59, 56}, Case{63, 61}, Case{72, 73}, Case{84, 82},
                        Case{87, 82}, Case{90, 88}, Case{95, 88}, Case{97, 96}, Case{103, 96},
                        Case{15025, 25}, Case{-5, 128}, Case{1128, 128}, Case{8025, 25}}) {
    EXPECT_EQ(InstrumentNumber(c.value), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace composer::core
