#include "composer/core/common/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace composer::core {
namespace {

struct Case {
  const char* input;
  const char* expected;
};

TEST(PathsTest, JoinPath) {
  struct Join { const char* dir; const char* name; const char* expected; };
  for (const Join& c : {Join{"/data", "a.mid", "/data/a.mid"}, Join{"/data/", "a.mid", "/data/a.mid"},
                        Join{"/", "a.mid", "/a.mid"}, Join{"c:\\data\\", "a.mid", "c:\\data\\a.mid"},
                        Join{"c:\\data", "a.mid", "c:\\data/a.mid"}, Join{"", "a.mid", "/a.mid"},
                        Join{"/data", "", "/data/"}})
    EXPECT_EQ(JoinPath(c.dir, c.name), c.expected) << c.dir << " + " << c.name;
}

TEST(PathsTest, ParentPath) {
  for (const Case& c : {Case{"/qvldata/gtfunky.mid", "/qvldata"}, Case{"/x.mid", "/"},
                        Case{"c:\\qvldata\\gtfunky.mid", "c:\\qvldata"}, Case{"c:\\x.mid", "c:"},
                        Case{"/a/b\\c.mid", "/a/b"}, Case{"abc.mid", ""}, Case{"", ""}})
    EXPECT_EQ(ParentPath(c.input), c.expected) << c.input;
}

TEST(PathsTest, FileNamePartAndBaseName) {
  for (const Case& c : {Case{"KT_RESET.MID", "kt_reset.mid"}, Case{"/Home/Q/KT_Reset.Mid", "kt_reset.mid"},
                        Case{"c:\\QVL\\A.MID", "a.mid"}, Case{"/dir/", ""}, Case{"", ""},
                        // No cut to 12 characters: the name still names the file.
                        Case{"/d/averyverylongname.mid", "averyverylongname.mid"}})
    EXPECT_EQ(FileNamePart(c.input), c.expected) << c.input;
  for (const Case& c : {Case{"/Songs/MySong.QVL", "MySong"}, Case{"c:\\x\\a.b.mid", "a"},
                        Case{"noext", "noext"}, Case{"/d/longer than twelve.qvl", "longer than twelve"}})
    EXPECT_EQ(BaseName(c.input), c.expected) << c.input;
}

TEST(PathsTest, StripExtension) {
  for (const Case& c : {Case{"a.b.mid", "a"}, Case{"noext", "noext"}, Case{".hidden", ""}, Case{"", ""}})
    EXPECT_EQ(StripExtension(c.input), c.expected) << c.input;
}

TEST(PathsTest, ListAndDisplayNames) {
  for (const Case& c : {Case{"gtfunky.mid", "gtFunky.mid"}, Case{"/d/BSROCK1.MID", "bsRock1.mid"},
                        Case{"ab.mid", "ab.mid"}, Case{"AB.MID", "AB.MID"}, Case{"abc", "abC"},
                        Case{"c:\\qvldata\\dr8beat1.mid", "dr8beat1.mid"},
                        Case{"/d/averyverylongname.mid", "avEryverylongname.mid"}})
    EXPECT_EQ(ListName(c.input), c.expected) << c.input;
  for (const Case& c : {Case{"/qvldata/dr8beat1.mid", "dr8beat1"}, Case{"C:\\QVLDATA\\SYNFAT.MID", "syNfat"},
                        Case{"/d/gtfunky.mid", "gtFunky"}, Case{"/d/ab.mid", "ab"}, Case{"", ""},
                        // Multi-byte characters count as one character each.
                        Case{"/d/\xC3\xA4" "bcd.mid", "\xC3\xA4" "bCd"}})
    EXPECT_EQ(DisplayName(c.input), c.expected) << c.input;
}

TEST(PathsTest, TrimAtNulAndAbsolute) {
  EXPECT_EQ(TrimAtNul(std::string("abc\0def", 7)), "abc");
  EXPECT_EQ(TrimAtNul(std::string(5, '\0')), "");
  EXPECT_EQ(TrimAtNul("no nul"), "no nul");
  EXPECT_TRUE(IsAbsolutePath("/home"));
  EXPECT_FALSE(IsAbsolutePath("data"));
  EXPECT_FALSE(IsAbsolutePath("c:\\data"));
  EXPECT_FALSE(IsAbsolutePath(""));
}

}  // namespace
}  // namespace composer::core
