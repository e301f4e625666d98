#include "tools/disks/diskette.h"

#include <gtest/gtest.h>

namespace disks {
namespace {

TEST(Diskette, FilesTakeWholeClusters) {
  EXPECT_EQ(ClusteredSize(0), 0u);
  EXPECT_EQ(ClusteredSize(1), 512u);
  EXPECT_EQ(ClusteredSize(512), 512u);
  EXPECT_EQ(ClusteredSize(513), 1024u);
}

TEST(Diskette, LongNamesTakeExtraEntries) {
  EXPECT_EQ(DirectoryEntries("SETUP.INF"), 1u);
  EXPECT_EQ(DirectoryEntries("QUAVLET1.HL_"), 1u);
  EXPECT_EQ(DirectoryEntries("setup"), 2u);             // lower case needs a long name
  EXPECT_EQ(DirectoryEntries("libsongweld.so"), 3u);    // 14 characters: two long entries
  EXPECT_EQ(DirectoryEntries("abcdefghijklm"), 2u);     // 13 characters: one
}

TEST(Diskette, AWholeDisketteHoldsExactlyItsCapacity) {
  DisketteSpace space;
  EXPECT_TRUE(space.Fits(".", "BIG.DAT", kDisketteCapacity));
  EXPECT_FALSE(space.Fits(".", "BIG.DAT", kDisketteCapacity + 1));
  // In a subfolder the folder's own cluster is needed as well.
  EXPECT_FALSE(space.Fits("phrases", "BIG.DAT", kDisketteCapacity));
  EXPECT_TRUE(space.Fits("phrases", "BIG.DAT", kDisketteCapacity - 512));
  space.Add(".", "A.DAT", 1000);
  EXPECT_EQ(space.Used(), 1024u);
  EXPECT_EQ(space.FileBytes(), 1000u);
  EXPECT_EQ(space.Free(), kDisketteCapacity - 1024);
}

TEST(Diskette, SubfoldersGrowByClusters) {
  DisketteSpace space;
  // ".", ".." and 14 short names fill one cluster of the folder.
  for (int i = 0; i < 14; ++i) {
    const std::string number = std::to_string(i);
    space.Add("phrases", "F" + number + ".MID", 0);
  }
  EXPECT_EQ(space.Used(), 512u);
  space.Add("phrases", "X.MID", 0);
  EXPECT_EQ(space.Used(), 1024u);
}

TEST(Diskette, RootFolderHoldsAtMost224Entries) {
  DisketteSpace space;
  for (int i = 0; i < 224; ++i) {
    std::string name = "F";
    name += std::to_string(i);
    ASSERT_TRUE(space.Fits(".", name, 0));
    space.Add(".", name, 0);
  }
  EXPECT_FALSE(space.Fits(".", "ONEMORE", 0));
  EXPECT_FALSE(space.Fits("sub", "A", 0));  // the subfolder's own entry
}

}  // namespace
}  // namespace disks
