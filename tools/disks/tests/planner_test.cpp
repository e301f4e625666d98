/*
 * Gives PlanDisks made-up pieces and checks where they land or which error comes back. A plan
 * tells the same thing twice: disks lists piece indexes for each diskette, counted from 0, while
 * diskOf gives each piece its disk number, counted from 1. The sizes are plain numbers, chosen
 * against kDisketteCapacity, 1457664 bytes.
 */
#include "tools/disks/planner.h"

#include <gtest/gtest.h>

#include "tools/disks/diskette.h"

namespace disks {
namespace {

Piece P(std::string name, std::uint64_t size, Placement placement = Placement::kInstall,
        std::string dir = ".") {
  Piece p;
  // The move runs first, into diskName, and the other two names are then copied from it.
  p.name = p.installName = p.diskName = std::move(name);
  p.dir = std::move(dir);
  p.size = p.installedSize = size;
  p.placement = placement;
  return p;
}

TEST(Planner, InstallerOnDiskOneThenFirstFit) {
  std::vector<Piece> pieces = {
      P("big1", 1000 * 1024), P("setup", 500 * 1024, Placement::kSetup),
      P("big2", 1000 * 1024), P("small", 100 * 1024), P("progman", 100 * 1024, Placement::kBoth)};
  Plan plan;
  std::string error;
  ASSERT_TRUE(PlanDisks(pieces, {{"SETUP.INF", 2000}, {"SETUPE.INF", 2000}}, kDisketteCapacity, plan, error)) << error;
  // Disk 1: setup, progman (600 KB), then big1 does not fit, small does.
  ASSERT_EQ(plan.disks.size(), 3u);
  // setup and progman come before the install pieces whatever their place in the input, hence 1,
  // 4, then 3.
  EXPECT_EQ(plan.disks[0], (std::vector<std::size_t>{1, 4, 3}));
  EXPECT_EQ(plan.disks[1], (std::vector<std::size_t>{0}));
  EXPECT_EQ(plan.disks[2], (std::vector<std::size_t>{2}));
  EXPECT_EQ(plan.diskOf, (std::vector<int>{2, 1, 3, 1, 1}));
}

TEST(Planner, AFileBiggerThanADisketteIsAnError) {
  std::vector<Piece> pieces = {P("setup", 1000, Placement::kSetup),
                               P("huge.so", kDisketteCapacity + 1)};
  pieces[1].compressed = true;
  Plan plan;
  std::string error;
  EXPECT_FALSE(PlanDisks(pieces, {}, kDisketteCapacity, plan, error));
  EXPECT_NE(error.find("huge.so is 1457665 bytes compressed"), std::string::npos) << error;
  EXPECT_NE(error.find("cannot split a file over two diskettes"), std::string::npos) << error;
}

TEST(Planner, AFileOfAWholeDisketteGetsADiskOfItsOwn) {
  std::vector<Piece> pieces = {P("setup", 1000, Placement::kSetup), P("WHOLE.DAT", kDisketteCapacity)};
  Plan plan;
  std::string error;
  ASSERT_TRUE(PlanDisks(pieces, {}, kDisketteCapacity, plan, error)) << error;
  // setup already takes 1000 bytes of disk 1.
  EXPECT_EQ(plan.diskOf[1], 2);
}

TEST(Planner, DiskOneMustHoldTheInstaller) {
  // Either piece fits alone, but together they are 1536000 bytes, and neither may move to disk 2.
  std::vector<Piece> pieces = {P("setup", 900 * 1024, Placement::kSetup),
                               P("winhelp", 600 * 1024, Placement::kBoth)};
  Plan plan;
  std::string error;
  EXPECT_FALSE(PlanDisks(pieces, {}, kDisketteCapacity, plan, error));
  EXPECT_NE(error.find("disk 1 cannot hold the installer"), std::string::npos) << error;
}

TEST(Planner, AtMostTenDiskettes) {
  std::vector<Piece> pieces = {P("setup", 1000, Placement::kSetup)};
  // Two parts of 1024000 bytes never share a diskette, and the first still fits beside setup, so
  // 11 parts need 11 disks and 10 need 10.
  for (int i = 0; i < 11; ++i) pieces.push_back(P("part" + std::to_string(i), 1000 * 1024));
  Plan plan;
  std::string error;
  EXPECT_FALSE(PlanDisks(pieces, {}, kDisketteCapacity, plan, error));
  EXPECT_NE(error.find("more than 10 diskettes"), std::string::npos) << error;
  pieces.pop_back();
  EXPECT_TRUE(PlanDisks(pieces, {}, kDisketteCapacity, plan, error)) << error;
  EXPECT_EQ(plan.disks.size(), 10u);
}

}  // namespace
}  // namespace disks
