#include "composer/core/common/numbers.h"

#include <gtest/gtest.h>

#include <string>

namespace composer::core {
namespace {

TEST(NumbersTest, ValReadsTheLeadingNumber) {
  struct Case { const char* text; double expected; };
  for (const Case& c : {Case{"81", 81}, Case{"81abc", 81}, Case{"  81", 81}, Case{"8 1", 81},
                        Case{"unknown", 0}, Case{"", 0}, Case{"-12.5x", -12.5}, Case{"+7", 7},
                        Case{"1e3", 1000}, Case{"2D2", 200}, Case{"1e", 1}, Case{".5", 0.5},
                        Case{"&H1F", 31}, Case{"&HFFFF", -1}, Case{"&O17", 15}, Case{"&", 0},
                        Case{"1e999", 1.7976931348623157e308}, Case{"1e-999", 0}})
    EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << c.text;
}

// Blanks, tabs and line ends inside a number are passed over, and only its
// first 400 other characters are read, whether the text holds any of them
// or not.
TEST(NumbersTest, ValPassesOverBlanksAndReadsFourHundredCharacters) {
  const std::string zeros(399, '0');
  struct Case { std::string text; double expected; };
  for (const Case& c : {Case{"1\t2\n3", 123}, Case{" - 4 . 5 e 1 ", -45}, Case{"1e+", 1}, Case{"1e-2", 0.01},
                        Case{"1D+2", 100}, Case{"-", 0}, Case{"+.", 0}, Case{"& H 1 F", 31},
                        Case{zeros + "12", 1}, Case{" " + zeros + "12", 1}, Case{zeros + " 12", 1},
                        Case{std::string(398, '0') + "12", 12}, Case{std::string(398, '0') + "1e2", 1},
                        Case{std::string(397, '0') + "1e2", 100}})
    EXPECT_DOUBLE_EQ(Val(c.text), c.expected) << c.text;
}

TEST(NumbersTest, RoundingAndRanges) {
  EXPECT_EQ(RoundToInt(80.5), 80);
  EXPECT_EQ(RoundToInt(81.5), 82);
  EXPECT_EQ(RoundToInt(-2.5), -2);
  EXPECT_EQ(RoundToInt(1e300), 2147483647);
  EXPECT_EQ(ToInt16(99999), 32767);
  EXPECT_EQ(ToInt16(-99999), -32768);
  EXPECT_EQ(ToInt16(119.6), 120);
  EXPECT_EQ(NumberText(5), " 5");
  EXPECT_EQ(NumberText(-3), "-3");
  EXPECT_EQ(NumberText(0), " 0");
}

}  // namespace
}  // namespace composer::core
